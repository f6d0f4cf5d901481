// The board's arrival figures: the line of the latest arrivals in the blank strip under the
// header (LB_ZXQD), and the late count after the arrival rate on the line above the counts
// (LB_CDRS).
#pragma once

#include "logic/session/BoardSession.h"
#include "logic/tally/Lateness.h"
#include "logic/tally/LatestArrivals.h"

#include <QList>

class BoardLayout;
class ProportionStrip;
class QWidget;
class ShadedLabel;

class ArrivalLines
{
public:
    // The line goes on the board itself, the late count on the counts row beside the strip's
    // rate.
    ArrivalLines(QWidget* board, QWidget* countsRow, ProportionStrip* proportion);

    // A tally's figures: the newest arrivals and the late count ("迟到 0" included, so the rate
    // keeps its place). With nobody arrived the strip stays blank.
    void show(const BoardSession::Tally& tally);
    // Before the meeting's first tally: no arrivals and no late count.
    void showUntallied();
    // Places the line and fits it again to its width and type.
    void place(const BoardLayout& layout);
    // The bar, the rate and the late count on the line above the counts, after the rate's
    // text, the late count or the layout changed.
    void placeRate(const BoardLayout& layout);
    // Grey while the board is stale, in their own blue otherwise.
    void setDimmed(bool dimmed);

    static QString lateText(int late) { return Lateness::countText(late); }

private:
    void fitLine();

    ShadedLabel* LB_ZXQD = nullptr;
    ShadedLabel* LB_CDRS = nullptr;
    ProportionStrip* m_proportion = nullptr;
    QList<LatestArrivals::Entry> m_latest;
};
