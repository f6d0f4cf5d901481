// The list window's meeting report: the replace question, both files written off the GUI thread
// while the board goes on, the status line's words, and the print of the same pages.
#pragma once

#include "logic/report/MeetingReport.h"
#include "logic/report/ReportFiles.h"

#include <QObject>
#include <QString>

#include <memory>

class QPrinter;
class QThread;
class QWidget;
class SignInStatusLine;

class ReportRun : public QObject
{
    Q_OBJECT

public:
    // window: the parent of the questions and boxes (none: they have no parent); status: the
    // line that says what the report does (none: nothing is said there).
    ReportRun(QWidget* window, SignInStatusLine* status, QObject* parent = nullptr);
    ~ReportRun() override;

    static QString title() { return QStringLiteral("会议报告"); }
    static QString runningText() { return QStringLiteral("正在生成会议报告…"); }

    // Writes the report of input as "会议签到报告-<no>-<date>-<start>.pdf" and ".xls" into
    // programFolder (else the exports' fall-back): asks first when either file is there
    // (替换, 另存为新文件, 取消), then builds and writes both on a worker thread of their own
    // from this copy of the data; finished() follows. False when cancelled, or while a report
    // is still being written.
    bool start(const ReportInput& input, const QString& programFolder);
    bool running() const { return m_worker != nullptr; }

    // With a report written: when finished, a box says where its files went, with 打开文件夹
    // and 打印 beside 确定 (setAsksAfterWriting(false): no box, the status line alone).
    void setAsksAfterWriting(bool asks) { m_asks = asks; }

    // Prints the last report written onto a printer chosen in QPrintDialog, or onto printer as
    // it is set up (no dialog), on this (the GUI) thread by the pages' own painting. The
    // number of pages printed; 0 when the dialog was cancelled. Raises a StationError when no
    // report was written yet or the printer cannot be opened.
    int print(QPrinter* printer = nullptr);

    const MeetingReport* lastReport() const { return m_last.get(); }
    const ReportFiles::Written& lastWritten() const { return m_written; }

    // What the worker does, on any thread: the report, its PDF and workbook, written.
    struct Outcome
    {
        std::shared_ptr<const MeetingReport> report;
        bool written = false;
        ReportFiles::Written where;
        QString error;
    };
    static Outcome write(const ReportInput& input, const WorkbookExport::Folders& folders,
        const QString& stem, const QDateTime& writtenAt);

signals:
    // The report was written (text: where its files are) or not (text: why).
    void finished(bool written, const QString& text);

private:
    void workerDone();
    void afterWriting();
    void say(const QString& text);

    QWidget* m_window = nullptr;
    SignInStatusLine* m_status = nullptr;
    bool m_asks = true;
    QThread* m_worker = nullptr;
    std::shared_ptr<Outcome> m_outcome;
    std::shared_ptr<const MeetingReport> m_last;
    ReportFiles::Written m_written;
};
