// How a stale board looks while its fault marker shows: what a failed read left on it greyed, the
// proportion strip faded.
#pragma once

#include <QColor>
#include <QList>

class ColumnListBox;
class QWidget;
class ShadedLabel;

namespace StaleLook {

// The grey of stale texts, and how far the strip's colours fade.
inline const QColor Ink(0xA0, 0xA0, 0xA0);
constexpr qreal Opacity = 0.35;

// Labels in their own colour, or grey while dimmed.
void setLabels(const QList<ShadedLabel*>& labels, const QColor& own, bool dimmed);
// List texts black, or grey while dimmed. A list draws on its viewport, which an effect on the
// list would not follow, so its text colour changes.
void setLists(const QList<ColumnListBox*>& lists, bool dimmed);
// A widget drawn in colours of its own (the strip) fades through an opacity effect.
void setFaded(QWidget* widget, bool dimmed);

} // namespace StaleLook
