// The board's arrival figures: the line of the latest arrivals in the blank strip under the
// header (LB_ZXQD), and the late count after the arrival rate on the line above the counts
// (LB_CDRS).
#include "board/ArrivalLines.h"

#include "board/DesignType.h"
#include "board/StaleLook.h"
#include "logic/layout/BoardLayout.h"
#include "logic/layout/RateLine.h"
#include "widgets/ProportionStrip.h"
#include "widgets/ShadedLabel.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

// The header's and the rate's blue.
const QColor Blue(0x00, 0x40, 0x80);
// Type of the line in the 24-pixel strip, and of the rate and the late count: the counts'.
constexpr int LineType = 18;
constexpr int RateType = 27;

int advance(const QFont& font, const QString& text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

ArrivalLines::ArrivalLines(QWidget* board, QWidget* countsRow, ProportionStrip* proportion)
    : m_proportion(proportion)
{
    LB_ZXQD = DesignType::label(board, QString(), DesignType::hei(LineType), Blue, "LB_ZXQD");
    LB_CDRS = DesignType::label(countsRow, QString(), DesignType::hei(RateType), Blue, "LB_CDRS");
    LB_CDRS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void ArrivalLines::show(const BoardSession::Tally& tally)
{
    m_latest = tally.latest;
    fitLine();
    LB_CDRS->setText(lateText(tally.late));
}

void ArrivalLines::showUntallied()
{
    m_latest.clear();
    fitLine();
    LB_CDRS->setText(QString());
}

void ArrivalLines::place(const BoardLayout& layout)
{
    LB_ZXQD->setGeometry(layout.rect(BoardLayout::Element::LatestArrivals));
    fitLine();
}

void ArrivalLines::fitLine()
{
    const QFont font = LB_ZXQD->font();
    LB_ZXQD->setText(LatestArrivals::line(
        m_latest, LB_ZXQD->width(), [&font](const QString& text) { return advance(font, text); }));
}

void ArrivalLines::placeRate(const BoardLayout& layout)
{
    QFont font = m_proportion->font();
    auto width = [&font](const QString& text, int pixelSize) {
        QFont sized = font;
        sized.setPixelSize(pixelSize);
        return advance(sized, text);
    };
    // On a line of their own above the counts, in the counts' type.
    const RateLine::Places places = RateLine::place(layout.rect(BoardLayout::Element::RateLine),
        layout.rect(BoardLayout::Element::ProportionBar), layout.pixels(RateType),
        m_proportion->rateText(), LB_CDRS->text(), width);
    font.setPixelSize(places.pixelSize);
    m_proportion->setFont(font);
    m_proportion->setBarRect(places.bar);
    m_proportion->setRateArea(places.rate, places.rate.left());
    QFont lateFont = LB_CDRS->font();
    lateFont.setPixelSize(places.pixelSize);
    LB_CDRS->setFont(lateFont);
    LB_CDRS->setGeometry(places.late);
}

void ArrivalLines::setDimmed(bool dimmed)
{
    StaleLook::setLabels({ LB_ZXQD, LB_CDRS }, Blue, dimmed);
}
