// Joins the person list window to the board: the count labels and the board's session.
#include "board/PersonListWiring.h"

#include "board/ListWindowWatch.h"
#include "board/Unit1.h"
#include "person_list/Unit2.h"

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
    // Another meeting's lists replace this one's in the tally that follows its selection at
    // once: a held list takes those rows then (as 刷新 does, without the previous meeting's
    // marks), so the clerk never reads or signs in from the previous meeting's list.
    QObject::connect(&session, &BoardSession::meetingSelected, &list, [&session, &list] {
        QObject::connect(&session, &BoardSession::tallyShown, &list, &TForm2::refreshRows,
            Qt::SingleShotConnection);
    });
    QObject::connect(&session, &BoardSession::meetingSelected, &list,
        [&list, &state](int, const MeetingHeader& header) {
            list.setMeeting(header.nameLine1 + header.nameLine2, header.date);
            list.setMeetingTimes(state.MeetingStart, state.SignInStart, state.SignInEnd);
        });
    new ListWindowWatch(board, list);
}
