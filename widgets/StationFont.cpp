// The station's typefaces with their fallbacks, so Chinese text never shows as boxes.
#include "widgets/StationFont.h"

#include "widgets/ErrorReport.h"

#include <QFontMetrics>

#include <algorithm>

QStringList StationFont::families(Face face)
{
    switch (face) {
    case Face::Hei:
        return { QStringLiteral("黑体"), QStringLiteral("SimHei"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
            QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Microsoft YaHei") };
    case Face::YaHei:
        return { QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("SimHei") };
    case Face::Song:
        return { QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
            QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Serif SC"),
            QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC") };
    }
    return {};
}

QFont StationFont::font(Face face, int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies(families(face));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QList<QFont> StationFont::nameFonts()
{
    return { font(Face::Hei, 20, true), font(Face::YaHei, 20, true), font(Face::Song, 16) };
}

QString StationFont::chineseSample()
{
    return QStringLiteral("会议名称地点日期开始时间应到实到人数还未签到公出请假位人员列表导出数据"
                          "手动签到工号姓名部门");
}

bool StationFont::covers(const QString& text)
{
    // The font resolves to its first installed family and falls back, character by character,
    // to the others and to the system's fonts, as the board's labels do when they draw.
    const QFontMetrics metrics(font(Face::Hei, 20));
    const QList<uint> characters = text.toUcs4();
    return std::all_of(
        characters.begin(), characters.end(), [&metrics](uint c) { return metrics.inFontUcs4(c); });
}

QString StationFont::missingChineseFontText()
{
    if (covers(chineseSample()))
        return {};
    return QStringLiteral("No font for Chinese text is installed; on Debian install "
                          "fonts-noto-cjk.\n"
                          "没有安装能显示中文的字体，看板上的中文会显示为方框；"
                          "在 Debian 上请安装 fonts-noto-cjk，在 Windows 上请安装中文字体");
}

bool StationFont::reportIfMissing(QWidget* parent)
{
    const QString text = missingChineseFontText();
    if (text.isEmpty())
        return false;
    ErrorReport::show(parent, text);
    return true;
}
