// The board's header and status bar built: their panels, fixed texts, colours and type.
#include "board/BoardBands.h"

#include "board/DesignType.h"
#include "board/LogoImage.h"
#include "board/MeetingSelector.h"
#include "widgets/GradientPanel.h"
#include "widgets/ShadedLabel.h"
#include "widgets/StationFont.h"

#include <QFrame>

using DesignType::hei;

namespace {

const QColor DarkBlue(0x00, 0x40, 0x80);
const QColor LightBlue(0xB1, 0xC4, 0xE6);

} // namespace

BoardBands::Header BoardBands::buildHeader(QWidget* board)
{
    Header h;
    h.panel = new GradientPanel(board);
    h.panel->setObjectName(QStringLiteral("header"));
    h.panel->setColors(Qt::white, LightBlue);

    h.Image3 = new LogoImage(h.panel);
    h.Image3->setObjectName(QStringLiteral("Image3"));
    h.AALabel4 = DesignType::label(
        h.panel, QStringLiteral("澜岫书院会议签到系统（查询端）"), hei(35), DarkBlue, "AALabel4");
    h.AALabel4->setShade(QColor(0x00, 0x80, 0xFF), DarkBlue);
    h.AALabel5
        = DesignType::label(h.panel, QStringLiteral("会议名称："), hei(27), DarkBlue, "AALabel5");
    h.AALabel5->setCursor(Qt::PointingHandCursor);
    h.LB_HYMC = DesignType::label(h.panel, QString(), hei(27), DarkBlue, "LB_HYMC");
    h.LB_HYMC2 = DesignType::label(h.panel, QString(), hei(27), DarkBlue, "LB_HYMC2");
    h.LB_HYDD
        = DesignType::label(h.panel, QStringLiteral("会议地点："), hei(20), DarkBlue, "LB_HYDD");
    h.LB_HYRQ
        = DesignType::label(h.panel, QStringLiteral("会议日期："), hei(20), DarkBlue, "LB_HYRQ");
    h.LB_HYSJ
        = DesignType::label(h.panel, QStringLiteral("会议时间："), hei(20), DarkBlue, "LB_HYSJ");
    h.LB_QDSJ = DesignType::label(h.panel, QString(), hei(20), DarkBlue, "LB_QDSJ");

    h.CBName = new MeetingSelector(h.panel);
    h.CBName->setObjectName(QStringLiteral("CBName"));
    DesignType::setFont(h.CBName, StationFont::font(StationFont::Face::YaHei, 20, true));
    h.CBName->setStyleSheet(QStringLiteral("QComboBox { background: #D0D3FD; }"
                                           "QComboBox QAbstractItemView { background: #D0D3FD; }"));
    h.CBName->setAccessibleName(QStringLiteral("选择会议"));
    h.CBName->raise();
    return h;
}

BoardBands::StatusBar BoardBands::buildStatusBar(QWidget* board)
{
    StatusBar s;
    s.panel = new GradientPanel(board);
    s.panel->setObjectName(QStringLiteral("statusBar"));
    s.panel->setColors(QColor(0xE5, 0xEA, 0xF7), LightBlue);
    s.Label4
        = DesignType::label(s.panel, QStringLiteral("正在签到..."), hei(27), Qt::black, "Label4");
    s.Label5 = DesignType::label(
        s.panel, QStringLiteral("签到模式：自由签到"), hei(27), Qt::black, "Label5");
    s.LB_SJ = DesignType::label(s.panel, QStringLiteral("时间："), hei(27), Qt::black, "LB_SJ");
    for (QFrame** rule : { &s.rule1, &s.rule2 }) {
        *rule = new QFrame(s.panel);
        (*rule)->setObjectName(
            rule == &s.rule1 ? QStringLiteral("rule1") : QStringLiteral("rule2"));
        (*rule)->setAutoFillBackground(true);
        QPalette p = (*rule)->palette();
        p.setColor(QPalette::Window, Qt::black);
        (*rule)->setPalette(p);
    }
    return s;
}
