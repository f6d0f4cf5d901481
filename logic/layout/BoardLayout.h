// Where every element of the board goes for a given client size, and how large its type is.
#pragma once

#include <QRect>
#include <QSize>

class BoardLayout
{
public:
    // Regions are placed in window coordinates; every other element in its region's
    // coordinates (the absentee and leave elements in their block's).
    enum class Element {
        Header,
        BlankStrip,
        LatestArrivals, // the line of the latest arrivals, in the blank strip
        CentralArea,
        CountsRow,
        StatusBar,
        Logo,
        Title,
        MeetingCaption,
        NameLine1,
        NameLine2,
        Selector,
        Place,
        Date,
        Time,
        SignInTimes,
        AbsentBlock,
        AbsentColumn,
        AbsentCaption,
        AbsentCount,
        AbsentList,
        LeaveBlock,
        LeaveColumn,
        LeaveCaption,
        LeaveCount,
        LeaveList,
        ExpectedCount,
        ArrivedCount,
        MissingCount,
        AwayCount,
        Proportion,
        ProportionBar,
        RateLine, // the line of the bar, the arrival rate and the late count, above the counts
        Status,
        Rule1,
        Mode,
        Rule2,
        Clock,
    };

    static constexpr QSize DesignSize { 1016, 741 };
    static constexpr int HeaderHeight = 193;
    static constexpr int BlankHeight = 24;
    // The counts row: the line of the proportion bar, the rate and the late count on top, then
    // the four counts' band.
    static constexpr int RateLineHeight = 36;
    static constexpr int CountsHeight = 48;
    static constexpr int StatusHeight = 61;
    static constexpr int LeaveBlockHeight = 79;

    explicit BoardLayout(const QSize& clientSize);

    QSize clientSize() const { return m_size; }
    QRect rect(Element element) const;

    // Horizontal places and widths follow the width (width / 1016); type, heights, vertical
    // places, margins and the logo follow the smaller of the two ratios, so the design keeps
    // its proportions and still fits the height.
    double widthScale() const { return m_sx; }
    double scale() const { return m_s; }
    // A design pixel size of type (or of a line height) at this size; at least 1.
    int pixels(int designPixels) const;

private:
    int x(int designX) const;
    int y(int designY) const;
    // A design rectangle: left and width follow the width, top and height the scale.
    QRect spread(int x, int y, int w, int h) const;

    QSize m_size;
    double m_sx;
    double m_s;
};
