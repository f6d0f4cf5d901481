#!/usr/bin/env python3
# Reads the first sheet of an .xls file with xlrd and prints its cells as JSON, for the export tests.
"""Usage: read_sheet.py FILE

Prints {"sheetCount": n, "rows": [[cell text, ...], ...], "nonText": [[row, column, type], ...]}.
Each row ends at its last non-empty cell; empty and blank cells read as "". nonText lists every
non-empty cell that is not a text cell (rows and columns counted from 0).
"""
import json
import sys

import xlrd


def main():
    book = xlrd.open_workbook(sys.argv[1])
    sheet = book.sheet_by_index(0)
    rows, non_text = [], []
    for r in range(sheet.nrows):
        values = []
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                values.append('')
                continue
            if cell.ctype != xlrd.XL_CELL_TEXT:
                non_text.append([r, c, xlrd.sheet.ctype_text[cell.ctype]])
            values.append(str(cell.value))
        while values and values[-1] == '':
            values.pop()
        rows.append(values)
    json.dump({'sheetCount': book.nsheets, 'rows': rows, 'nonText': non_text}, sys.stdout,
              ensure_ascii=True)


if __name__ == '__main__':
    main()
