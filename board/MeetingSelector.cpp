// The meeting selector: an editable drop-down whose list is as wide as its longest meeting, up
// to the screen, and shortens only the meeting names of items that still do not fit; it says
// when its list is about to open, when Enter is pressed in it and when Escape is.
#include "board/MeetingSelector.h"

#include "logic/session/MeetingSelection.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Margin on each side of an item's text, as the styles draw it.
constexpr int TextMargin = 6;

// Paints an item with its name cut short when the list is narrower than the item.
class CatalogueItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QFontMetrics metrics(option->font);
        option->text
            = MeetingSelection::shortenedItem(option->text, option->rect.width() - 2 * TextMargin,
                [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    }
};

} // namespace

MeetingSelector::MeetingSelector(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // No completion: an item completed into the text as it is typed brings its ";" along, and
    // the board would select that meeting before the operator has finished typing its number.
    setCompleter(nullptr);
    setItemDelegate(new CatalogueItemDelegate(this));
    // Enter and Escape are taken here, once: the line edit and the box would each handle them
    // otherwise.
    lineEdit()->installEventFilter(this);
    // Escape in the open list closes the list as ever; it is watched on its way there.
    view()->installEventFilter(this);
    lineEdit()->setFont(font());
    view()->setFont(font());
}

void MeetingSelector::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        lineEdit()->setFont(font());
        view()->setFont(font());
    }
}

void MeetingSelector::keyPressEvent(QKeyEvent* event)
{
    // With the focus on the box, keys reach the box first, which would hand them on to its
    // line edit directly (past the filter).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit entered();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit escaped();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool MeetingSelector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit entered();
            return true;
        }
        if (key == Qt::Key_Escape) {
            emit escaped();
            return true;
        }
    }
    if (watched == view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The list closes on this key after the filter; the board hears of it once it has.
        QMetaObject::invokeMethod(this, &MeetingSelector::escaped, Qt::QueuedConnection);
    }
    return QComboBox::eventFilter(watched, event);
}

int MeetingSelector::popupWidth() const
{
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    int needed = widest + 2 * TextMargin + 2 * view()->frameWidth();
    if (count() > maxVisibleItems())
        needed += view()->verticalScrollBar()->sizeHint().width();
    const QScreen* s = screen();
    const int screenWidth = s ? s->availableGeometry().width() : needed;
    return std::clamp(needed, std::min(width(), screenWidth), screenWidth);
}

void MeetingSelector::showPopup()
{
    emit popupAboutToShow();
    view()->setMinimumWidth(popupWidth());
    QComboBox::showPopup();
}
