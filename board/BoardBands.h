// The board's header and status bar built: their panels, fixed texts, colours and type.
#pragma once

#include <QColor>

class GradientPanel;
class LogoImage;
class MeetingSelector;
class QFrame;
class QWidget;
class ShadedLabel;

namespace BoardBands {

struct Header
{
    GradientPanel* panel = nullptr;
    LogoImage* Image3 = nullptr;
    ShadedLabel* AALabel4 = nullptr; // the title
    ShadedLabel* AALabel5 = nullptr; // "会议名称："
    ShadedLabel* LB_HYMC = nullptr;
    ShadedLabel* LB_HYMC2 = nullptr;
    MeetingSelector* CBName = nullptr; // over LB_HYMC
    ShadedLabel* LB_HYDD = nullptr;
    ShadedLabel* LB_HYRQ = nullptr;
    ShadedLabel* LB_HYSJ = nullptr;
    ShadedLabel* LB_QDSJ = nullptr; // the sign-in window
};

struct StatusBar
{
    GradientPanel* panel = nullptr;
    ShadedLabel* Label4 = nullptr; // the status line
    QFrame* rule1 = nullptr;
    ShadedLabel* Label5 = nullptr; // the mode
    QFrame* rule2 = nullptr;
    ShadedLabel* LB_SJ = nullptr; // the clock
};

// The status line's colour while it names characters no font shows: a dark amber, apart from
// the red of a fault and the black of the sign-in window's words.
inline const QColor FontReportInk(0x8A, 0x4B, 0x00);

Header buildHeader(QWidget* board);
StatusBar buildStatusBar(QWidget* board);

} // namespace BoardBands
