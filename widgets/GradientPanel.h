// Panel that paints a vertical two-colour gradient with optional etched rules at its edges.
#pragma once

#include <QColor>
#include <QWidget>

class GradientPanel : public QWidget
{
    Q_OBJECT

public:
    explicit GradientPanel(QWidget* parent = nullptr);

    // Top colour is used at the first pixel row, bottom colour at the last one.
    void setColors(const QColor& top, const QColor& bottom);
    QColor topColor() const { return m_top; }
    QColor bottomColor() const { return m_bottom; }

    // A groove is a 2-pixel etched rule: a dark line (QPalette::Dark) over a light line
    // (QPalette::Light), drawn inside the panel along its top and/or bottom edge.
    void setGrooves(bool top, bool bottom);
    bool hasTopGroove() const { return m_topGroove; }
    bool hasBottomGroove() const { return m_bottomGroove; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_top;
    QColor m_bottom;
    bool m_topGroove = false;
    bool m_bottomGroove = false;
};
