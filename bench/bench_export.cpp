// Benchmarks of the person list export: the whole export (sort, rows, workbook, file) of 10,000
// and 100,000 people, and its parts at 100,000: the walk order, the rows, the workbook stream.
#include "data/RowSet.h"
#include "data/RowTable.h"
#include "logic/export/WorkbookExport.h"
#include "logic/tally/AttendanceTally.h"
#include "workbook/XlsWorkbook.h"

#include <QBuffer>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// people people spread over departments departments, arriving in a fixed shuffled order.
void fillPeople(RowSet& set, int people, int departments)
{
    std::vector<int> order(people);
    std::iota(order.begin(), order.end(), 0);
    QRandomGenerator random(20240101);
    std::shuffle(order.begin(), order.end(), random);
    set.createInMemory(AttendanceTally::personFields());
    for (int i : order) {
        set.appendValues(
            { QStringLiteral("人员%1").arg(i), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                QStringLiteral("第%1部门").arg(i % departments + 1) });
    }
}

const QStringList Columns { QStringLiteral("GH"), QStringLiteral("Name"), QStringLiteral("BMMC") };
const QString Caption = QStringLiteral("会议签到数据-已到人数");

void BM_ExportPeople(benchmark::State& state)
{
    const int people = int(state.range(0));
    RowSet set;
    fillPeople(set, people, 12);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The list window's export thread works on a copy of the list's table.
    RowTable table = set.table();
    for (auto _ : state) {
        QString error;
        if (!WorkbookExport::run(table, Columns, Caption, { dir.path(), {} }, {}, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * people);
}

// A set sorted as the export sorts it.
void fillSorted(RowSet& set, int people)
{
    fillPeople(set, people, 12);
    set.sort(QStringLiteral("BMMC;GH"));
    set.first();
}

void BM_WalkOrder(benchmark::State& state)
{
    RowSet set;
    fillSorted(set, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkbookExport::walkOrder(set));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SheetRows(benchmark::State& state)
{
    RowSet set;
    fillSorted(set, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkbookExport::sheetRows(set, Columns, Caption));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Filling the workbook and writing it into memory: the sheets, the string table, the records.
void BM_WorkbookStream(benchmark::State& state)
{
    RowSet set;
    fillSorted(set, int(state.range(0)));
    const QList<QStringList> rows = WorkbookExport::sheetRows(set, Columns, Caption);
    for (auto _ : state) {
        XlsWorkbook book;
        WorkbookExport::fillWorkbook(book, rows, Caption);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!book.write(&buffer)) {
            state.SkipWithError(book.errorString().toStdString().c_str());
            return;
        }
        state.counters["bytes"] = double(buffer.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ExportPeople)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkOrder)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetRows)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkbookStream)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
