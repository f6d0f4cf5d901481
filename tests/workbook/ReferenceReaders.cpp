// Runs the independent readers the workbook tests check files with: xlrd and LibreOffice.
#include "tests/workbook/ReferenceReaders.h"

#include "tests/support/HostProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

namespace {

constexpr int ReaderTimeoutMs = 300000;

// Runs a program of the host to its end; returns false with a description when it cannot
// start, times out or exits with an error.
bool run(const QString& program, const QStringList& arguments, QByteArray* output, QString* error)
{
    const HostProgram::Result result = HostProgram::run(program, arguments, ReaderTimeoutMs);
    if (!result.finished) {
        *error = result.failure;
        return false;
    }
    if (output)
        *output = result.output;
    if (result.exitCode != 0) {
        *error = QStringLiteral("%1 %2 failed (exit code %3): %4")
                     .arg(program, arguments.join(QLatin1Char(' ')))
                     .arg(result.exitCode)
                     .arg(QString::fromUtf8(result.errorOutput));
        return false;
    }
    return true;
}

} // namespace

namespace ReferenceReaders {

QString pythonWithXlrd(QString* error)
{
    static QString found;
    if (!found.isEmpty())
        return found;
    // The Debian package installs xlrd for the system interpreter, which may not be the
    // first python3 on PATH.
    QStringList candidates { QStringLiteral("/usr/bin/python3") };
    const QString onPath = HostProgram::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty() && onPath != candidates.first())
        candidates.append(onPath);
    for (const QString& candidate : candidates) {
        QString ignored;
        if (run(candidate, { QStringLiteral("-c"), QStringLiteral("import xlrd") }, nullptr,
                &ignored)) {
            found = candidate;
            return found;
        }
    }
    *error = QStringLiteral("no python3 with xlrd found (tried %1); install python3-xlrd "
                            "with scripts/setup-debian")
                 .arg(candidates.join(QStringLiteral(", ")));
    return QString();
}

QString libreOffice(QString* error)
{
    for (const QString& name : { QStringLiteral("libreoffice"), QStringLiteral("soffice") }) {
        const QString program = HostProgram::findExecutable(name);
        if (!program.isEmpty())
            return program;
    }
    *error = QStringLiteral("LibreOffice not found; install libreoffice-calc-nogui with "
                            "scripts/setup-debian");
    return QString();
}

QString skipReasonOnWindows(bool withLibreOffice)
{
#ifdef Q_OS_WIN
    // Under scripts/test-windows its host side runs the readers, and a missing one fails as it
    // does elsewhere.
    if (!qEnvironmentVariableIsEmpty("STATION_HOST_RUN_DIR"))
        return QString();
    QString error;
    if (pythonWithXlrd(&error).isEmpty() || (withLibreOffice && libreOffice(&error).isEmpty()))
        return QStringLiteral("the file is not read back here: ") + error;
#else
    Q_UNUSED(withLibreOffice);
#endif
    return QString();
}

QJsonObject readWithXlrd(const QString& mode, const QString& path, QString* error)
{
    const QString python = pythonWithXlrd(error);
    if (python.isEmpty())
        return QJsonObject();
    QByteArray output;
    if (!run(python,
            { QStringLiteral(WORKBOOK_TEST_DIR "/read_xls.py"), mode, HostProgram::hostPath(path) },
            &output, error))
        return QJsonObject();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(output, &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("read_xls.py printed no JSON object: %1")
                     .arg(parseError.errorString());
        return QJsonObject();
    }
    return document.object();
}

bool convertWithLibreOffice(
    const QStringList& paths, const QString& format, const QString& outputDirectory, QString* error)
{
    const QString program = libreOffice(error);
    if (program.isEmpty())
        return false;
    QTemporaryDir profile;
    if (!profile.isValid()) {
        *error = QStringLiteral("cannot create a LibreOffice profile directory");
        return false;
    }
    QStringList arguments {
        QStringLiteral("-env:UserInstallation=")
            + QUrl::fromLocalFile(HostProgram::hostPath(profile.path()))
                  .toString(QUrl::FullyEncoded),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--convert-to"),
        format,
        QStringLiteral("--outdir"),
        HostProgram::hostPath(outputDirectory),
    };
    for (const QString& path : paths)
        arguments += HostProgram::hostPath(path);
    if (!run(program, arguments, nullptr, error))
        return false;
    // A CSV of every sheet is one file per sheet, named after it; any of them will do here.
    const QString extension = format.section(QLatin1Char(':'), 0, 0);
    for (const QString& path : paths) {
        const QString base = QFileInfo(path).completeBaseName();
        const QStringList found = QDir(outputDirectory)
                                      .entryList({ base + QLatin1Char('.') + extension,
                                          base + QStringLiteral("-*.") + extension });
        if (found.isEmpty()) {
            *error = QStringLiteral("LibreOffice wrote no %1 for %2").arg(extension, path);
            return false;
        }
    }
    return true;
}

QString convertedPath(const QString& path, const QString& outputDirectory, const QString& extension,
    const QString& sheetName)
{
    QString name = QFileInfo(path).completeBaseName();
    if (!sheetName.isEmpty())
        name += QLatin1Char('-') + sheetName;
    return QDir(outputDirectory).filePath(name + QLatin1Char('.') + extension);
}

QString csvOfValues()
{
    // The same with every text cell quoted (the seventh option), and not as shown: a number
    // cell stands unquoted, its value in the locale's standard format.
    return QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,"
                          "false,false,-1");
}

QString csvOfEverySheet()
{
    // Comma, double quote, UTF-8, from line 1; the ninth option writes the cells as shown (a
    // time in its own format, not the locale's), the twelfth option -1 every sheet.
    return QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,"
                          "false,false,-1");
}

QString pdfOfPages(const QString& pages)
{
    return QStringLiteral("pdf:calc_pdf_Export:{\"PageRange\":{\"type\":\"string\","
                          "\"value\":\"%1\"}}")
        .arg(pages);
}

QList<QStringList> readCsv(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    return parseCsv(QString::fromUtf8(file.readAll()));
}

QString pdfPageText(const QString& path, int page, QString* error)
{
    QByteArray output;
    const QString number = QString::number(page);
    if (!run(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), number, QStringLiteral("-l"), number, QStringLiteral("-layout"),
                HostProgram::hostPath(path), QStringLiteral("-") },
            &output, error))
        return QString();
    return QString::fromUtf8(output);
}

int pdfPageCount(const QString& path, QString* error)
{
    QByteArray output;
    if (!run(QStringLiteral("pdfinfo"), { HostProgram::hostPath(path) }, &output, error))
        return -1;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    *error = QStringLiteral("pdfinfo shows no page count for %1").arg(path);
    return -1;
}

QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool rowHasContent = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            rowHasContent = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
            rowHasContent = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size()
                && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            rowHasContent = false;
        } else {
            field.append(c);
            rowHasContent = true;
        }
    }
    if (rowHasContent) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

QList<QStringList> rowsOf(const QJsonArray& rows)
{
    QList<QStringList> out;
    out.reserve(rows.size());
    for (const QJsonValue& row : rows)
        out.append(stringsOf(row.toArray()));
    return out;
}

QStringList stringsOf(const QJsonArray& values)
{
    QStringList out;
    for (const QJsonValue& value : values)
        out.append(
            value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString());
    return out;
}

} // namespace ReferenceReaders
