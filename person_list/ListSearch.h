// The list window's search: the field, what it found ("第 2/5 个"), and the grid's row it moves to.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;
class RowSetGrid;
class RowSetModel;

class ListSearch : public QObject
{
    Q_OBJECT

public:
    // The field and the line under it are children of bar; shown tells the rows the grid shows.
    ListSearch(RowSetGrid* grid, std::function<RowSetModel*()> shown, QWidget* bar);

    QLineEdit* field() const { return m_field; }
    QLabel* hits() const { return m_hits; }

    // The first person matching the field's text, or the next one after the current.
    void first();
    void next();
    // True while the field holds text that matches nobody; nothing is selected then.
    bool missed() const { return m_missed; }
    static QString hint() { return QStringLiteral("姓名或工号，回车找下一个"); }
    static QColor noMatchColor() { return QColor(0xFF, 0xD6, 0xD6); }

private:
    void moveToMatch(int fromRow);
    void setMissed(bool missed);

    RowSetGrid* m_grid = nullptr;
    std::function<RowSetModel*()> m_shown;
    QLineEdit* m_field = nullptr;
    QLabel* m_hits = nullptr;
    bool m_missed = false;
};
