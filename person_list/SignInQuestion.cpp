// The one question before a manual sign-in from the list window, and the checks before it.
#include "person_list/SignInQuestion.h"

#include "data/StationError.h"
#include "widgets/MessageBox.h"

namespace SignInQuestion {

QList<SignInBatch::Person> ask(QWidget* window, const RowSet& set, const QList<int>& rows,
    bool searchMissed, const SignInBatch& batch, bool outsideWindow)
{
    // Nobody selected (a search that found nobody selects nobody): the row before is not taken.
    if (rows.isEmpty()) {
        throw StationError(searchMissed
                ? QStringLiteral("没有选中人员：查找没有找到这个人，请先在列表中选中要签到的人")
                : QStringLiteral("没有选中人员：请先在列表中选中要签到的人"));
    }
    const QList<SignInBatch::Person> selected = SignInBatch::fromRows(set, rows);
    // A swipe without an employee number would land in the shared database as nobody's.
    const int blank = SignInBatch::withoutNumber(selected);
    if (blank > 0) {
        throw StationError(selected.size() == 1
                ? QStringLiteral("这一行没有工号，不能手动签到：请先在“工号”一栏填写工号")
                : QStringLiteral("选中的人中有 %1 行没有工号，不能手动签到：请先在“工号”一栏填写"
                                 "工号，或不选这些行")
                      .arg(blank));
    }
    const QList<SignInBatch::Person> people = SignInBatch::distinct(selected);
    if (MessageBox::question(window, QStringLiteral("提示信息"),
            SignInBatch::question(people, batch.unknownAmong(people), outsideWindow),
            QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return {};
    return people;
}

} // namespace SignInQuestion
