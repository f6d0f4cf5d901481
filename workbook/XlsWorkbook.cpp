// Builds an Excel 97-2003 workbook (.xls) of text sheets, with number cells where asked.
#include "workbook/XlsWorkbook.h"

#include "workbook/CompoundFileWriter.h"

#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QtEndian>

#ifdef Q_OS_WIN
// Without min and max macros, which would break std::min and std::max here.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Largest data part of one record; longer contents continue in CONTINUE records.
constexpr int MaxRecordData = 8224;
constexpr int RowsPerBlock = 32;

// Record types used here.
enum RecordType : quint16 {
    CalcCount = 0x000C,
    CalcMode = 0x000D,
    CalcPrecision = 0x000E,
    RefMode = 0x000F,
    Delta = 0x0010,
    Iteration = 0x0011,
    Protect = 0x0012,
    Password = 0x0013,
    Header = 0x0014,
    Footer = 0x0015,
    ExternSheet = 0x0017,
    Name = 0x0018,
    WindowProtect = 0x0019,
    Date1904 = 0x0022,
    PrintHeaders = 0x002A,
    PrintGridlines = 0x002B,
    Font = 0x0031,
    Continue = 0x003C,
    Window1 = 0x003D,
    Backup = 0x0040,
    CodePage = 0x0042,
    DefColWidth = 0x0055,
    WriteAccess = 0x005C,
    SaveRecalc = 0x005F,
    ColInfo = 0x007D,
    Guts = 0x0080,
    WsBool = 0x0081,
    GridSet = 0x0082,
    HCenter = 0x0083,
    VCenter = 0x0084,
    BoundSheet = 0x0085,
    Country = 0x008C,
    HideObj = 0x008D,
    FnGroupCount = 0x009C,
    Setup = 0x00A1,
    Mms = 0x00C1,
    DbCell = 0x00D7,
    BookBool = 0x00DA,
    Xf = 0x00E0,
    MergedCells = 0x00E5,
    InterfaceHdr = 0x00E1,
    InterfaceEnd = 0x00E2,
    Sst = 0x00FC,
    ExtSst = 0x00FF,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Format = 0x041E,
    TabId = 0x013D,
    UsesElfs = 0x0160,
    Dsf = 0x0161,
    SupBook = 0x01AE,
    Prot4Rev = 0x01AF,
    RefreshAll = 0x01B7,
    Prot4RevPass = 0x01BC,
    Dimensions = 0x0200,
    Row = 0x0208,
    Index = 0x020B,
    DefaultRowHeight = 0x0225,
    Window2 = 0x023E,
    Style = 0x0293,
    Bof = 0x0809,
    Eof = 0x000A,
};

// Built-in number format "@": the cell's content is text, whatever it looks like.
constexpr quint16 TextNumberFormat = 49;
// Built-in number format "0": a whole number.
constexpr quint16 WholeNumberFormat = 1;
// The time of day with two-digit hours, a format of the workbook's own (from 164 on): the
// built-in "h:mm:ss" (21) would show 08:27:05 as 8:27:05.
constexpr quint16 TimeNumberFormat = 164;
const QString TimeFormatCode = QStringLiteral("hh:mm:ss");
// XFs 0-14 are style XFs and XF 15 is the default cell XF, as Excel lays them out;
// XF 16 is the text cell XF that every column and every normal cell uses, XF 17 the one
// of title cells, XF 18 and 19 those of number cells: times and whole numbers, XF 20 that of
// headings.
constexpr int StyleXfCount = 15;
constexpr quint16 DefaultCellXf = 15;
constexpr quint16 TextCellXf = 16;
constexpr quint16 TitleCellXf = 17;
constexpr quint16 TimeCellXf = 18;
constexpr quint16 WholeNumberCellXf = 19;
constexpr quint16 HeadingCellXf = 20;

// Readers skip font index 4: the five records of the default font are fonts 0-3 and 5, so
// the title font that follows them is font 6.
constexpr int DefaultFontRecords = 5;
constexpr quint16 TitleFont = 6;

// The default font, 11 points, and the row height (in twips) that fits it with some air
// above and below; the title font is one size larger and bold, in a taller row.
constexpr quint16 FontHeight = 220;
constexpr quint16 TitleFontHeight = 240;
constexpr quint16 NormalWeight = 400;
constexpr quint16 BoldWeight = 700;
constexpr quint16 RowHeight = 300;
constexpr quint16 TitleRowHeight = 400;
// Column widths in 1/256 of a character; 2340 is Excel's default of 8.43 characters.
constexpr int DefaultColumnWidth = 2340;

// Horizontal and vertical alignment byte of an XF.
constexpr quint8 AlignGeneralBottom = 0x20;
constexpr quint8 AlignGeneralCentre = 0x10;
constexpr quint8 AlignCentreCentre = 0x12;
// 0x08: the text wraps inside its cell.
constexpr quint8 AlignCentreCentreWrapped = 0x1A;

// Most merged ranges one MERGEDCELLS record holds.
constexpr int MergesPerRecord = 1026;
// The built-in name "Print_Titles": rows (and columns) printed on every page.
constexpr quint8 PrintTitlesName = 0x07;

void appendU8(QByteArray& out, quint8 value)
{
    out.append(char(value));
}

