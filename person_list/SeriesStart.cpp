// The list window's "出勤统计": register, dialog, replace question, run and its progress line.
#include "person_list/SeriesStart.h"

#include "data/StationError.h"
#include "person_list/ListExport.h"
#include "person_list/SeriesDialog.h"
#include "widgets/ErrorReport.h"
#include "widgets/MessageBox.h"

#include <QCoreApplication>
#include <QLabel>

SeriesStart::SeriesStart(QWidget* window, QLabel* line)
    : QObject(window)
    , m_window(window)
    , m_line(line)
    , m_run(new SeriesRun(this))
    , m_programFolder(QCoreApplication::applicationDirPath() + QLatin1Char('/'))
{
    m_line->hide();
    connect(m_run, &SeriesRun::registerRead, this, &SeriesStart::registerRead);
    connect(m_run, &SeriesRun::progress, this,
        [this](int done, int total) { showLine(SeriesRun::progressText(done, total)); });
    connect(m_run, &SeriesRun::saved, this, [this](const WorkbookExport::Saved& where) {
        showLine(QString());
        emit ended(true);
        ListExport::tellSaved(m_window, where);
    });
    connect(m_run, &SeriesRun::failed, this, [this](const QString& text) {
        showLine(QString());
        emit ended(false);
        ErrorReport::show(m_window, text);
    });
}

void SeriesStart::begin()
{
    if (m_run->running())
        throw StationError(QStringLiteral("出勤统计正在进行，请等它完成"));
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    showLine(SeriesRun::readingRegisterText());
    m_run->readRegister();
}

void SeriesStart::registerRead(const QList<SeriesMeeting>& meetings, const QStringList& skipped)
{
    Q_UNUSED(skipped); // the board names the rows it cannot select
    showLine(QString());
    if (meetings.isEmpty()) {
        MessageBox::information(m_window, title(), QStringLiteral("会议列表中没有可以统计的会议"));
        return;
    }
    m_dialog = new SeriesDialog(meetings, m_window);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QDialog::accepted, this,
        [this] { ErrorReport::guard(m_window, [this] { picked(); }); });
    m_dialog->open();
}

void SeriesStart::picked()
{
    SeriesRun::Plan plan;
    plan.meetings = m_dialog ? m_dialog->picked() : QList<SeriesMeeting>();
    if (plan.meetings.isEmpty())
        throw StationError(SeriesMeetings::nonePickedText());
    plan.folders = { m_programFolder, WorkbookExport::documentsFallbackFolder() };
    plan.exportedAt = QDateTime::currentDateTime();
    const QString target
        = WorkbookExport::targetFile(m_programFolder, SeriesMeetings::caption(plan.meetings));
    if (!ListExport::askReplace(m_window, target, &plan.fileName, title()))
        return;
    m_run->start(plan);
}

void SeriesStart::showLine(const QString& text)
{
    m_line->setText(text);
    m_line->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        m_line->raise();
}
