// Where every element of the board goes for a given client size, and how large its type is.
#include "logic/layout/BoardLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int BandsHeight = BoardLayout::HeaderHeight + BoardLayout::BlankHeight
    + BoardLayout::RateLineHeight + BoardLayout::CountsHeight + BoardLayout::StatusHeight
    + BoardLayout::LeaveBlockHeight;

// The header's right column: place, date, start and sign-in window.
constexpr int RightColumnTop = 60;
constexpr int RightColumnPitch = 32;

} // namespace

BoardLayout::BoardLayout(const QSize& clientSize)
    : m_size(clientSize.expandedTo(QSize(1, 1)))
    , m_sx(double(m_size.width()) / DesignSize.width())
    , m_s(std::min(m_sx, double(m_size.height()) / DesignSize.height()))
{
    // However small the window, the bands and a line of the central area stay on it.
    m_size = m_size.expandedTo(QSize(1, y(BandsHeight) + 1));
}

int BoardLayout::x(int designX) const
{
    return int(std::lround(designX * m_sx));
}

int BoardLayout::y(int designY) const
{
    return int(std::lround(designY * m_s));
}

int BoardLayout::pixels(int designPixels) const
{
    return std::max(1, y(designPixels));
}

QRect BoardLayout::spread(int left, int top, int width, int height) const
{
    const int l = x(left);
    const int t = y(top);
    return QRect(l, t, x(left + width) - l, y(top + height) - t);
}

QRect BoardLayout::rect(Element e) const
{
    const int w = m_size.width();
    const int header = y(HeaderHeight);
    const int blank = y(BlankHeight);
    const int rateLine = y(RateLineHeight);
    const int counts = y(CountsHeight);
    const int status = y(StatusHeight);
    const int leave = y(LeaveBlockHeight);
    const int centralHeight = m_size.height() - header - blank - rateLine - counts - status;
    const int absentHeight = centralHeight - leave;
    const int listLeft = x(160 + 30);
    const int rule = std::max(1, y(1));

    switch (e) {
    case Element::Header:
        return QRect(0, 0, w, header);
    case Element::BlankStrip:
        return QRect(0, header, w, blank);
    case Element::LatestArrivals:
        // Across the strip, from the counts' left edge to as far from the right.
        return QRect(x(24), header, x(1016 - 24) - x(24), blank);
    case Element::CentralArea:
        return QRect(0, header + blank, w, centralHeight);
    case Element::CountsRow:
        return QRect(0, header + blank + centralHeight, w, rateLine + counts);
    case Element::StatusBar:
        return QRect(0, m_size.height() - status, w, status);

    case Element::Logo: {
        // A square: its size follows the scale, its place the width.
        const int side = y(81);
        return QRect(x(72), y(8), side, side);
    }
    case Element::Title:
        return spread(176, 16, 721, 41);
    case Element::MeetingCaption:
        return spread(176, 80, 457, 33);
    case Element::NameLine1:
        return spread(176, 120, 553, 33);
    case Element::NameLine2:
        return spread(176, 152, 553, 33);
    case Element::Selector:
        return spread(176, 120, 545, 35);
    // The right column's four lines on one pitch, under the title's line and clear of the
    // header's edge.
    case Element::Place:
        return spread(768, RightColumnTop, 240, 24);
    case Element::Date:
        return spread(768, RightColumnTop + RightColumnPitch, 240, 24);
    case Element::Time:
        return spread(768, RightColumnTop + 2 * RightColumnPitch, 240, 24);
    case Element::SignInTimes:
        return spread(768, RightColumnTop + 3 * RightColumnPitch, 240, 24);

    case Element::AbsentBlock:
        return QRect(0, 0, w, absentHeight);
    case Element::AbsentColumn:
        return QRect(0, 0, x(160), absentHeight);
    case Element::AbsentCaption:
        return spread(16, 96, 144, 33);
    case Element::AbsentCount:
        return spread(16, 136, 130, 33);
    case Element::AbsentList:
        return QRect(listLeft, 0, w - listLeft, std::max(0, absentHeight - y(16)));

    case Element::LeaveBlock:
        return QRect(0, absentHeight, w, leave);
    case Element::LeaveColumn:
        return QRect(0, 0, x(160), leave);
    case Element::LeaveCaption:
        return spread(16, 4, 144, 33);
    case Element::LeaveCount:
        return spread(16, 36, 130, 33);
    case Element::LeaveList:
        return QRect(listLeft, y(2), w - listLeft, leave - y(4));

    // The counts in their band under the rate's line: where they are without that line.
    case Element::ExpectedCount:
        return spread(24, 10, 257, 33).translated(0, rateLine);
    case Element::ArrivedCount:
        return spread(266, 10, 257, 33).translated(0, rateLine);
    case Element::MissingCount:
        return spread(509, 10, 257, 33).translated(0, rateLine);
    case Element::AwayCount:
        return spread(752, 10, 257, 33).translated(0, rateLine);
    case Element::Proportion:
        // The strip lies under the counts over the whole row; its elements are in row
        // coordinates too.
        return QRect(0, 0, w, counts);
    case Element::ProportionBar:
        // The bar's band on the rate's line, from the first count's left to the end of the
        // last; the rate and the late count take its right end (RateLine), as tall as their
        // type, centred on their line.
        return spread(24, 7, 985, 22);
    case Element::RateLine:
        // Above the counts, in their type, over the width of the counts.
        return spread(24, 1, 985, 33);

    case Element::Status:
        return spread(24, 20, 236, 33);
    case Element::Rule1:
        return QRect(x(260), 0, rule, status);
    case Element::Mode:
        return spread(288, 20, 312, 33);
    case Element::Rule2:
        return QRect(x(600), 0, rule, status);
    case Element::Clock:
        return spread(632, 20, 377, 33);
    }
    return {};
}