void appendU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void setU16(QByteArray& out, qsizetype at, quint16 value)
{
    qToLittleEndian(value, out.data() + at);
}

void setU32(QByteArray& out, qsizetype at, quint32 value)
{
    qToLittleEndian(value, out.data() + at);
}

void appendRecordHeader(QByteArray& out, quint16 type, int size)
{
    Q_ASSERT(size <= MaxRecordData);
    appendU16(out, type);
    appendU16(out, quint16(size));
}

void appendRecord(QByteArray& out, quint16 type, const QByteArray& data)
{
    appendRecordHeader(out, type, int(data.size()));
    out.append(data);
}

// Records whose data is one 16-bit value.
void appendU16Record(QByteArray& out, quint16 type, quint16 value)
{
    appendRecordHeader(out, type, 2);
    appendU16(out, value);
}

// True when every character fits the one-byte ("compressed") string form.
bool fitsInOneByte(const QChar* chars, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (chars[i].unicode() > 0xFF)
            return false;
    }
    return true;
}

void appendCharacters(QByteArray& out, const QChar* chars, qsizetype count, bool oneByte)
{
    const qsizetype start = out.size();
    if (oneByte) {
        out.resize(start + count);
        char* to = out.data() + start;
        for (qsizetype i = 0; i < count; ++i)
            to[i] = char(chars[i].unicode());
    } else {
        out.resize(start + 2 * count);
        qToLittleEndian<quint16>(chars, count, out.data() + start);
    }
}

// Sheet and font names: 8-bit length, flags, characters.
void appendShortString(QByteArray& out, const QString& text)
{
    const bool oneByte = fitsInOneByte(text.constData(), text.size());
    appendU8(out, quint8(text.size()));
    appendU8(out, oneByte ? 0 : 1);
    appendCharacters(out, text.constData(), text.size(), oneByte);
}

void appendBof(QByteArray& out, quint16 substreamType)
{
    appendRecordHeader(out, Bof, 16);
    appendU16(out, 0x0600); // BIFF8
    appendU16(out, substreamType);
    appendU16(out, 0x0DBB); // build
    appendU16(out, 0x07CC); // year
    appendU32(out, 0); // file history flags
    appendU32(out, 6); // lowest BIFF version that reads every record: BIFF8
}

void appendFont(QByteArray& out, quint16 height, quint16 weight)
{
    const QString name = QStringLiteral("宋体");
    QByteArray data;
    appendU16(data, height);
    appendU16(data, weight >= BoldWeight ? 0x0001 : 0); // bold as a flag too; not italic
    appendU16(data, 0x7FFF); // the window text colour
    appendU16(data, weight);
    appendU16(data, 0); // no super- or subscript
    appendU8(data, 0); // no underline
    appendU8(data, 0); // font family not given
    appendU8(data, 134); // GB2312 character set
    appendU8(data, 0);
    appendShortString(data, name);
    appendRecord(out, Font, data);
}

void appendXf(QByteArray& out, quint16 font, quint16 numberFormat, bool isStyle,
    quint8 usedAttributes, quint8 alignment = AlignGeneralBottom)
{
    appendRecordHeader(out, Xf, 20);
    appendU16(out, font);
    appendU16(out, numberFormat);
    // Locked; a style XF has no parent (0xFFF), a cell XF's parent is the Normal style XF 0.
    appendU16(out, isStyle ? 0xFFF5 : 0x0001);
    appendU8(out, alignment);
    appendU8(out, 0); // no rotation
    appendU8(out, 0); // no indent, left-to-right by context
    appendU8(out, usedAttributes);
    appendU32(out, 0); // no borders
    appendU32(out, 0); // no border colours, no fill pattern
    appendU16(out, 64 | (65 << 7)); // pattern colours: system foreground and background
}

// A string with a 16-bit length, flags and characters.
void appendLongString(QByteArray& out, const QString& text)
{
    const bool oneByte = fitsInOneByte(text.constData(), text.size());
    appendU16(out, quint16(text.size()));
    appendU8(out, oneByte ? 0 : 1);
    appendCharacters(out, text.constData(), text.size(), oneByte);
}

void appendDouble(QByteArray& out, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(out, quint32(bits));
    appendU32(out, quint32(bits >> 32));
}

struct SstBucket
{
    quint32 streamPosition;
    quint16 recordOffset;
};

