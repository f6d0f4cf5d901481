// Flat rounded push button with a light gradient face and bold caption.
#pragma once

#include <QPushButton>

class StyledButton : public QPushButton
{
    Q_OBJECT

public:
    explicit StyledButton(QWidget* parent = nullptr);
    explicit StyledButton(const QString& text, QWidget* parent = nullptr);

    // The caption is always drawn in the bold version of font().
    QFont captionFont() const;

    // A caption wider than the button goes on over further lines (a Chinese one between any
    // two characters) instead of running past its edges; off unless set.
    void setCaptionWraps(bool wraps);
    bool captionWraps() const { return m_wraps; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_wraps = false;
};
