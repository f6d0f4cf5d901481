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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