// Appends the SST record and its CONTINUE records. out begins at stream position 0, so
// positions in out are stream positions. Returns where every bucketSize-th string starts,
// for the EXTSST record.
QVector<SstBucket> appendSharedStrings(
    QByteArray& out, const QVector<QString>& strings, quint32 totalCount, int bucketSize)
{
    QVector<SstBucket> buckets;
    qsizetype recordStart = 0;
    auto beginRecord = [&](quint16 type) {
        recordStart = out.size();
        appendRecordHeader(out, type, 0);
    };
    auto endRecord = [&]() { setU16(out, recordStart + 2, quint16(out.size() - recordStart - 4)); };
    auto room = [&]() { return MaxRecordData - int(out.size() - recordStart - 4); };

    beginRecord(Sst);
    appendU32(out, totalCount);
    appendU32(out, quint32(strings.size()));
    for (int i = 0; i < strings.size(); ++i) {
        const QString& text = strings.at(i);
        const qsizetype length = text.size();
        const bool oneByte = fitsInOneByte(text.constData(), length);
        const int charSize = oneByte ? 1 : 2;
        const quint8 flags = oneByte ? 0 : 1;
        auto splitsPair = [&](qsizetype at) {
            return at > 0 && at < length && text.at(at - 1).isHighSurrogate()
                && text.at(at).isLowSurrogate();
        };

        // The header and the first character (a whole surrogate pair) share one record.
        const qsizetype firstCharacters = length == 0 ? 0 : (splitsPair(1) ? 2 : 1);
        if (room() < 3 + firstCharacters * charSize) {
            endRecord();
            beginRecord(Continue);
        }
        if (i % bucketSize == 0)
            buckets.append({ quint32(out.size()), quint16(out.size() - recordStart) });
        appendU16(out, quint16(length));
        appendU8(out, flags);

        qsizetype written = 0;
        while (written < length) {
            qsizetype count = std::min<qsizetype>(room() / charSize, length - written);
            // A surrogate pair stays in one record so each piece decodes on its own.
            if (splitsPair(written + count))
                --count;
            if (count <= 0) {
                // The rest goes on in a CONTINUE record that repeats the flags byte.
                endRecord();
                beginRecord(Continue);
                appendU8(out, flags);
                continue;
            }
            appendCharacters(out, text.constData() + written, count, oneByte);
            written += count;
        }
    }
    endRecord();
    return buckets;
}

// The texts of all sheets as the stream stores them: each distinct text once, in order of
// first use, and for every text cell of each sheet (row by row) the index of its text. Number
// cells keep their value in the cell, not here.
struct SharedStrings
{
    QVector<QString> strings;
    std::vector<QVector<quint32>> cellStrings; // one list per sheet
    quint32 cellCount = 0;
};

SharedStrings collectStrings(const std::deque<XlsSheet>& sheets)
{
    SharedStrings shared;
    QHash<QString, quint32> stringIndex;
    for (const XlsSheet& sheet : sheets) {
        QVector<quint32>& cells = shared.cellStrings.emplace_back();
        for (int row = 0; row < sheet.rowCount(); ++row) {
            const QVector<QString>& texts = sheet.rowCells(row);
            for (int column = 0; column < texts.size(); ++column) {
                const QString& text = texts.at(column);
                if (text.isEmpty() || sheet.isNumber(row, column))
                    continue;
                auto it = stringIndex.constFind(text);
                if (it == stringIndex.constEnd()) {
                    it = stringIndex.insert(text, quint32(shared.strings.size()));
                    shared.strings.append(text);
                }
                cells.append(it.value());
            }
        }
        shared.cellCount += quint32(cells.size());
    }
    return shared;
}

// The used area of a sheet; firstRow is -1 when no cell has text.
struct UsedArea
{
    int firstRow = -1;
    int endRow = 0; // one past the last row
    int firstColumn = XlsSheet::MaxColumns;
    int endColumn = 0; // one past the last column

    bool empty() const { return firstRow < 0; }
};

UsedArea usedArea(const XlsSheet& sheet)
{
    UsedArea area;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        const QVector<QString>& cells = sheet.rowCells(row);
        for (int column = 0; column < cells.size(); ++column) {
            if (cells.at(column).isEmpty())
                continue;
            if (area.firstRow < 0)
                area.firstRow = row;
            area.firstColumn = std::min(area.firstColumn, column);
            area.endColumn = std::max(area.endColumn, column + 1);
        }
    }
    if (!area.empty())
        area.endRow = sheet.rowCount();
    return area;
}

bool hasRepeatedRows(const XlsSheet& sheet)
{
    return sheet.pageSetup().repeatedRows > 0;
}

