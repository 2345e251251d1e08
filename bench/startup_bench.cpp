// Start-up: from launching the program to its title window painted, and the memory it holds then.
// Each iteration launches this binary again as a child that starts the program exactly as main()
// does and reports when the title's first paint has happened. Run under Xvfb (DISPLAY set) to
// measure a real window system; without a display it uses the offscreen platform. The program's
// own seven sounds are written into a temporary folder first and played from there, so the figures
// hold the decoded sounds whether or not this machine has the sound folder.
#include "app/program.h"
#include "base/screen.h"
#include "sound/play_cue.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <time.h>

namespace {

std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Reports "<monotonic ns at the title's first paint> <resident kB> <processor ms>" and ends: the
// processor time of all the program's threads until then, which a busy machine stretches less
// than the wall time.
class TitlePainted : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("Form1") && !m_done) {
            m_done = true;
            const std::int64_t at = monotonicNs();
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::printf("%lld %ld %.2f\n", static_cast<long long>(at), residentKb(),
                        static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }

private:
    bool m_done = false;
};

// Shows every screen in turn, each painted, and reports the resident memory at the end.
int runVisitAllChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    sound::setSoundRoot(QString::fromLocal8Bit(argv[2]));
    Program program;
    ScreenSet &screens = program.screens();
    program.start();
    Screen *previous = nullptr;
    for (ScreenId id : allScreens()) {
        screens.arrive(id); // without the stop cue of a real move, which would only add waiting
        if (previous)
            previous->hide();
        previous = &screens.get(id);
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + 150;
        while (QDateTime::currentMSecsSinceEpoch() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    std::printf("%ld\n", residentKb());
    return 0;
}

int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    TitlePainted probe;
    app.installEventFilter(&probe);
    sound::setSoundRoot(QString::fromLocal8Bit(argv[2]));
    Program program;
    program.start();
    return QApplication::exec();
}

std::string g_self;
QString g_soundRoot;

// Writes the seven sounds under a fresh root; returns false if the tool failed.
bool writeSounds(const QTemporaryDir &root)
{
    const QString folder = root.filePath(QStringLiteral("QuorvelSetup/Quorvel教学软件"));
    if (!QDir().mkpath(folder))
        return false;
    QProcess tool;
    tool.start(QStringLiteral(QUORVEL_SOUNDS_TOOL), {folder});
    return tool.waitForFinished(120000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The mean is what Google Benchmark reports; on a shared machine the median says more.
void BM_StartToTitleShown(benchmark::State &state)
{
    double rssKb = 0;
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
    for (auto _ : state) {
        QProcess child;
        const std::int64_t launched = monotonicNs();
        child.start(QString::fromStdString(g_self), {QStringLiteral("--title-child"), g_soundRoot});
        if (!child.waitForFinished(20000)) {
            state.SkipWithError("the program did not show its title");
            return;
        }
        long long paintedAt = 0;
        long rss = 0;
        double cpu = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lld %ld %lf", &paintedAt, &rss, &cpu) != 3) {
            state.SkipWithError("no report from the program");
            return;
        }
        state.SetIterationTime(static_cast<double>(paintedAt - launched) / 1e9);
        wallMs.push_back(static_cast<double>(paintedAt - launched) / 1e6);
        cpuMs.push_back(cpu);
        rssKb = static_cast<double>(rss);
    }
    state.counters["resident_MB"] = rssKb / 1024.0;
    state.counters["median_ms"] = median(wallMs);
    state.counters["cpu_median_ms"] = median(cpuMs);
}
void BM_ResidentAfterEveryScreen(benchmark::State &state)
{
    long rss = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QString::fromStdString(g_self), {QStringLiteral("--visit-all-child"), g_soundRoot});
        if (!child.waitForFinished(120000) || std::sscanf(child.readAllStandardOutput().constData(), "%ld", &rss) != 1) {
            state.SkipWithError("the program did not report");
            return;
        }
    }
    state.counters["resident_MB"] = static_cast<double>(rss) / 1024.0;
}
BENCHMARK(BM_ResidentAfterEveryScreen)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK(BM_StartToTitleShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--title-child") == 0)
        return runChild(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--visit-all-child") == 0)
        return runVisitAllChild(argc, argv);
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_self = argv[0];
    QCoreApplication app(argc, argv);
    const QTemporaryDir soundRoot;
    if (!soundRoot.isValid() || !writeSounds(soundRoot)) {
        std::fprintf(stderr, "cannot write the sounds\n");
        return 1;
    }
    g_soundRoot = soundRoot.path();
    // The children's learner history in a folder of the run's own, never the real home; the
    // program opens it once the title has been painted.
    const QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
