// The board's type at its design size (1016 x 741), kept on each widget and scaled with the layout.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class BoardLayout;
class QWidget;
class ShadedLabel;

namespace DesignType {

// Gives the widget the font and remembers its pixel size as the size at the design size.
void setFont(QWidget* widget, const QFont& font);
// A shaded label in one colour with its design font; named when a name is given.
ShadedLabel* label(QWidget* parent, const QString& text, const QFont& font, const QColor& colour,
    const char* name = nullptr);
// The bold Hei face at a design pixel size.
QFont hei(int pixelSize);
// Sets the type of every widget under root that has a design size to the layout's scale.
void scale(QWidget* root, const BoardLayout& layout);

} // namespace DesignType