// Workbook globals from BOF to the formats: settings, window, fonts, XFs and styles.
void appendWorkbookSettings(QByteArray& out, int sheetCount)
{
    appendBof(out, 0x0005);
    appendU16Record(out, InterfaceHdr, 1200);
    appendU16Record(out, Mms, 0);
    appendRecordHeader(out, InterfaceEnd, 0);
    {
        // No user name: an empty string, padded with spaces to the record's fixed size.
        QByteArray data;
        appendU16(data, 0);
        appendU8(data, 0);
        data.append(112 - data.size(), ' ');
        appendRecord(out, WriteAccess, data);
    }
    appendU16Record(out, CodePage, 1200); // strings are UTF-16
    appendU16Record(out, Dsf, 0);
    appendRecordHeader(out, TabId, 2 * sheetCount);
    for (int i = 0; i < sheetCount; ++i)
        appendU16(out, quint16(i + 1));
    appendU16Record(out, FnGroupCount, 14);
    appendU16Record(out, WindowProtect, 0);
    appendU16Record(out, Protect, 0);
    appendU16Record(out, Password, 0);
    appendU16Record(out, Prot4Rev, 0);
    appendU16Record(out, Prot4RevPass, 0);
    appendRecordHeader(out, Window1, 18);
    appendU16(out, 0x01E0); // window position and size in twips
    appendU16(out, 0x005A);
    appendU16(out, 0x3FCF);
    appendU16(out, 0x2A4E);
    appendU16(out, 0x0038); // scroll bars and sheet tabs shown
    appendU16(out, 0); // active sheet
    appendU16(out, 0); // first visible tab
    appendU16(out, 1); // one selected sheet
    appendU16(out, 600); // tab bar takes 60% of the width
    appendU16Record(out, Backup, 0);
    appendU16Record(out, HideObj, 0);
    appendU16Record(out, Date1904, 0);
    appendU16Record(out, CalcPrecision, 1);
    appendU16Record(out, RefreshAll, 0);
    appendU16Record(out, BookBool, 0);
    for (int i = 0; i < DefaultFontRecords; ++i)
        appendFont(out, FontHeight, NormalWeight);
    appendFont(out, TitleFontHeight, BoldWeight);
    {
        QByteArray data;
        appendU16(data, TimeNumberFormat);
        appendLongString(data, TimeFormatCode);
        appendRecord(out, Format, data);
    }
    // Style XFs: Normal (0) and the 14 others Excel expects; the others ignore their
    // attributes (0xF4).
    appendXf(out, 0, 0, true, 0x00);
    for (int i = 1; i < StyleXfCount; ++i)
        appendXf(out, (i <= 2) ? 1 : (i <= 4 ? 2 : 0), 0, true, 0xF4);
    static_assert(DefaultCellXf == StyleXfCount && TextCellXf == DefaultCellXf + 1
            && TitleCellXf == TextCellXf + 1 && TimeCellXf == TitleCellXf + 1
            && WholeNumberCellXf == TimeCellXf + 1 && HeadingCellXf == WholeNumberCellXf + 1,
        "cell XFs follow the style XFs");
    appendXf(out, 0, 0, false, 0x00);
    // Text cells: their own number format, and centred between the row's top and bottom.
    appendXf(out, 0, TextNumberFormat, false, 0x04 | 0x10, AlignGeneralCentre);
    // Title cells: their own number format, font and alignment.
    appendXf(out, TitleFont, TextNumberFormat, false, 0x04 | 0x08 | 0x10, AlignCentreCentre);
    // Number cells: their number format, centred between top and bottom as text cells are.
    appendXf(out, 0, TimeNumberFormat, false, 0x04 | 0x10, AlignGeneralCentre);
    appendXf(out, 0, WholeNumberFormat, false, 0x04 | 0x10, AlignGeneralCentre);
    // Headings: text, centred and wrapped.
    appendXf(out, 0, TextNumberFormat, false, 0x04 | 0x10, AlignCentreCentreWrapped);
    appendRecordHeader(out, Style, 4);
    appendU16(out, 0x8000); // built-in style on XF 0
    appendU8(out, 0); // Normal
    appendU8(out, 0xFF);
    appendU16Record(out, UsesElfs, 0);
}

// One BOUNDSHEET record per sheet, then COUNTRY. Returns the position of each BOUNDSHEET,
// whose sheet offset is set once the sheet is written.
QVector<qsizetype> appendSheetList(QByteArray& out, const std::deque<XlsSheet>& sheets)
{
    QVector<qsizetype> positions;
    for (const XlsSheet& sheet : sheets) {
        positions.append(out.size());
        QByteArray data;
        appendU32(data, 0); // position of the sheet's BOF, set later
        appendU8(data, 0); // visible
        appendU8(data, 0); // worksheet
        appendShortString(data, sheet.name());
        appendRecord(out, BoundSheet, data);
    }
    appendRecordHeader(out, Country, 4);
    appendU16(out, 86);
    appendU16(out, 86);
    return positions;
}

// The rows printed on every page, as a built-in name "Print_Titles" of each sheet that has
// them. Its formula refers to the sheet through an EXTERNSHEET entry, which refers to the
// workbook itself through a SUPBOOK record.
void appendPrintTitles(QByteArray& out, const std::deque<XlsSheet>& sheets)
{
    QVector<int> titled;
    for (int i = 0; i < int(sheets.size()); ++i) {
        if (hasRepeatedRows(sheets.at(size_t(i))))
            titled.append(i);
    }
    if (titled.isEmpty())
        return;

    appendRecordHeader(out, SupBook, 4);
    appendU16(out, quint16(sheets.size()));
    appendU16(out, 0x0401); // this workbook's own sheets

    appendRecordHeader(out, ExternSheet, int(2 + 6 * titled.size()));
    appendU16(out, quint16(titled.size()));
    for (const int sheet : std::as_const(titled)) {
        appendU16(out, 0); // the SUPBOOK above
        appendU16(out, quint16(sheet)); // first and last sheet referred to
        appendU16(out, quint16(sheet));
    }

    for (int entry = 0; entry < titled.size(); ++entry) {
        const int sheet = titled.at(entry);
        const int rows = sheets.at(size_t(sheet)).pageSetup().repeatedRows;
        QByteArray formula;
        appendU8(formula, 0x3B); // an area on a sheet named through EXTERNSHEET
        appendU16(formula, quint16(entry));
        appendU16(formula, 0); // rows 1 to rows, absolute
        appendU16(formula, quint16(rows - 1));
        appendU16(formula, 0); // columns A to IV, absolute
        appendU16(formula, quint16(XlsSheet::MaxColumns - 1));

        QByteArray data;
        appendU16(data, 0x0020); // a built-in name
        appendU8(data, 0); // no keyboard shortcut
        appendU8(data, 1); // the name is one code
        appendU16(data, quint16(formula.size()));
        appendU16(data, 0);
        appendU16(data, quint16(sheet + 1)); // the name belongs to this sheet (1-based)
        appendU32(data, 0); // no menu, description, help or status texts
        appendU8(data, 0); // the name's characters are one byte each
        appendU8(data, PrintTitlesName);
        data.append(formula);
        appendRecord(out, Name, data);
    }
}

