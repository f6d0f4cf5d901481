// The attendance series' run on a database worker and connection of its own.
#include "logic/series/SeriesRun.h"

#include "data/StationError.h"
#include "logic/series/SeriesTable.h"
#include "logic/series/SeriesWorkbook.h"
#include "logic/session/CatalogueLoad.h"
#include "logic/signin/ManualSignIn.h"
#include "workbook/XlsWorkbook.h"

#include <algorithm>
#include <optional>

SeriesRun::SeriesRun(QObject* parent)
    : QObject(parent)
    , m_database(this)
{
}

int SeriesRun::deadlineFor(int meetings)
{
    constexpr int Base = 30'000;
    constexpr int PerMeeting = 1'000;
    constexpr int Longest = 300'000;
    return std::min(Longest, Base + PerMeeting * std::max(0, meetings));
}

QString SeriesRun::progressText(int done, int total)
{
    return QStringLiteral("正在统计 %1/%2 个会议…").arg(done).arg(total);
}

QString SeriesRun::failureText(const SeriesMeeting& meeting, const DatabaseFailure& failure)
{
    const QString what = QStringLiteral("无法统计会议“%1”（%2）：")
                             .arg(meeting.name.trimmed(),
                                 meeting.date.toString(QStringLiteral("yyyy-MM-dd"))
                                     + QLatin1Char(' ') + meeting.start.trimmed());
    if (ManualSignIn::causeOf(failure.text, failure.kind) == ManualSignIn::Cause::Permission)
        return what + QStringLiteral("当前登录没有读取数据表的权限，请数据库管理员授予读取权限（")
            + failure.text + QStringLiteral("）");
    return what + failure.text;
}

void SeriesRun::readRegister()
{
    m_database.request(
        [](Connection& c) {
            CatalogueLoad::Result loaded = CatalogueLoad::run(c);
            QStringList skipped = loaded.skipped;
            QList<SeriesMeeting> meetings
                = SeriesMeetings::fromCatalogue(loaded.catalogue, &skipped);
            return std::make_pair(meetings, skipped);
        },
        [this](const Reply<std::pair<QList<SeriesMeeting>, QStringList>>& reply) {
            if (!reply.ok()) {
                emit failed(QStringLiteral("无法读取会议列表：") + reply.failure().text);
                return;
            }
            emit registerRead(reply.value().first, reply.value().second);
        },
        { &m_lane });
}

void SeriesRun::start(const Plan& plan)
{
    if (plan.meetings.isEmpty())
        throw StationError(SeriesMeetings::nonePickedText());
    if (m_running)
        throw StationError(QStringLiteral("出勤统计正在进行，请等它完成"));
    m_plan = plan;
    m_running = true;
    m_read = std::make_shared<QList<SeriesAttendance>>();
    m_database.setDeadline(deadlineFor(int(plan.meetings.size())));
    emit progress(0, int(plan.meetings.size()));
    next();
}

void SeriesRun::next()
{
    const int done = int(m_read->size());
    if (done == m_plan.meetings.size()) {
        write();
        return;
    }
    const SeriesMeeting meeting = m_plan.meetings.at(done);
    m_database.request([meeting](Connection& c) { return SeriesAttendance::read(c, meeting); },
        [this, meeting](Reply<SeriesAttendance> reply) {
            if (!reply.ok()) {
                fail(reply.givenUp()
                        ? failureText(meeting, { reply.failure().kind, m_database.noAnswerText() })
                        : failureText(meeting, reply.failure()));
                return;
            }
            m_read->append(std::move(reply.value()));
            emit progress(int(m_read->size()), int(m_plan.meetings.size()));
            next();
        });
}

void SeriesRun::write()
{
    // The table and the file are made on the worker: thousands of people times the meetings
    // would hold the board's thread up.
    const Plan plan = m_plan;
    std::shared_ptr<QList<SeriesAttendance>> read = std::move(m_read);
    m_database.request(
        [plan, read](Connection&) {
            SeriesTable table(int(plan.meetings.size()));
            for (int m = 0; m < read->size(); ++m)
                table.add(m, read->at(m));
            read->clear();
            XlsWorkbook book;
            SeriesWorkbook::fill(book, plan.meetings, table.people(), plan.exportedAt);
            QString error;
            const std::optional<WorkbookExport::Saved> saved = WorkbookExport::saveWorkbook(
                book, SeriesMeetings::caption(plan.meetings), plan.folders, plan.fileName, &error);
            if (!saved)
                throw StationError(error);
            return *saved;
        },
        [this](const Reply<WorkbookExport::Saved>& reply) {
            if (!reply.ok()) {
                fail(reply.failure().text);
                return;
            }
            m_running = false;
            emit saved(reply.value());
        });
}

void SeriesRun::fail(const QString& text)
{
    m_running = false;
    if (m_read)
        m_database.freeLater([read = std::move(m_read)]() mutable { read.reset(); });
    emit failed(text);
}
