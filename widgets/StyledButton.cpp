// StyledButton: painted by hand so its look does not depend on the platform style.
#include "widgets/StyledButton.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 6;
constexpr int iconSpacing = 6;
constexpr qreal cornerRadius = 5.0;

} // namespace

StyledButton::StyledButton(QWidget* parent)
    : StyledButton(QString(), parent)
{
}

StyledButton::StyledButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    // Hover changes the face, so the button must repaint on enter and leave.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void StyledButton::setCaptionWraps(bool wraps)
{
    m_wraps = wraps;
    update();
}

QFont StyledButton::captionFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QSize StyledButton::sizeHint() const
{
    const QFontMetrics metrics(captionFont());
    int width = metrics.size(Qt::TextShowMnemonic, text()).width() + 2 * horizontalPadding;
    int height = metrics.height() + 2 * verticalPadding;
    if (!icon().isNull()) {
        width += iconSize().width() + (text().isEmpty() ? 0 : iconSpacing);
        height = qMax(height, iconSize().height() + 2 * verticalPadding);
    }
    return QSize(width, height);
}

QSize StyledButton::minimumSizeHint() const
{
    return sizeHint();
}

void StyledButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const bool enabled = isEnabled();
    const bool pressed = isDown() || isChecked();
    const bool hovered = enabled && underMouse();

    QColor top(0xff, 0xff, 0xff);
    QColor bottom(0xdd, 0xe6, 0xf2);
    QColor border(0x8a, 0x9b, 0xb4);
    if (!enabled) {
        top = QColor(0xf4, 0xf4, 0xf4);
        bottom = QColor(0xe4, 0xe4, 0xe4);
        border = QColor(0xb8, 0xb8, 0xb8);
    } else if (pressed) {
        // Pressed: the face turns darker and the gradient is reversed, as if pushed in.
        top = QColor(0xc4, 0xd3, 0xe8);
        bottom = QColor(0xe8, 0xee, 0xf6);
        border = QColor(0x3f, 0x6f, 0xb5);
    } else if (hovered) {
        top = QColor(0xff, 0xff, 0xff);
        bottom = QColor(0xc9, 0xdc, 0xf5);
        border = QColor(0x3f, 0x6f, 0xb5);
    }

    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.setPen(QPen(border, 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(face, cornerRadius, cornerRadius);

    if (hasFocus()) {
        // Focus frame: a second rounded outline just inside the border.
        painter.setPen(QPen(QColor(0x3f, 0x6f, 0xb5, 0xa0), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(face.adjusted(2, 2, -2, -2), cornerRadius - 2, cornerRadius - 2);
    }

    // Caption (and icon) centred; nudged down by one pixel while pressed. A narrow button gives
    // up its side padding (down to 2 px) before its caption is cut.
    const QFontMetrics metrics(captionFont());
    const int textWidth = text().isEmpty() ? 0 : metrics.size(Qt::TextShowMnemonic, text()).width();
    const int side = icon().isNull()
        ? std::clamp((width() - textWidth) / 2, 2, horizontalPadding / 2)
        : horizontalPadding / 2;
    QRect content = rect().adjusted(side, 0, -side, 0);
    if (pressed)
        content.translate(0, 1);
    int x = content.left();
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const int total = size.width() + (textWidth ? iconSpacing + textWidth : 0);
        x = content.left() + qMax(0, (content.width() - total) / 2);
        const QRect iconRect(
            QPoint(x, content.top() + (content.height() - size.height()) / 2), size);
        icon().paint(
            &painter, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        x += size.width() + iconSpacing;
        content.setLeft(x);
    }
    if (textWidth) {
        painter.setFont(captionFont());
        painter.setPen(enabled ? palette().color(QPalette::ButtonText)
                               : palette().color(QPalette::Disabled, QPalette::ButtonText));
        const int flags = (icon().isNull() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter)
            | Qt::TextShowMnemonic | (m_wraps ? Qt::TextWrapAnywhere : 0);
        painter.drawText(content, flags, text());
    }
}
