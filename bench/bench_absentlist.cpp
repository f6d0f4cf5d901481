// Benchmark of the absentee list: thousands of lines paged by one ColumnListBox.
//
// Run from the build directory, e.g.
//   bin/bench_absentlist --benchmark_min_time=0.2
// The offscreen platform is chosen by the program itself, so no display is needed.
// BENCH_SAVE_IMAGE=/tmp/list.png saves the last rendered picture, to see what was painted.
#include "logic/people/FormatAbsentLine.h"
#include "logic/tally/AttendanceTally.h"
#include "widgets/ColumnListBox.h"
#include "widgets/StationFont.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QStringList>

#include <map>

namespace {

const QString Surnames
    = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭");
const QString GivenChars
    = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红建文");
const QStringList Departments
    = { QStringLiteral("办公室"), QStringLiteral("人事处"), QStringLiteral("财务处"),
          QStringLiteral("教务处"), QStringLiteral("科研处"), QStringLiteral("学生处"),
          QStringLiteral("后勤处"), QStringLiteral("图书馆"), QStringLiteral("信息中心"),
          QStringLiteral("保卫处"), QStringLiteral("国际交流处"), QStringLiteral("工会") };

// Absentee lines as the tally makes them: two- and three-character names (4 and 6 GBK bytes,
// the lengths that place the department), a few longer ones without it. The variant shifts the
// names so two lists of the same size differ.
QStringList absentLines(int count, int variant)
{
    QStringList lines;
    lines.reserve(count);
    const int s = int(Surnames.size());
    const int g = int(GivenChars.size());
    for (int i = 0; i < count; ++i) {
        const int k = i + variant * 7;
        QString name = QString(Surnames.at(k % s)) + GivenChars.at(k / s % g);
        if (k % 5)
            name += GivenChars.at(k / s / g % g);
        if (k % 50 == 7)
            name += QStringLiteral("·") + GivenChars.at(k % g);
        lines << FormatAbsentLine(
            name, Departments.at(k % Departments.size()), AttendanceTally::AbsentLineGap);
    }
    return lines;
}

const QStringList& cachedLines(int count, int variant)
{
    static std::map<std::pair<int, int>, QStringList> cache;
    QStringList& lines = cache[{ count, variant }];
    if (lines.isEmpty())
        lines = absentLines(count, variant);
    return lines;
}

// The list as the board shows it: 826 × 320, bold 16-pixel YaHei, 22-pixel lines.
struct ShownList
{
    ColumnListBox box;
    QImage image { 826, 320, QImage::Format_ARGB32_Premultiplied };

    ShownList()
    {
        box.setFont(StationFont::font(StationFont::Face::YaHei, 16, true));
        box.setItemHeight(22);
        box.resize(826, 320);
        box.show();
        QApplication::processEvents();
    }

    // The lines in, laid out at once and painted into the image.
    void showLines(const QStringList& lines)
    {
        box.setLines(lines);
        box.doItemsLayout();
        image.fill(Qt::white);
        box.render(&image);
    }
};

void BM_AbsentListShow(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QStringList& a = cachedLines(count, 0);
    const QStringList& b = cachedLines(count, 1);
    ShownList shown;
    shown.showLines(a);
    if (shown.box.lineCount() != count) {
        state.SkipWithError("the list does not hold every line");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        // Alternate between two lists, as one tally replaces the previous one.
        shown.showLines(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(shown.image.constBits());
    }
    if (!qEnvironmentVariableIsEmpty("BENCH_SAVE_IMAGE"))
        shown.image.save(qEnvironmentVariable("BENCH_SAVE_IMAGE"));
    state.counters["lines"] = shown.box.lineCount();
    state.counters["rows_per_column"] = shown.box.rowsPerColumn();
    state.counters["columns_per_page"] = shown.box.columnsPerPage();
    state.counters["pages"] = shown.box.pageCount();
}

// Only the model and the layout, without painting: what the list costs before it is drawn.
void BM_AbsentListSetLinesOnly(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QStringList& a = cachedLines(count, 0);
    const QStringList& b = cachedLines(count, 1);
    ShownList shown;
    bool flip = false;
    for (auto _ : state) {
        shown.box.setLines(flip ? a : b);
        shown.box.doItemsLayout();
        flip = !flip;
    }
    state.counters["lines"] = shown.box.lineCount();
}

// The same with the lines formatted inside the loop, as the tally formats them every time.
void BM_AbsentListFormatAndShow(benchmark::State& state)
{
    const int count = int(state.range(0));
    ShownList shown;
    int variant = 0;
    for (auto _ : state) {
        shown.showLines(absentLines(count, variant));
        variant ^= 1;
        benchmark::DoNotOptimize(shown.image.constBits());
    }
    state.counters["lines"] = shown.box.lineCount();
}

BENCHMARK(BM_AbsentListShow)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbsentListSetLinesOnly)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AbsentListFormatAndShow)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
