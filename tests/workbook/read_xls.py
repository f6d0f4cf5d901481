#!/usr/bin/env python3
# Independent reader for the workbook tests: reads a file with xlrd and prints a JSON report.
"""Usage:
    read_xls.py workbook FILE   every sheet's cells, formats, merges, column widths, print titles
                                and page settings, and a check of the record layout
    read_xls.py compound FILE   the "Workbook" stream of a compound file: size, SHA-256 and a
                                check of the container's bookkeeping

Everything xlrd logs while reading goes into the report's "log"; a clean file logs nothing.
"""
import hashlib
import io
import json
import struct
import sys

import xlrd
from xlrd import compdoc

MAX_RECORD_DATA = 8224

BOF, EOF, CONTINUE, SST, EXTSST = 0x0809, 0x000A, 0x003C, 0x00FC, 0x00FF
BOUNDSHEET = 0x0085
INDEX, DBCELL, ROW, LABELSST, NUMBER = 0x020B, 0x00D7, 0x0208, 0x00FD, 0x0203
DEFCOLWIDTH, DIMENSIONS = 0x0055, 0x0200
HEADER, FOOTER, PRINTGRIDLINES, WSBOOL, HCENTER, SETUP = 0x0014, 0x0015, 0x002B, 0x0081, 0x0083, 0x00A1

FREE, END_OF_CHAIN, FAT_SECTOR, DIFAT_SECTOR = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC


def read_records(stream, problems):
    """Splits the stream into (position, type, data) up to the EOF of the last sheet."""
    records = []
    pos = 0
    substreams = None  # the globals and one per sheet, once the BOUNDSHEETs are counted
    eofs = 0
    while substreams is None or eofs < substreams:
        if pos + 4 > len(stream):
            problems.append('stream ends before the last sheet EOF record')
            break
        rtype, size = struct.unpack_from('<HH', stream, pos)
        if size > MAX_RECORD_DATA:
            problems.append('record 0x%04X at %d has %d data bytes' % (rtype, pos, size))
        records.append((pos, rtype, stream[pos + 4:pos + 4 + size]))
        pos += 4 + size
        if rtype == EOF:
            eofs += 1
            if substreams is None:
                substreams = 1 + sum(1 for r in records if r[1] == BOUNDSHEET)
    if any(stream[pos:]):
        problems.append('non-zero bytes after the last sheet EOF record')
    return records


