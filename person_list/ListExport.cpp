// The list window's export: the replace question, the export thread behind a progress box.
#include "person_list/ListExport.h"

#include "data/StationError.h"
#include "logic/export/WorkbookExport.h"
#include "person_list/ShowInFolder.h"
#include "widgets/MessageBox.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace ListExport {

namespace {

QString title()
{
    return QStringLiteral("导出数据");
}

// What the worker thread leaves for the window; walked counts the rows written so far.
struct Outcome
{
    bool saved = false;
    WorkbookExport::Saved where;
    QString error;
    std::atomic<int> walked { 0 };
};

// Runs the worker to its end. Both windows keep painting and answering while it runs; this
// one waits behind the progress box, which shows the rows written.
void waitBehindProgress(QWidget* window, QThread* worker, const Outcome& outcome, int total)
{
    QProgressDialog progress(window);
    progress.setWindowTitle(title());
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setRange(0, std::max(1, total));
    progress.setMinimumDuration(300);
    progress.setLabelText(QStringLiteral("正在导出：0 / %1 行").arg(total));
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &progress, [&progress, &outcome, total] {
        const int rows = std::min(outcome.walked.load(), total);
        progress.setValue(rows);
        progress.setLabelText(QStringLiteral("正在导出：%1 / %2 行").arg(rows).arg(total));
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    poll.start();
    worker->start();
    loop.exec();
    worker->wait();
    poll.stop();
    progress.reset();
}

} // namespace

Replace askReplace(
    QWidget* window, const QString& title, const QString& target, const QString& beside)
{
    const QMessageBox::StandardButton answer = MessageBox::question(window, title,
        QStringLiteral("文件“%1”已存在。\n替换它，还是另存为新文件“%2”？")
            .arg(QDir::toNativeSeparators(target), QFileInfo(beside).fileName()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
        { { QMessageBox::Yes, QStringLiteral("替换") },
            { QMessageBox::No, QStringLiteral("另存为新文件") } });
    return answer == QMessageBox::Yes ? Replace::Replace
        : answer == QMessageBox::No   ? Replace::Beside
                                      : Replace::Cancel;
}

// A file of an earlier export is replaced only when the operator says so. False: cancelled;
// a file name in *fileName: saved beside the earlier one.
bool askReplace(QWidget* window, const QString& target, QString* fileName, const QString& title)
{
    if (!QFileInfo(target).isFile())
        return true;
    const QString beside = WorkbookExport::freeFileName(target);
    const Replace answer = askReplace(window, title, target, beside);
    if (answer == Replace::Beside)
        *fileName = QFileInfo(beside).fileName();
    return answer != Replace::Cancel;
}

// Where the file went, with "打开文件夹" beside "确定".
void tellSaved(QWidget* window, const WorkbookExport::Saved& where)
{
    const QMessageBox::StandardButton answer
        = MessageBox::information(window, QStringLiteral("提示信息"),
            WorkbookExport::savedMessage(where), QMessageBox::Ok | QMessageBox::Open,
            QMessageBox::Ok, { { QMessageBox::Open, WorkbookExport::openFolderText() } });
    if (answer == QMessageBox::Open && !ShowInFolder::show(where.fileName)) {
        MessageBox::information(
            window, QStringLiteral("提示信息"), ShowInFolder::failureText(where.fileName));
    }
}

void run(QWidget* window, const Request& request)
{
    // The worker thread sorts and walks a table of its own.
    auto snapshot = std::make_shared<RowTable>(request.rows);
    const int total = snapshot->isOpen() ? snapshot->recordCount() : 0;
    const QString caption = request.caption;
    const QStringList columns = request.columns;
    const WorkbookExport::Folders folders { request.programFolder,
        WorkbookExport::documentsFallbackFolder() };
    WorkbookExport::Options options {
        { request.meetingName, request.meetingDate, QDateTime::currentDateTime() }, QString()
    };
    if (!askReplace(window, WorkbookExport::targetFile(request.programFolder, caption),
            &options.fileName, title()))
        return;

    auto outcome = std::make_shared<Outcome>();
    std::unique_ptr<QThread> worker(
        QThread::create([snapshot, columns, caption, folders, options, outcome] {
            outcome->saved = WorkbookExport::run(
                *snapshot, columns, caption, folders,
                [outcome](const WorkbookExport::Saved& s) { outcome->where = s; }, &outcome->error,
                [outcome](int rows) { outcome->walked.store(rows); }, options);
        }));
    waitBehindProgress(window, worker.get(), *outcome, total);
    worker.reset();

    if (!outcome->saved) {
        throw StationError(
            outcome->error.isEmpty() ? QStringLiteral("导出数据失败") : outcome->error);
    }
    tellSaved(window, outcome->where);
}

} // namespace ListExport
