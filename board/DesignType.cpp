// The board's type at its design size (1016 x 741), kept on each widget and scaled with the layout.
#include "board/DesignType.h"

#include "logic/layout/BoardLayout.h"
#include "widgets/ShadedLabel.h"
#include "widgets/StationFont.h"

#include <QWidget>

namespace {

// The pixel size of an element's type at the design size; the layout scales it.
const char* const DesignPixelSize = "designPixelSize";

} // namespace

void DesignType::setFont(QWidget* widget, const QFont& font)
{
    widget->setFont(font);
    widget->setProperty(DesignPixelSize, font.pixelSize());
}

ShadedLabel* DesignType::label(
    QWidget* parent, const QString& text, const QFont& font, const QColor& colour, const char* name)
{
    auto* label = new ShadedLabel(text, parent);
    setFont(label, font);
    label->setShade(colour, colour);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

QFont DesignType::hei(int pixelSize)
{
    return StationFont::font(StationFont::Face::Hei, pixelSize, true);
}

void DesignType::scale(QWidget* root, const BoardLayout& layout)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QVariant design = w->property(DesignPixelSize);
        if (!design.isValid())
            continue;
        const int px = layout.pixels(design.toInt());
        if (w->font().pixelSize() != px) {
            QFont f = w->font();
            f.setPixelSize(px);
            w->setFont(f);
        }
    }
}