// The shared string table: SST with its CONTINUE records, then the EXTSST index into it.
void appendSharedStringTable(QByteArray& out, const SharedStrings& shared)
{
    const int bucketSize = std::max(8, int((shared.strings.size() + 127) / 128));
    const QVector<SstBucket> buckets
        = appendSharedStrings(out, shared.strings, shared.cellCount, bucketSize);
    appendRecordHeader(out, ExtSst, int(2 + 8 * buckets.size()));
    appendU16(out, quint16(bucketSize));
    for (const SstBucket& bucket : buckets) {
        appendU32(out, bucket.streamPosition);
        appendU16(out, bucket.recordOffset);
        appendU16(out, 0);
    }
}

// The blocks of 32 rows that hold at least one cell.
QVector<int> usedRowBlocks(const XlsSheet& sheet)
{
    QVector<int> blocks;
    for (int block = 0; block * RowsPerBlock < sheet.rowCount(); ++block) {
        const int end = std::min((block + 1) * RowsPerBlock, sheet.rowCount());
        for (int row = block * RowsPerBlock; row < end; ++row) {
            if (!sheet.rowCells(row).isEmpty()) {
                blocks.append(block);
                break;
            }
        }
    }
    return blocks;
}

// The INDEX record with room for the positions it points to; returns its position.
qsizetype appendIndex(QByteArray& out, const UsedArea& area, int blockCount)
{
    const qsizetype index = out.size();
    appendRecordHeader(out, Index, 16 + 4 * blockCount);
    appendU32(out, 0);
    appendU32(out, area.empty() ? 0 : quint32(area.firstRow));
    appendU32(out, area.empty() ? 0 : quint32(area.endRow));
    appendU32(out, 0); // position of DEFCOLWIDTH, set by appendColumns()
    out.append(4 * blockCount, '\0'); // positions of the DBCELL records, set by appendCellBlocks()
    return index;
}

// Calculation, print and page settings of the sheet.
void appendSheetSettings(QByteArray& out, const XlsSheet::PageSetup& page)
{
    appendU16Record(out, CalcMode, 1);
    appendU16Record(out, CalcCount, 100);
    appendU16Record(out, RefMode, 1);
    appendU16Record(out, Iteration, 0);
    appendRecordHeader(out, Delta, 8);
    appendDouble(out, 0.001);
    appendU16Record(out, SaveRecalc, 1);
    appendU16Record(out, PrintHeaders, 0);
    appendU16Record(out, PrintGridlines, page.printGridlines ? 1 : 0);
    appendU16Record(out, GridSet, 1);
    appendRecordHeader(out, Guts, 8);
    out.append(8, '\0');
    appendRecordHeader(out, DefaultRowHeight, 4);
    appendU16(out, 0);
    appendU16(out, RowHeight);
    // Automatic page breaks shown, summary rows below and columns right, outline symbols;
    // 0x0100: scale the print to the page counts of SETUP.
    appendU16Record(out, WsBool, page.fitToPageWidth ? 0x05C1 : 0x04C1);
    const QString header = XlsSheet::headerCode(page);
    if (header.isEmpty()) {
        appendRecordHeader(out, Header, 0);
    } else {
        QByteArray data;
        appendLongString(data, header);
        appendRecord(out, Header, data);
    }
    if (page.footer.isEmpty()) {
        appendRecordHeader(out, Footer, 0);
    } else {
        QByteArray data;
        appendLongString(data, QStringLiteral("&C") + page.footer);
        appendRecord(out, Footer, data);
    }
    appendU16Record(out, HCenter, page.centreHorizontally ? 1 : 0);
    appendU16Record(out, VCenter, 0);
    appendRecordHeader(out, Setup, 34);
    appendU16(out, 9); // A4
    appendU16(out, 100); // scale
    appendU16(out, 1); // first page number
    appendU16(out, 1); // when fitted: one page wide
    appendU16(out, 0); // and as many pages high as needed
    appendU16(out, page.landscape ? 0x0000 : 0x0002); // portrait (0x0002) or landscape
    appendU16(out, 600); // resolution
    appendU16(out, 600);
    appendDouble(out, 0.5); // header margin in inches
    appendDouble(out, 0.5); // footer margin
    appendU16(out, 1); // copies
}

