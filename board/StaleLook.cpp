// How a stale board looks while its fault marker shows: what a failed read left on it greyed, the
// proportion strip faded.
#include "board/StaleLook.h"

#include "widgets/ColumnListBox.h"
#include "widgets/ShadedLabel.h"

#include <QGraphicsOpacityEffect>

void StaleLook::setLabels(const QList<ShadedLabel*>& labels, const QColor& own, bool dimmed)
{
    const QColor ink = dimmed ? Ink : own;
    for (ShadedLabel* l : labels)
        l->setShade(ink, ink);
}

void StaleLook::setLists(const QList<ColumnListBox*>& lists, bool dimmed)
{
    const QColor ink = dimmed ? Ink : QColor(Qt::black);
    for (ColumnListBox* list : lists) {
        QPalette p = list->palette();
        if (p.color(QPalette::Text) != ink) {
            p.setColor(QPalette::Text, ink);
            p.setColor(QPalette::WindowText, ink);
            list->setPalette(p);
            list->viewport()->update();
        }
    }
}

void StaleLook::setFaded(QWidget* widget, bool dimmed)
{
    if (dimmed && !widget->graphicsEffect()) {
        auto* effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(Opacity);
        widget->setGraphicsEffect(effect);
    } else if (!dimmed && widget->graphicsEffect()) {
        widget->setGraphicsEffect(nullptr);
    }
}
