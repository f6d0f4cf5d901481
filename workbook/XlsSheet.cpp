// One worksheet of an .xls workbook: its name, text cells, merged areas, column widths, printing.
#include "workbook/XlsSheet.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int DefaultWidthUnits = 2340; // DefaultColumnWidth in 1/256 of a character

QString cellPosition(int row, int column)
{
    return QStringLiteral("第 %1 行第 %2 列").arg(row + 1).arg(column + 1);
}

bool inside(int row, int column)
{
    return row >= 0 && row < XlsSheet::MaxRows && column >= 0 && column < XlsSheet::MaxColumns;
}

bool overlap(const XlsSheet::Range& a, const XlsSheet::Range& b)
{
    return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstColumn <= b.lastColumn
        && b.firstColumn <= a.lastColumn;
}

} // namespace

XlsSheet::XlsSheet(const QString& name)
    : m_name(name)
{
}

void XlsSheet::reject(const QString& problem)
{
    if (m_problem.isEmpty())
        m_problem = problem;
}

void XlsSheet::setCell(int row, int column, const QString& text, CellStyle style)
{
    if (!inside(row, column)) {
        reject(QStringLiteral("%1超出了工作表的范围（Excel 97-2003 工作表最多 %2 行、%3 列）")
                   .arg(cellPosition(row, column))
                   .arg(MaxRows)
                   .arg(MaxColumns));
        return;
    }

    const int key = row * MaxColumns + column;
    m_numbers.remove(key);
    if (text.isEmpty()) {
        m_styles.remove(key);
        if (row >= m_rows.size() || column >= m_rows.at(row).size())
            return;
        QVector<QString>& cells = m_rows[row];
        cells[column].clear();
        // Keep rows and the row list trimmed, so their sizes give the used area.
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        while (!m_rows.isEmpty() && m_rows.constLast().isEmpty())
            m_rows.removeLast();
        return;
    }

    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    QVector<QString>& cells = m_rows[row];
    if (column >= cells.size())
        cells.resize(column + 1);
    cells[column] = text;
    if (style == CellStyle::Normal)
        m_styles.remove(key);
    else
        m_styles.insert(key, style);
}

void XlsSheet::setNumber(
    int row, int column, double value, NumberFormat format, const QString& shown)
{
    if (shown.isEmpty()) {
        reject(QStringLiteral("%1的数字没有显示的文字").arg(cellPosition(row, column)));
        return;
    }
    setCell(row, column, shown);
    if (inside(row, column))
        m_numbers.insert(row * MaxColumns + column, { value, format });
}

bool XlsSheet::isNumber(int row, int column, Number* number) const
{
    if (!inside(row, column))
        return false;
    const auto it = m_numbers.constFind(row * MaxColumns + column);
    if (it == m_numbers.constEnd())
        return false;
    if (number)
        *number = it.value();
    return true;
}

QString XlsSheet::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return QString();
    return m_rows.at(row).at(column);
}

XlsSheet::CellStyle XlsSheet::cellStyle(int row, int column) const
{
    if (!inside(row, column))
        return CellStyle::Normal;
    return m_styles.value(row * MaxColumns + column, CellStyle::Normal);
}

int XlsSheet::columnCount() const
{
    qsizetype columns = 0;
    for (const QVector<QString>& cells : m_rows)
        columns = std::max(columns, cells.size());
    return int(columns);
}

void XlsSheet::mergeCells(const Range& range)
{
    const QString area = QStringLiteral("合并区域（%1至%2）")
                             .arg(cellPosition(range.firstRow, range.firstColumn),
                                 cellPosition(range.lastRow, range.lastColumn));
    if (!inside(range.firstRow, range.firstColumn) || !inside(range.lastRow, range.lastColumn)
        || range.firstRow > range.lastRow || range.firstColumn > range.lastColumn) {
        reject(area + QStringLiteral("不在工作表之内"));
        return;
    }
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn) {
        reject(area + QStringLiteral("只有一个单元格"));
        return;
    }
    for (const Range& merged : std::as_const(m_merged)) {
        if (overlap(merged, range)) {
            reject(area + QStringLiteral("与另一个合并区域重叠"));
            return;
        }
    }
    m_merged.append(range);
}

void XlsSheet::setColumnWidth(int column, double characters)
{
    if (column < 0 || column >= MaxColumns)
        return;
    const double clamped = std::clamp(characters, 0.0, MaxColumnWidth);
    if (column >= m_widths.size())
        m_widths.resize(column + 1, DefaultWidthUnits);
    m_widths[column] = int(std::lround(clamped * 256));
}

double XlsSheet::columnWidth(int column) const
{
    if (column < 0 || column >= m_widths.size())
        return DefaultColumnWidth;
    return m_widths.at(column) / 256.0;
}

QString XlsSheet::headerCode(const PageSetup& setup)
{
    const auto escaped
        = [](QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); };
    QString code;
    if (!setup.headerLeft.isEmpty())
        code += QStringLiteral("&L") + escaped(setup.headerLeft);
    if (!setup.headerRight.isEmpty())
        code += QStringLiteral("&R") + escaped(setup.headerRight);
    return code;
}

void XlsSheet::clear()
{
    m_rows.clear();
    m_styles.clear();
    m_numbers.clear();
    m_merged.clear();
    m_problem.clear();
}
