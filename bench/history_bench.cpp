// The learner history on a real SQLite file: what keeping one answer adds to OK (and one practice
// answer with its card to practice's answer), opening the record (reading its three views and
// drawing them) over 100 000 answers, the file's size for 10 000 answers, and opening a file of
// 100 000 answers at start-up.
#include "base/navigator.h"
#include "history/practice_schedule.h"
#include "history/sample_history.h"
#include "record/record_screen.h"
#include "store/history_store.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

// A file holding `runs` made-up quizzes (25 answers each), made once per size and kept for the run.
const QString &filledHistory(int runs)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    static std::map<int, QString> files;
    if (!files.contains(runs)) {
        auto folder = std::make_unique<QTemporaryDir>();
        const QString file = folder->filePath(QStringLiteral("history.sqlite"));
        {
            HistoryStore store(file);
            const SampleHistory sample = makeSampleHistory(runs, 5);
            for (const RunRecord &run : sample.runs)
                store.addRun(run);
            store.addAnswers(sample.answers);
        }
        folders[runs] = std::move(folder);
        files[runs] = file;
    }
    return files[runs];
}

// One answer kept, as OK keeps it: its own transaction, on the disk before the answer's sound.
void BM_KeepOneAnswer(benchmark::State &state)
{
    QTemporaryDir folder;
    HistoryStore store(folder.filePath(QStringLiteral("history.sqlite")));
    int ordinal = 0;
    for (auto _ : state) {
        ordinal = ordinal % 25 + 1;
        store.quizAnswered({ordinal, 7, 2, 3, 1500});
        if (ordinal == 25)
            store.quizEnded(20, 25);
    }
    state.counters["kept"] = static_cast<double>(store.allAnswers().size());
}
BENCHMARK(BM_KeepOneAnswer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One practice answer kept with its rhythm's card, as the practice screen keeps it: the schedule
// told, then the answer and the card in one transaction.
void BM_KeepOnePracticeAnswer(benchmark::State &state)
{
    QTemporaryDir folder;
    HistoryStore store(folder.filePath(QStringLiteral("history.sqlite")));
    const Moment start = momentNow();
    PracticeSchedule schedule(store.practiceCards(), start, 1);
    const std::string session = randomUuid();
    std::uint64_t n = 0;
    for (auto _ : state) {
        const ecg::Rhythm shown = schedule.next();
        const bool right = ++n % 3 != 0;
        const Moment now = momentNow();
        store.practiceAnswered({randomUuid(), session, shown, shown, n, false, right, 2500, now},
                               schedule.answered(shown, right, now));
    }
    state.counters["kept"] = static_cast<double>(store.practiceAnswers().size());
}
BENCHMARK(BM_KeepOnePracticeAnswer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "学习记录" opened over 100 000 answers: the three views read from the file and the screen drawn.
void BM_OpenRecordOver100000Answers(benchmark::State &state)
{
    HistoryStore store(filledHistory(4000));
    StillNavigator navigator;
    RecordScreen record(navigator);
    record.setHistory(&store);
    record.runLoad();
    QPixmap pixmap(record.size());
    for (auto _ : state) {
        record.runActivate();
        record.render(&pixmap);
        benchmark::DoNotOptimize(pixmap);
    }
}
BENCHMARK(BM_OpenRecordOver100000Answers)->Unit(benchmark::kMillisecond);

// The store opened as the program opens it after the title's first paint: the check of every
// page, the version, the pragmas.
void BM_OpenStoreOf100000Answers(benchmark::State &state)
{
    const QString &file = filledHistory(4000);
    for (auto _ : state) {
        HistoryStore store(file);
        benchmark::DoNotOptimize(&store);
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
}
BENCHMARK(BM_OpenStoreOf100000Answers)->Unit(benchmark::kMillisecond);

// The file's size for 10 000 answers (400 quizzes), as a counter.
void BM_FileSizeFor10000Answers(benchmark::State &state)
{
    const QString &file = filledHistory(400);
    for (auto _ : state) {
        HistoryStore store(file);
        benchmark::DoNotOptimize(store.caseTallies());
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
}
BENCHMARK(BM_FileSizeFor10000Answers)->Unit(benchmark::kMillisecond);

} // namespace
