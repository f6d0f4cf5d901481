// The list window's meeting report: the replace question, the worker that writes both files, the
// status line and the print.
#include "person_list/ReportRun.h"

#include "data/StationError.h"
#include "person_list/ListExport.h"
#include "person_list/ReportPages.h"
#include "person_list/ShowInFolder.h"
#include "person_list/SignInStatusLine.h"
#include "widgets/MessageBox.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>

ReportRun::ReportRun(QWidget* window, SignInStatusLine* status, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_status(status)
{
}

ReportRun::~ReportRun()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

ReportRun::Outcome ReportRun::write(const ReportInput& input,
    const WorkbookExport::Folders& folders, const QString& stem, const QDateTime& writtenAt)
{
    Outcome outcome;
    auto report = std::make_shared<const MeetingReport>(input);
    outcome.report = report;
    const QByteArray pdf = ReportPages::pdf(*report);
    if (pdf.isEmpty()) {
        outcome.error = QStringLiteral("无法生成会议报告：PDF 未能画出");
        return outcome;
    }
    outcome.written = ReportFiles::write(
        *report, pdf, folders, stem, writtenAt, &outcome.where, &outcome.error);
    return outcome;
}

bool ReportRun::start(const ReportInput& input, const QString& programFolder)
{
    if (m_worker)
        return false;
    QString stem = MeetingReport::fileStem(input.meetingNo, input.meetingStart);
    const QString pdf = ReportFiles::pdfFile(programFolder, stem);
    const QString xls = ReportFiles::xlsFile(programFolder, stem);
    if (QFileInfo(pdf).isFile() || QFileInfo(xls).isFile()) {
        const QString beside = ReportFiles::freeStem(programFolder, stem);
        const ListExport::Replace answer = ListExport::askReplace(m_window, title(),
            QFileInfo(pdf).isFile() ? pdf : xls, ReportFiles::pdfFile(programFolder, beside));
        if (answer == ListExport::Replace::Cancel)
            return false;
        if (answer == ListExport::Replace::Beside)
            stem = beside;
    }
    const WorkbookExport::Folders folders { programFolder,
        WorkbookExport::documentsFallbackFolder() };
    const QDateTime writtenAt = QDateTime::currentDateTime();
    auto outcome = std::make_shared<Outcome>();
    m_outcome = outcome;
    // The worker has its own copy of the data: the board goes on meanwhile.
    m_worker = QThread::create([input, folders, stem, writtenAt, outcome] {
        *outcome = write(input, folders, stem, writtenAt);
    });
    connect(m_worker, &QThread::finished, this, &ReportRun::workerDone);
    say(runningText());
    m_worker->start();
    return true;
}

void ReportRun::workerDone()
{
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    const std::shared_ptr<Outcome> outcome = std::move(m_outcome);
    if (!outcome->written) {
        say(outcome->error);
        emit finished(false, outcome->error);
        MessageBox::critical(m_window, title(), outcome->error);
        return;
    }
    m_last = outcome->report;
    m_written = outcome->where;
    const QString text = ReportFiles::writtenText(m_written);
    say(text);
    emit finished(true, text);
    if (m_asks)
        afterWriting();
}

void ReportRun::afterWriting()
{
    const QMessageBox::StandardButton answer = MessageBox::information(m_window,
        QStringLiteral("提示信息"), ReportFiles::writtenText(m_written),
        QMessageBox::Ok | QMessageBox::Open | QMessageBox::Yes, QMessageBox::Ok,
        { { QMessageBox::Open, WorkbookExport::openFolderText() },
            { QMessageBox::Yes, QStringLiteral("打印") } });
    if (answer == QMessageBox::Open && !ShowInFolder::show(m_written.pdf.fileName)) {
        MessageBox::information(m_window, QStringLiteral("提示信息"),
            ShowInFolder::failureText(m_written.pdf.fileName));
    } else if (answer == QMessageBox::Yes) {
        try {
            print();
        } catch (const StationError& e) {
            MessageBox::critical(m_window, title(), e.message());
        }
    }
}

int ReportRun::print(QPrinter* printer)
{
    if (!m_last)
        throw StationError(QStringLiteral("还没有生成会议报告，无法打印"));
    std::unique_ptr<QPrinter> chosen;
    if (!printer) {
        chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
        chosen->setPageSize(QPageSize(QPageSize::A4));
        chosen->setDocName(MeetingReport::title());
        QPrintDialog dialog(chosen.get(), m_window);
        dialog.setWindowTitle(QStringLiteral("打印会议报告"));
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        printer = chosen.get();
    }
    const int pages = ReportPages::paint(*m_last, *printer);
    if (pages < 0)
        throw StationError(QStringLiteral("无法打开打印机“%1”").arg(printer->printerName()));
    return pages;
}

void ReportRun::say(const QString& text)
{
    if (m_status)
        m_status->setReportText(text);
}