// DEFCOLWIDTH and the COLINFO records: every column defaults to the text XF, so anything
// typed later is text too, and has the width the sheet gives it.
void appendColumns(QByteArray& out, qsizetype index, const XlsSheet& sheet)
{
    setU32(out, index + 4 + 12, quint32(out.size()));
    appendU16Record(out, DefColWidth, 8);
    QVector<int> widths(XlsSheet::MaxColumns);
    for (int column = 0; column < XlsSheet::MaxColumns; ++column)
        widths[column] = int(std::lround(sheet.columnWidth(column) * 256));
    for (int first = 0; first < XlsSheet::MaxColumns;) {
        int last = first;
        while (last + 1 < XlsSheet::MaxColumns && widths.at(last + 1) == widths.at(first))
            ++last;
        appendRecordHeader(out, ColInfo, 12);
        appendU16(out, quint16(first));
        appendU16(out, quint16(last));
        appendU16(out, quint16(widths.at(first)));
        appendU16(out, TextCellXf);
        appendU16(out, widths.at(first) == DefaultColumnWidth ? 0 : 0x0002); // width set
        appendU16(out, 0);
        first = last + 1;
    }
}

void appendDimensions(QByteArray& out, const UsedArea& area)
{
    const bool empty = area.empty();
    appendRecordHeader(out, Dimensions, 14);
    appendU32(out, empty ? 0 : quint32(area.firstRow));
    appendU32(out, empty ? 0 : quint32(area.endRow));
    appendU16(out, empty ? 0 : quint16(area.firstColumn));
    appendU16(out, empty ? 0 : quint16(area.endColumn));
    appendU16(out, 0);
}

bool rowHasStyle(const XlsSheet& sheet, int row, XlsSheet::CellStyle style)
{
    const QVector<QString>& cells = sheet.rowCells(row);
    for (int column = 0; column < cells.size(); ++column) {
        if (!cells.at(column).isEmpty() && sheet.cellStyle(row, column) == style)
            return true;
    }
    return false;
}

// A row's own height, or 0 for the default one.
quint16 ownRowHeight(const XlsSheet& sheet, int row)
{
    if (rowHasStyle(sheet, row, XlsSheet::CellStyle::Title))
        return TitleRowHeight;
    if (rowHasStyle(sheet, row, XlsSheet::CellStyle::Heading))
        return quint16(RowHeight * XlsSheet::HeadingLines);
    return 0;
}

// The cells in blocks of 32 rows: the ROW records, the rows' cells, then a DBCELL record
// that points back to them; INDEX gets the position of each DBCELL.
void appendCellBlocks(QByteArray& out, qsizetype index, const XlsSheet& sheet,
    const QVector<int>& blocks, const QVector<quint32>& cellStrings)
{
    qsizetype nextString = 0;
    QVector<qsizetype> firstCells;
    for (int b = 0; b < blocks.size(); ++b) {
        const int begin = blocks.at(b) * RowsPerBlock;
        const int end = std::min(begin + RowsPerBlock, sheet.rowCount());
        const qsizetype firstRowRecord = out.size();
        for (int row = begin; row < end; ++row) {
            const QVector<QString>& cells = sheet.rowCells(row);
            if (cells.isEmpty())
                continue;
            int first = 0;
            while (cells.at(first).isEmpty())
                ++first;
            const quint16 height = ownRowHeight(sheet, row);
            const bool ownHeight = height != 0;
            appendRecordHeader(out, Row, 16);
            appendU16(out, quint16(row));
            appendU16(out, quint16(first));
            appendU16(out, quint16(cells.size()));
            appendU16(out, ownHeight ? height : RowHeight);
            appendU16(out, 0);
            appendU16(out, 0);
            // No row format of its own: a cell typed in later takes its column's text format.
            // (Row formats would say the same and make LibreOffice's import five times slower.)
            // 0x0040: the height is the row's own, not the font's.
            appendU16(out, ownHeight ? 0x0140 : 0x0100);
            appendU16(out, TextCellXf);
        }
        firstCells.clear();
        for (int row = begin; row < end; ++row) {
            const QVector<QString>& cells = sheet.rowCells(row);
            if (cells.isEmpty())
                continue;
            firstCells.append(out.size());
            for (int column = 0; column < cells.size(); ++column) {
                if (cells.at(column).isEmpty())
                    continue;
                XlsSheet::Number number;
                if (sheet.isNumber(row, column, &number)) {
                    appendRecordHeader(out, Number, 14);
                    appendU16(out, quint16(row));
                    appendU16(out, quint16(column));
                    appendU16(out,
                        number.format == XlsSheet::NumberFormat::Time ? TimeCellXf
                                                                      : WholeNumberCellXf);
                    appendDouble(out, number.value);
                    continue;
                }
                const XlsSheet::CellStyle style = sheet.cellStyle(row, column);
                appendRecordHeader(out, LabelSst, 10);
                appendU16(out, quint16(row));
                appendU16(out, quint16(column));
                appendU16(out,
                    style == XlsSheet::CellStyle::Title         ? TitleCellXf
                        : style == XlsSheet::CellStyle::Heading ? HeadingCellXf
                                                                : TextCellXf);
                appendU32(out, cellStrings.at(nextString++));
            }
        }
        const qsizetype dbCell = out.size();
        setU32(out, index + 4 + 16 + 4 * b, quint32(dbCell));
        appendRecordHeader(out, DbCell, int(4 + 2 * firstCells.size()));
        appendU32(out, quint32(dbCell - firstRowRecord));
        // The first offset counts from the end of the first ROW record, the others from
        // the previous row's first cell.
        qsizetype from = firstRowRecord + 20;
        for (const qsizetype firstCell : std::as_const(firstCells)) {
            appendU16(out, quint16(firstCell - from));
            from = firstCell;
        }
    }
    Q_ASSERT(nextString == cellStrings.size());
}

