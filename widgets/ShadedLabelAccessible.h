// Accessibility interface of ShadedLabel: a static text whose name is the label's text.
#pragma once

#include <QAccessibleWidget>

class ShadedLabel;

class ShadedLabelAccessible : public QAccessibleWidget
{
public:
    explicit ShadedLabelAccessible(ShadedLabel* label);

    // Registers the factory that creates this interface for ShadedLabel; safe to call often.
    static void install();

    QString text(QAccessible::Text t) const override;

private:
    ShadedLabel* label() const;
};
