// The printed case book: writing it whole in the program's process, and the whole command
// `quorvel --print-casebook FILE.pdf` from its start to its end, with the file's size; one case's
// pages, as Ctrl+P on its screen paints them once the print dialog is accepted; and a worksheet of
// twelve strips, in the process and as `quorvel --print-worksheet FILE.pdf --seed S`.
#include "print/case_book.h"
#include "print/worksheet.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDate>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>

namespace {

void BM_WriteCaseBook(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.pdf"));
    QString reason;
    for (auto _ : state) {
        if (!writeCaseBook(path, QDate(2024, 1, 1), &reason)) {
            state.SkipWithError(qPrintable(reason));
            return;
        }
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriteCaseBook)->Unit(benchmark::kMillisecond)->Iterations(5);

// Case 2, whose three pages are the most any case takes.
void BM_PaintOneCase(benchmark::State &state)
{
    for (auto _ : state) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        if (!paintCasePages(writer, 2)) {
            state.SkipWithError("the writer could not be painted on");
            return;
        }
    }
}
BENCHMARK(BM_PaintOneCase)->Unit(benchmark::kMillisecond)->Iterations(10);

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The command as a user runs it: the program starts, writes the book and ends. The manual time
// is the wall time; cpu_ms the child's own processor time.
void timeCommand(benchmark::State &state, const QString &path, const QStringList &arguments)
{
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = childCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        QProcess program;
        program.start(QStringLiteral(QUORVEL_BINARY), arguments);
        if (!program.waitForFinished(60000) || program.exitCode() != 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu += childCpuSeconds() - cpuBefore;
    }
    state.counters["cpu_ms"] = cpu * 1000 / static_cast<double>(state.iterations());
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

void BM_PrintCasebookCommand(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.pdf"));
    timeCommand(state, path, {QStringLiteral("--print-casebook"), path});
}
BENCHMARK(BM_PrintCasebookCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A worksheet of the default twelve strips over all the rhythms, from a fixed seed: drawing the
// strips, building them, their reasons, and the seven pages.
void BM_WriteWorksheet(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    QString reason;
    for (auto _ : state) {
        if (!writeWorksheet(path, {20240611, 12, {}}, &reason)) {
            state.SkipWithError(qPrintable(reason));
            return;
        }
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriteWorksheet)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PrintWorksheetCommand(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    timeCommand(state, path, {QStringLiteral("--print-worksheet"), path, QStringLiteral("--seed"), QStringLiteral("20240611")});
}
BENCHMARK(BM_PrintWorksheetCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
