// The meeting selector: an editable drop-down whose list is as wide as its longest meeting, up
// to the screen, and shortens only the meeting names of items that still do not fit; it says
// when its list is about to open, when Enter is pressed in it and when Escape is.
#pragma once

#include <QComboBox>

class MeetingSelector : public QComboBox
{
    Q_OBJECT

public:
    explicit MeetingSelector(QWidget* parent = nullptr);

    // The width the list takes when it opens: the longest item's, at least the selector's,
    // at most the screen's.
    int popupWidth() const;

    void showPopup() override;

signals:
    // The list is opening: the catalogue may have grown since it was read.
    void popupAboutToShow();
    // Enter was pressed in the text.
    void entered();
    // Escape was pressed: in the text, on the closed box, or in the open list (said once the
    // list has closed).
    void escaped();

protected:
    // The edit field and the list take the box's type whenever it changes: on the board the
    // edit field did not follow it and showed the system's small type in the tall box.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
