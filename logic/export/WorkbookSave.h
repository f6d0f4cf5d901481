// Saving an export's workbook: what stands in the way of its file, and why a save failed.
#pragma once

#include <QString>

#include <functional>

class QIODevice;
class XlsWorkbook;

namespace WorkbookSave {

enum class Outcome { Saved, FolderUnusable, DiskFull, Failed };

// Saves the workbook as fileName, after removing what an earlier save of it left behind when
// the program was killed part-way; on a failure *reason says why, without the file's name.
// FolderUnusable and DiskFull are the failures another folder may cure.
Outcome save(XlsWorkbook& book, const QString& fileName, QString* reason);
// The same for a file of other contents: write fills the open file, false when it could not.
Outcome save(
    const QString& fileName, const std::function<bool(QIODevice*)>& write, QString* reason);

} // namespace WorkbookSave
