// Joins the person list window to the board: the count labels and the board's session.
#include "board/PersonListWiring.h"

#include "board/ListWindowPlacer.h"
#include "board/ListWindowWatch.h"
#include "board/Unit1.h"
#include "logic/people/PersonSearch.h"
#include "logic/report/ReportSnapshot.h"
#include "person_list/Unit2.h"
#include "widgets/ErrorReport.h"

#include <QLineEdit>
#include <QShortcut>

void PersonListWiring::attach(TForm1& board, TForm2& list)
{
    BoardSession& session = board.session();
    QObject::connect(
        &list, &TForm2::manualSignInRequested, &session, &BoardSession::requestManualSignIn);
    QObject::connect(
        &session, &BoardSession::manualSignInFinished, &list, &TForm2::manualSignInFinished);
    QObject::connect(&session, &BoardSession::tallyShown, &list,
        [&list](const BoardSession::Tally& tally) { list.setDepartments(tally.departments); });
    list.setWindowIcon(board.windowIcon());
    BoardState& state = session.state();
    QObject::connect(
        &board, &TForm1::listRequested, &list, [&list, &state, &session](BoardList shown) {
            // A login that may not read T_MJ_SJCJ cannot keep a person from being signed in
            // twice: the window says so as it opens, before the clerk signs anyone in.
            list.setSignInNotice(
                session.manualSignIn().cannotRead() ? ManualSignIn::cannotReadText() : QString());
            list.showList(&BoardLists::view(state, shown), shown);
        });
    // Another meeting's selection empties the tally's lists until its first tally: a held list
    // takes the emptied rows at once and the new meeting's rows with that tally (as 刷新 does,
    // without the previous meeting's marks), so the clerk never reads or signs in from the
    // previous meeting's list.
    QObject::connect(&session, &BoardSession::meetingSelected, &list, [&session, &list] {
        list.refreshRows();
        QObject::connect(&session, &BoardSession::tallyShown, &list, &TForm2::refreshRows,
            Qt::SingleShotConnection);
    });
    QObject::connect(&session, &BoardSession::meetingSelected, &list,
        [&list, &state](int, const MeetingHeader& header) {
            list.setMeeting(header.nameLine1 + header.nameLine2, header.date);
            list.setMeetingTimes(state.MeetingStart, state.SignInStart, state.SignInEnd);
        });
    // A search that finds nobody in the shown list looks in the others, then among the
    // employees through the board's worker, so the window never waits for the server.
    list.setBoardLists([&state](BoardList l) { return &BoardLists::view(state, l); });
    list.setEmployeeLookup([&session](const QString& text, ListSearch::Answer answer) {
        session.database().request(
            [text](Connection& c) { return PersonSearch::employees(c, text); },
            [answer](const Reply<QList<PersonSearch::Whereabouts>>& reply) {
                answer(reply.ok() ? reply.value() : QList<PersonSearch::Whereabouts>());
            });
    });
    QObject::connect(
        &list, &TForm2::listWanted, &list, [&list, &state](BoardList shown, const QString& gh) {
            list.showList(&BoardLists::view(state, shown), shown);
            list.EdSearch->setText(gh);
        });
    // The meeting's report is made from the board's last tally, from the list window's
    // "会议报告" and from Ctrl+P on the board, which stays a display without a button for it.
    list.setReportSource([&session] { return ReportSnapshot::obstacle(session); },
        [&session] { return ReportSnapshot::take(session); });
    auto* reportKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), &board);
    reportKey->setContext(Qt::WindowShortcut);
    QObject::connect(reportKey, &QShortcut::activated, &list,
        [&board, &list] { ErrorReport::guard(&board, [&list] { list.writeReport(); }); });
    new ListWindowWatch(board, list);
    auto* placer = new ListWindowPlacer(board, list,
        { [&list](double scale) { list.setTypeScale(scale); },
            [&list](int rows) { return list.sizeForRows(rows); },
            [&list] { return list.rowCount(); } });
    list.setPlacement([placer] { placer->place(); });
}
