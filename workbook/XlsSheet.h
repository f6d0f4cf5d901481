// One worksheet of an .xls workbook: its name, text cells, merged areas, column widths, printing.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

// The sheet's contents as XlsWorkbook writes them. A cell holds text and is formatted as text
// ("@"), or holds a number (setNumber()) that a spreadsheet sorts and counts with; a style
// only changes how the text looks. Cells outside 65,536 rows × 256
// columns and merges that do not fit are not stored: the first one is remembered in
// problem(), and the workbook refuses to write while it is there.
class XlsSheet
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    // Longest text a cell can hold.
    static constexpr int MaxTextLength = 32767;
    // Longest sheet name.
    static constexpr int MaxNameLength = 31;
    // Longest page footer: the file holds 255 characters, two of them the centring code.
    static constexpr int MaxFooterLength = 253;
    // Longest page header as the file holds it (headerCode()).
    static constexpr int MaxHeaderLength = 255;
    // Column widths count widths of the digit "0" of the default font, as the file stores
    // them; Excel shows them less the cell's padding, so its default of 8.43 is 9.14 here.
    static constexpr double DefaultColumnWidth = 2340 / 256.0;
    static constexpr double MaxColumnWidth = 255;

    enum class CellStyle {
        Normal,
        // Bold, one size larger, centred; its row is taller to fit.
        Title,
        // A column's heading: centred, wrapped over up to HeadingLines lines of the cells' type,
        // its row as tall as those lines.
        Heading,
    };
    static constexpr int HeadingLines = 4;

    // How a number cell shows its value.
    enum class NumberFormat {
        // A time of day, "hh:mm:ss"; the value counts days, as spreadsheets keep times (0.5 is
        // noon).
        Time,
        // A whole number, "0".
        WholeNumber,
    };
    // A number cell's value and format.
    struct Number
    {
        double value = 0;
        NumberFormat format = NumberFormat::WholeNumber;
    };

    // A rectangle of cells, 0-based and inclusive.
    struct Range
    {
        int firstRow = 0;
        int firstColumn = 0;
        int lastRow = 0;
        int lastColumn = 0;
        bool operator==(const Range& other) const
        {
            return firstRow == other.firstRow && firstColumn == other.firstColumn
                && lastRow == other.lastRow && lastColumn == other.lastColumn;
        }
    };

    // How the sheet prints. The paper is always A4, portrait unless landscape.
    struct PageSetup
    {
        // The paper turned: wider than high.
        bool landscape = false;
        // Shrinks the print to one page wide; as many pages high as the rows need.
        bool fitToPageWidth = false;
        bool printGridlines = false;
        bool centreHorizontally = false;
        // This many rows from the top are printed again at the top of every page.
        int repeatedRows = 0;
        // Centred page footer; "&P" is the page number, "&N" the number of pages.
        QString footer;
        // Page header, printed above the repeated rows: plain texts at the left and the
        // right (an "&" is printed as it is).
        QString headerLeft;
        QString headerRight;
    };

    // The page header as the file holds it: "&L" and the left text, "&R" and the right one,
    // each "&" doubled; empty when both texts are.
    static QString headerCode(const PageSetup& setup);

    explicit XlsSheet(const QString& name = QStringLiteral("Sheet1"));

    QString name() const { return m_name; }
    // The name is checked when the workbook is written: 1 to 31 characters, none of
    // : \ / ? * [ ], not starting or ending with an apostrophe, unique in the workbook.
    void setName(const QString& name) { m_name = name; }

    // Sets the text of a cell (0-based row and column); an empty text clears the cell.
    void setCell(int row, int column, const QString& text, CellStyle style = CellStyle::Normal);
    // Sets a cell to a number; shown is the text a reader shows for it in its format, which
    // cell() gives (it must not be empty). A setCell() on the cell makes it text again.
    void setNumber(int row, int column, double value, NumberFormat format, const QString& shown);
    // The text of a cell; for a number cell the text it shows.
    QString cell(int row, int column) const;
    // Whether the cell holds a number, and then its value and format in *number.
    bool isNumber(int row, int column, Number* number = nullptr) const;
    CellStyle cellStyle(int row, int column) const;
    // Number of rows up to the last row that has a stored cell.
    int rowCount() const { return int(m_rows.size()); }
    // Number of columns up to the last column that has a stored cell.
    int columnCount() const;
    // The texts of one row, up to its last stored cell.
    const QVector<QString>& rowCells(int row) const { return m_rows.at(row); }

    // Shows the range as one cell that holds the text of its top-left cell. A range must
    // cover at least two cells, lie inside the sheet and not overlap another merge.
    void mergeCells(const Range& range);
    QList<Range> mergedRanges() const { return m_merged; }

    // Width of a column, up to 255; columns never set keep the default width.
    void setColumnWidth(int column, double characters);
    double columnWidth(int column) const;

    void setPageSetup(const PageSetup& setup) { m_pageSetup = setup; }
    PageSetup pageSetup() const { return m_pageSetup; }

    // Removes all cells (text and number), merges and any remembered problem; keeps the name,
    // the column
    // widths and the page setup.
    void clear();

    // The first cell or merge that could not be stored, in Chinese; empty when there was none.
    QString problem() const { return m_problem; }

private:
    void reject(const QString& problem);

    QString m_name;
    // m_rows[row][column]; rows and columns grow only as far as needed.
    QVector<QVector<QString>> m_rows;
    // Cells of another style than Normal, by row * MaxColumns + column.
    QHash<int, CellStyle> m_styles;
    // Cells that hold a number, by row * MaxColumns + column; their text is in m_rows.
    QHash<int, Number> m_numbers;
    QList<Range> m_merged;
    // Width of each column in 1/256 of a character, up to the last column given a width.
    QVector<int> m_widths;
    PageSetup m_pageSetup;
    QString m_problem;
};
