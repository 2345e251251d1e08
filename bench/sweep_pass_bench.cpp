// One pass of the title's monitor sweep as the program runs it: the 10 ms ticks with the erase bar
// repainted, and a synchronous beep (the program's own 1.wav) at every beat mark, through the real
// player on whatever driver SDL opens (the dummy driver on a machine without sound). Reports the
// time of a pass and what each beep held the program for.
#include "app/program.h"
#include "sound/cue_player.h"
#include "sound/play_cue.h"
#include "title/title_screen.h"

#include "synth.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <chrono>

namespace {

// Forwards to the real player and times what every synchronous cue held the program for.
class TimingPlayer final : public CuePlayer {
public:
    explicit TimingPlayer(CuePlayer &real) : m_real(real) {}
    void play(const std::string &path, PlayMode mode) override
    {
        QElapsedTimer t;
        t.start();
        m_real.play(path, mode);
        if (mode != PlayMode::Async) {
            ++blocking;
            heldNs += t.nsecsElapsed();
        }
    }
    int blocking = 0;
    qint64 heldNs = 0;

private:
    CuePlayer &m_real;
};

bool writeBeep(const QString &folder)
{
    const quorvel::synth::Sound beep = quorvel::synth::beatBeep();
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = quorvel::synth::kSampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(folder + QStringLiteral("/1.wav")).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const auto &samples = beep.channels.front();
    sf_write_double(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return true;
}

void BM_TitleSweepPass(benchmark::State &state)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("QuorvelSetup/Quorvel教学软件"));
    if (!QDir().mkpath(folder) || !writeBeep(folder)) {
        state.SkipWithError("cannot write the beep");
        return;
    }
    sound::setSoundRoot(root.path());
    Program program;
    TimingPlayer timing(program.player());
    sound::setPlayer(&timing);
    program.screens().arrive(ScreenId::title());
    const auto &title = dynamic_cast<const TitleScreen &>(program.screens().get(ScreenId::title()));

    // Runs the event loop until the erase bar starts again from the left.
    auto untilTheBarWraps = [&] {
        int last = title.sweep().barLeft();
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const int now = title.sweep().barLeft();
            if (now < last)
                return;
            last = now;
        }
    };
    untilTheBarWraps(); // the cover's pass, then the bar's first
    untilTheBarWraps();
    int passes = 0;
    timing.blocking = 0;
    timing.heldNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        untilTheBarWraps();
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        ++passes;
    }
    state.counters["beeps_per_pass"] = static_cast<double>(timing.blocking) / passes;
    state.counters["hold_ms"] = timing.blocking ? static_cast<double>(timing.heldNs) / timing.blocking / 1e6 : 0.0;
    state.counters["buffer_ms"] = static_cast<double>(program.player().deviceBuffer().count()) / 1e6;
    state.SetLabel(program.player().driver());
    sound::setPlayer(nullptr);
    sound::setSoundRoot(QStringLiteral("/"));
}
BENCHMARK(BM_TitleSweepPass)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