def check_shared_strings(records, problems):
    """Walks SST and its CONTINUE records by hand and checks EXTSST against it."""
    first = next((i for i, r in enumerate(records) if r[1] == SST), None)
    if first is None:
        problems.append('no SST record')
        return 0
    pieces = [records[first]]
    while records[first + len(pieces)][1] == CONTINUE:
        pieces.append(records[first + len(pieces)])
    total, unique = struct.unpack_from('<II', pieces[0][2], 0)

    starts = []  # (stream position, offset inside its record counting the header)
    piece, off = 0, 8
    for i in range(unique):
        if off == len(pieces[piece][2]) and piece + 1 < len(pieces):
            piece, off = piece + 1, 0  # a string may start a CONTINUE; no flags byte then
        pos, _, data = pieces[piece]
        if len(data) - off < 3:
            problems.append('header of string %d is split across records' % i)
            return len(pieces) - 1
        length, flags = struct.unpack_from('<HB', data, off)
        if flags & ~1:
            problems.append('string %d has unexpected flags 0x%02X' % (i, flags))
        if length and len(data) - off < 3 + (2 if flags & 1 else 1):
            problems.append('first character of string %d is not with its header' % i)
        starts.append((pos + 4 + off, 4 + off))
        off += 3
        wide = flags & 1
        remaining = length
        while remaining:
            if off == len(data):
                if piece + 1 >= len(pieces):
                    problems.append('string %d runs past the last CONTINUE record' % i)
                    return len(pieces) - 1
                piece += 1
                pos, _, data = pieces[piece]
                wide, off = data[0] & 1, 1  # a continued string repeats its flags byte
            count = min(remaining, (len(data) - off) // (2 if wide else 1))
            if count == 0:
                problems.append('string %d: half a character at the end of a record' % i)
                return len(pieces) - 1
            chunk = data[off:off + count * (2 if wide else 1)]
            try:
                chunk.decode('utf-16-le' if wide else 'latin-1')
            except UnicodeDecodeError as error:
                problems.append('string %d: piece does not decode on its own: %s' % (i, error))
            off += len(chunk)
            remaining -= count
    if piece != len(pieces) - 1 or off != len(pieces[piece][2]):
        problems.append('bytes left over after the last shared string')

    labels = sum(1 for r in records if r[1] == LABELSST)
    if total != labels:
        problems.append('SST total count %d, but %d LABELSST cells' % (total, labels))

    ext = records[first + len(pieces)]
    if ext[1] != EXTSST:
        problems.append('no EXTSST record after the SST')
        return len(pieces) - 1
    bucket_size = struct.unpack_from('<H', ext[2], 0)[0]
    buckets = (len(ext[2]) - 2) // 8
    if bucket_size < 8:
        problems.append('EXTSST bucket size %d is below 8' % bucket_size)
    elif buckets != (unique + bucket_size - 1) // bucket_size:
        problems.append('EXTSST has %d buckets for %d strings of %d per bucket'
                        % (buckets, unique, bucket_size))
    for k in range(min(buckets, (unique + max(bucket_size, 1) - 1) // max(bucket_size, 1))):
        position, offset = struct.unpack_from('<IH', ext[2], 2 + 8 * k)
        if (position, offset) != starts[k * bucket_size]:
            problems.append('EXTSST bucket %d points to %r, string starts at %r'
                            % (k, (position, offset), starts[k * bucket_size]))
    return len(pieces) - 1


def sheet_substreams(records):
    """The records of each sheet, from its BOF to its EOF."""
    bofs = [i for i, r in enumerate(records) if r[1] == BOF][1:]
    sheets = []
    for start in bofs:
        end = next(i for i in range(start, len(records)) if records[i][1] == EOF)
        sheets.append(records[start:end + 1])
    return sheets


def check_sheet_index(records, problems):
    """Checks INDEX, DBCELL and DIMENSIONS of every sheet against its ROW and cell records."""
    at = {pos: (rtype, data) for pos, rtype, data in records}
    for number, sheet in enumerate(sheet_substreams(records)):
        check_one_sheet_index(at, sheet, 'sheet %d: ' % number, problems)


def check_one_sheet_index(at, sheet, prefix, all_problems):
    problems = []
    index = sheet[1]
    if index[1] != INDEX:
        all_problems.append(prefix + 'the sheet BOF is not followed by INDEX')
        return
    _, first_row, end_row, defcolwidth = struct.unpack_from('<IIII', index[2], 0)
    dbcells = struct.unpack_from('<%dI' % ((len(index[2]) - 16) // 4), index[2], 16)
    if at.get(defcolwidth, (None,))[0] != DEFCOLWIDTH:
        problems.append('INDEX does not point to DEFCOLWIDTH')

    cells = [(pos, struct.unpack_from('<HH', data, 0)) for pos, rtype, data in sheet
             if rtype in (LABELSST, NUMBER)]
    rows = [(pos, struct.unpack_from('<H', data, 0)[0]) for pos, rtype, data in sheet
            if rtype == ROW]
    first_cell_of_row = {}
    for pos, (row, _) in cells:
        first_cell_of_row.setdefault(row, pos)
    if cells:
        extent = (min(r for _, (r, _) in cells), max(r for _, (r, _) in cells) + 1,
                  min(c for _, (_, c) in cells), max(c for _, (_, c) in cells) + 1)
    else:
        extent = (0, 0, 0, 0)
    if (first_row, end_row) != extent[:2]:
        problems.append('INDEX rows %r, cells span %r' % ((first_row, end_row), extent[:2]))
    dimensions = next(data for _, rtype, data in sheet if rtype == DIMENSIONS)
    if struct.unpack_from('<IIHH', dimensions, 0) != extent:
        problems.append('DIMENSIONS %r, cells span %r'
                        % (struct.unpack_from('<IIHH', dimensions, 0), extent))

    row_positions = {pos: row for pos, row in rows}
    covered = 0
    for dbcell in dbcells:
        rtype, data = at.get(dbcell, (None, b''))
        if rtype != DBCELL:
            problems.append('INDEX points to %d, which is not a DBCELL' % dbcell)
            continue
        back = struct.unpack_from('<I', data, 0)[0]
        offsets = struct.unpack_from('<%dH' % ((len(data) - 4) // 2), data, 4)
        row_pos = dbcell - back
        cell_pos = row_pos + 20
        for k, offset in enumerate(offsets):
            if row_pos + 20 * k not in row_positions:
                problems.append('DBCELL at %d: no ROW record %d' % (dbcell, k))
                break
            row = row_positions[row_pos + 20 * k]
            cell_pos += offset
            if first_cell_of_row.get(row) != cell_pos:
                problems.append('DBCELL at %d: row %d does not start at %d' % (dbcell, row, cell_pos))
                break
            covered += 1
    if covered != len(rows):
        problems.append('DBCELL records cover %d of %d ROW records' % (covered, len(rows)))
    all_problems.extend(prefix + p for p in problems)


def check_container(data, problems):
    """Checks the compound file's own bookkeeping, which readers may not need to get at the
    stream: the DIFAT chain, the FAT's marks for its own and the DIFAT sectors, the
    directory."""
    sectors = (len(data) - 512) // 512

    def sector(n):
        return data[512 + 512 * n:1024 + 512 * n]

    fat_count, directory_start = struct.unpack_from('<II', data, 44)
    difat_start, difat_count = struct.unpack_from('<II', data, 68)
    fat_ids = [i for i in struct.unpack_from('<109I', data, 76) if i != FREE]
    difat_ids = []
    next_id = difat_start
    while next_id != END_OF_CHAIN and len(difat_ids) <= sectors:
        if next_id >= sectors:
            problems.append('DIFAT chain points to sector %d, past the file' % next_id)
            break
        difat_ids.append(next_id)
        entries = struct.unpack('<128I', sector(next_id))
        fat_ids.extend(i for i in entries[:127] if i != FREE)
        next_id = entries[127]
    if len(difat_ids) != difat_count:
        problems.append('header counts %d DIFAT sectors, chain has %d'
                        % (difat_count, len(difat_ids)))
    if len(fat_ids) != fat_count:
        problems.append('header counts %d FAT sectors, DIFAT lists %d' % (fat_count, len(fat_ids)))
    if fat_count * 128 < sectors:
        problems.append('%d FAT sectors cannot map %d sectors' % (fat_count, sectors))
    fat = []
    for i in fat_ids:
        fat.extend(struct.unpack('<128I', sector(i)))
    for i in fat_ids:
        if i < len(fat) and fat[i] != FAT_SECTOR:
            problems.append('FAT sector %d is not marked as one' % i)
    for i in difat_ids:
        if i < len(fat) and fat[i] != DIFAT_SECTOR:
            problems.append('DIFAT sector %d is not marked as one' % i)
    if any(entry != FREE for entry in fat[sectors:]):
        problems.append('FAT maps sectors past the end of the file')
    if directory_start < len(fat) and fat[directory_start] != END_OF_CHAIN:
        problems.append('the directory is not a single sector')
    directory = sector(directory_start)
    for k in range(4):
        entry = directory[128 * k:128 * (k + 1)]
        name_size, kind = struct.unpack_from('<HB', entry, 64)
        name = entry[:max(name_size - 2, 0)].decode('utf-16-le')
        expected = [('Root Entry', 5), ('Workbook', 2), ('', 0), ('', 0)][k]
        if (name, kind) != expected:
            problems.append('directory entry %d is %r, expected %r' % (k, (name, kind), expected))


def page_settings(sheet):
    """The print settings of one sheet, read from its records (xlrd does not read them)."""
    page = {'header': None, 'footer': None, 'printGridlines': None, 'fitToPage': None, 'centred': None,
            'paper': None, 'portrait': None, 'fitWidth': None, 'fitHeight': None}
    for _, rtype, data in sheet:
        if rtype in (HEADER, FOOTER):
            text = ''
            if data:
                length, flags = struct.unpack_from('<HB', data, 0)
                chars = data[3:3 + length * (2 if flags & 1 else 1)]
                text = chars.decode('utf-16-le' if flags & 1 else 'latin-1')
            page['header' if rtype == HEADER else 'footer'] = text
        elif rtype == PRINTGRIDLINES:
            page['printGridlines'] = struct.unpack_from('<H', data, 0)[0] == 1
        elif rtype == WSBOOL:
            page['fitToPage'] = bool(struct.unpack_from('<H', data, 0)[0] & 0x0100)
        elif rtype == HCENTER:
            page['centred'] = struct.unpack_from('<H', data, 0)[0] == 1
        elif rtype == SETUP:
            paper, _, _, fit_width, fit_height, flags = struct.unpack_from('<6H', data, 0)
            # 0x0004: paper, scale and orientation are not given (readers ignore them)
            page.update(paper=paper, portrait=bool(flags & 0x0002) and not flags & 0x0004,
                        fitWidth=fit_width, fitHeight=fit_height)
    return page


def print_titles(book):
    """Each sheet's built-in Print_Titles name, resolved to the area it names."""
    titles = {}
    for name in book.name_obj_list:
        if not (name.builtin and name.name == 'Print_Titles'):
            continue
        area = None
        if name.result is not None and name.result.kind == xlrd.oREF \
                and len(name.result.value) == 1:
            ref = name.result.value[0]
            area = {'sheet': ref.shtxlo, 'lastSheet': ref.shtxhi - 1, 'firstRow': ref.rowxlo,
                    'lastRow': ref.rowxhi - 1, 'firstColumn': ref.colxlo,
                    'lastColumn': ref.colxhi - 1}
        titles[name.scope] = area
    return titles


def sheet_report(book, sheet, records, titles):
    def number_format(xf_index):
        return book.format_map[book.xf_list[xf_index].format_key].format_str

    rows, cell_types, cell_formats, styled, numbers, wrapped = [], set(), set(), [], [], []
    default_font = book.font_list[0]
    for r in range(sheet.nrows):
        values = []
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                values.append('')
                continue
            values.append(cell.value)
            cell_types.add(xlrd.sheet.ctype_text[cell.ctype])
            cell_formats.add(number_format(cell.xf_index))
            if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                numbers.append({'row': r, 'column': c, 'value': cell.value,
                                'type': xlrd.sheet.ctype_text[cell.ctype],
                                'format': number_format(cell.xf_index)})
            xf = book.xf_list[cell.xf_index]
            if xf.alignment.text_wrapped:
                wrapped.append({'row': r, 'column': c, 'centred': xf.alignment.hor_align == 2,
                                'rowHeight': sheet.rowinfo_map[r].height
                                if r in sheet.rowinfo_map else None})
            font = book.font_list[xf.font_index]
            if (font.bold, font.height) != (default_font.bold, default_font.height):
                styled.append({'row': r, 'column': c, 'bold': bool(font.bold),
                               'fontHeight': font.height, 'fontName': font.name,
                               'centred': xf.alignment.hor_align == 2,
                               'rowHeight': sheet.rowinfo_map[r].height
                               if r in sheet.rowinfo_map else None})
        while values and values[-1] == '':
            values.pop()
        rows.append(values)
    while rows and not rows[-1]:
        rows.pop()
    return {
        'name': sheet.name,
        'rows': rows,
        'cellTypes': sorted(cell_types),
        'cellFormats': sorted(cell_formats),
        'styledCells': styled,
        'numbers': numbers,
        'wrappedCells': wrapped,
        'columnFormats': [number_format(sheet.colinfo_map[c].xf_index)
                          if c in sheet.colinfo_map else '' for c in range(256)],
        'columnWidths': [sheet.colinfo_map[c].width if c in sheet.colinfo_map else None
                         for c in range(256)],
        'merged': [list(m) for m in sheet.merged_cells],
        'printTitles': titles.get(sheet.number),
        'page': page_settings(records),
    }


def workbook_report(path):
    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True, logfile=log)

    problems = []
    with open(path, 'rb') as f:
        data = f.read()
    check_container(data, problems)
    stream = compdoc.CompDoc(data, logfile=log).get_named_stream('Workbook')
    records = read_records(stream, problems)
    continues = check_shared_strings(records, problems)
    check_sheet_index(records, problems)
    titles = print_titles(book)
    substreams = sheet_substreams(records)
    return {
        'sheetNames': book.sheet_names(),
        'sheets': [sheet_report(book, book.sheet_by_index(i), substreams[i], titles)
                   for i in range(book.nsheets)],
        'sstContinueRecords': continues,
        'problems': problems,
        'log': log.getvalue(),
    }


def compound_report(path):
    log = io.StringIO()
    with open(path, 'rb') as f:
        data = f.read()
    problems = []
    check_container(data, problems)
    stream = compdoc.CompDoc(data, logfile=log).get_named_stream('Workbook')
    fat_sectors, = struct.unpack_from('<I', data, 44)
    difat_sectors, = struct.unpack_from('<I', data, 72)
    return {
        'size': len(stream),
        'sha256': hashlib.sha256(stream).hexdigest(),
        'fatSectors': fat_sectors,
        'difatSectors': difat_sectors,
        'wholeSectors': (len(data) - 512) % 512 == 0,
        'problems': problems,
        'log': log.getvalue(),
    }


def main():
    mode, path = sys.argv[1], sys.argv[2]
    report = workbook_report(path) if mode == 'workbook' else compound_report(path)
    json.dump(report, sys.stdout, ensure_ascii=True)


if __name__ == '__main__':
    main()