// WINDOW2: how the sheet shows in its window; the first sheet is the one shown.
void appendWindow(QByteArray& out, bool shown)
{
    appendRecordHeader(out, Window2, 18);
    // Gridlines, headers, zeros, outline symbols; 0x0600: selected and shown.
    appendU16(out, shown ? 0x06B6 : 0x00B6);
    appendU16(out, 0); // top row
    appendU16(out, 0); // left column
    appendU16(out, 64); // default gridline colour
    appendU16(out, 0);
    appendU16(out, 0); // zoom levels: default
    appendU16(out, 0);
    appendU16(out, 0);
    appendU16(out, 0);
}

void appendMergedCells(QByteArray& out, const QList<XlsSheet::Range>& ranges)
{
    for (qsizetype first = 0; first < ranges.size(); first += MergesPerRecord) {
        const qsizetype count = std::min<qsizetype>(MergesPerRecord, ranges.size() - first);
        appendRecordHeader(out, MergedCells, int(2 + 8 * count));
        appendU16(out, quint16(count));
        for (qsizetype i = first; i < first + count; ++i) {
            const XlsSheet::Range& range = ranges.at(i);
            appendU16(out, quint16(range.firstRow));
            appendU16(out, quint16(range.lastRow));
            appendU16(out, quint16(range.firstColumn));
            appendU16(out, quint16(range.lastColumn));
        }
    }
}

// One worksheet substream, from its BOF to its EOF.
void appendSheet(
    QByteArray& out, const XlsSheet& sheet, const QVector<quint32>& cellStrings, bool shown)
{
    appendBof(out, 0x0010);
    const UsedArea area = usedArea(sheet);
    const QVector<int> blocks = area.empty() ? QVector<int>() : usedRowBlocks(sheet);
    const qsizetype index = appendIndex(out, area, int(blocks.size()));
    appendSheetSettings(out, sheet.pageSetup());
    appendColumns(out, index, sheet);
    appendDimensions(out, area);
    appendCellBlocks(out, index, sheet, blocks, cellStrings);
    appendWindow(out, shown);
    appendMergedCells(out, sheet.mergedRanges());
    appendRecordHeader(out, Eof, 0);
}

// True when another program holds the file open in a way that keeps it from being replaced.
// Windows refuses to replace a file that is open without delete sharing (as office programs
// open their documents); other systems replace open files, so nothing holds them.
bool heldOpenElsewhere(const QString& fileName)
{
#ifdef Q_OS_WIN
    const std::wstring path = QFileInfo(fileName).absoluteFilePath().toStdWString();
    const HANDLE handle
        = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
#else
    Q_UNUSED(fileName);
    return false;
#endif
}

// Whether a write to file failed for want of room on its disk: Qt gives a write that failed
// with ENOSPC (Unix) as a resource error; Windows says ERROR_DISK_FULL or
// ERROR_HANDLE_DISK_FULL, which Qt gives as a plain write error, so the system's last error is
// asked as well (right after the failure, before anything else sets it).
// Whether a failed write of the file was for want of room. A file that fits in the device's
// buffer fails only when the buffer is flushed, and then Qt may give a plain write error
// without a reason: the folder's disk is then asked whether it had room for what was written.
bool diskFull(const QFileDevice& file, const QString& fileName)
{
#ifdef Q_OS_WIN
    const DWORD error = GetLastError();
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        return true;
#endif
    if (file.error() == QFileDevice::ResourceError)
        return true;
    const QStorageInfo disk(QFileInfo(fileName).absolutePath());
    return disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < file.pos();
}

QString diskFullText()
{
    return QStringLiteral("磁盘已满");
}

QString sheetCellPosition(const QString& sheet, int row, int column)
{
    return QStringLiteral("工作表“%1”第 %2 行第 %3 列").arg(sheet).arg(row + 1).arg(column + 1);
}

} // namespace

XlsSheet& XlsWorkbook::addSheet(const QString& name)
{
    return m_sheets.emplace_back(name);
}

bool XlsWorkbook::write(QIODevice* device)
{
    m_errorString.clear();
    if (!checkContents())
        return false;
    CompoundFileWriter writer;
    if (!writer.write(device, workbookStream())) {
        m_errorString = writer.errorString();
        return false;
    }
    return true;
}

bool XlsWorkbook::save(const QString& fileName)
{
    m_errorString.clear();
    m_saveFailure = SaveFailure::None;
    if (!checkContents()) {
        m_saveFailure = SaveFailure::Contents;
        return false;
    }
    return saveWith(
        fileName, [this](QIODevice* device) { return write(device); }, &m_saveFailure,
        &m_errorString);
}

bool XlsWorkbook::saveWith(const QString& fileName, const std::function<bool(QIODevice*)>& write,
    SaveFailure* failure, QString* error)
{
    *failure = SaveFailure::None;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *failure = SaveFailure::CannotCreate;
        *error = QStringLiteral("不能创建该文件（%1）").arg(file.errorString());
        return false;
    }
    if (!write(&file)) {
        if (diskFull(file, fileName)) {
            *failure = SaveFailure::DiskFull;
            *error = diskFullText();
        } else {
            *failure = SaveFailure::CannotWrite;
        }
        file.cancelWriting();
        return false;
    }
    // The buffer is written out here: a full disk shows now, not after a commit that would
    // call the file saved (QSaveFile::commit() can return true after a failed flush).
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        if (diskFull(file, fileName)) {
            *failure = SaveFailure::DiskFull;
            *error = diskFullText();
        } else {
            *failure = SaveFailure::CannotWrite;
            *error = QStringLiteral("写入该文件失败（%1）").arg(file.errorString());
        }
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (heldOpenElsewhere(fileName)) {
            *failure = SaveFailure::InUse;
            *error = QStringLiteral("该文件正被其他程序打开，不能替换");
        } else {
            *failure = SaveFailure::CannotWrite;
            *error = QStringLiteral("保存该文件失败（%1）").arg(file.errorString());
        }
        return false;
    }
    return true;
}

bool XlsWorkbook::checkContents()
{
    const QString prefix = QStringLiteral("写入工作簿失败：");
    if (m_sheets.empty()) {
        m_errorString = prefix + QStringLiteral("工作簿中没有工作表");
        return false;
    }

    static const QString forbidden = QStringLiteral(":\\/?*[]");
    QSet<QString> names;
    for (const XlsSheet& sheet : m_sheets) {
        if (!sheet.problem().isEmpty()) {
            m_errorString
                = prefix + QStringLiteral("工作表“%1”：%2").arg(sheet.name(), sheet.problem());
            return false;
        }

        const QString name = sheet.name();
        bool nameValid = !name.isEmpty() && name.size() <= XlsSheet::MaxNameLength
            && !name.startsWith(QLatin1Char('\'')) && !name.endsWith(QLatin1Char('\''));
        for (const QChar c : forbidden)
            nameValid = nameValid && !name.contains(c);
        if (!nameValid) {
            m_errorString = prefix
                + QStringLiteral("工作表名称“%1”无效：名称须为 1 到 %2 个字符，不能含有 : \\ / ? "
                                 "* [ ]，也不能以单引号开头或结尾")
                      .arg(name)
                      .arg(XlsSheet::MaxNameLength);
            return false;
        }
        // Excel tells sheet names apart without regard to letter case.
        const QString folded = name.toCaseFolded();
        if (names.contains(folded)) {
            m_errorString = prefix + QStringLiteral("工作表名称“%1”重复").arg(name);
            return false;
        }
        names.insert(folded);

        const XlsSheet::PageSetup page = sheet.pageSetup();
        if (page.footer.size() > XlsSheet::MaxFooterLength) {
            m_errorString = prefix
                + QStringLiteral("工作表“%1”的页脚有 %2 个字符，超过了最多 %3 个字符的限制")
                      .arg(name)
                      .arg(page.footer.size())
                      .arg(XlsSheet::MaxFooterLength);
            return false;
        }
        const int headerLength = int(XlsSheet::headerCode(page).size());
        if (headerLength > XlsSheet::MaxHeaderLength) {
            m_errorString = prefix
                + QStringLiteral("工作表“%1”的页眉有 %2 个字符，超过了最多 %3 个字符的限制")
                      .arg(name)
                      .arg(headerLength)
                      .arg(XlsSheet::MaxHeaderLength);
            return false;
        }
        if (page.repeatedRows < 0 || page.repeatedRows > XlsSheet::MaxRows) {
            m_errorString = prefix
                + QStringLiteral("工作表“%1”每页重复的行数 %2 无效")
                      .arg(name)
                      .arg(page.repeatedRows);
            return false;
        }

        for (int row = 0; row < sheet.rowCount(); ++row) {
            const QVector<QString>& cells = sheet.rowCells(row);
            for (int column = 0; column < cells.size(); ++column) {
                if (cells.at(column).size() > XlsSheet::MaxTextLength) {
                    m_errorString = prefix
                        + QStringLiteral("%1的文字有 %2 个字符，超过了单元格最多 %3 个字符的限制")
                              .arg(sheetCellPosition(name, row, column))
                              .arg(cells.at(column).size())
                              .arg(XlsSheet::MaxTextLength);
                    return false;
                }
            }
        }
    }
    return true;
}

QByteArray XlsWorkbook::workbookStream() const
{
    const SharedStrings shared = collectStrings(m_sheets);
    QByteArray out;
    out.reserve(4096 + qsizetype(shared.cellCount) * 14 + qsizetype(shared.cellCount) * 8);

    appendWorkbookSettings(out, sheetCount());
    const QVector<qsizetype> boundSheets = appendSheetList(out, m_sheets);
    appendPrintTitles(out, m_sheets);
    appendSharedStringTable(out, shared);
    appendRecordHeader(out, Eof, 0);

    for (int i = 0; i < sheetCount(); ++i) {
        setU32(out, boundSheets.at(i) + 4, quint32(out.size()));
        appendSheet(out, m_sheets.at(size_t(i)), shared.cellStrings.at(size_t(i)), i == 0);
    }
    return out;
}
