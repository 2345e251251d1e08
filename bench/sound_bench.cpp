// playCue to the device: the time from the play call to the first sample of the sound handed to
// the audio device, through the real player on whatever driver SDL opens (SDL_AUDIODRIVER=dummy
// on a machine without sound).
#include "sound/sdl_player.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

std::string writeBeep()
{
    const std::string path = (std::filesystem::temp_directory_path() / "quorvel-bench-beep.wav").string();
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 44100;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    std::vector<short> samples(4410, 8000);
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return path;
}

void BM_PlayCueToDevice(benchmark::State &state)
{
    const std::string beep = writeBeep();
    SdlPlayer player;
    player.prepare({beep});
    player.play(beep, PlayMode::Sync); // decoded and kept from here on
    for (auto _ : state) {
        const auto before = player.lastStartLatency();
        player.play(beep, PlayMode::Async);
        // Wait for the device to take the first buffer of this sound.
        while (player.lastStartLatency() == before)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(player.lastStartLatency()).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    state.SetLabel(player.driver());
    std::filesystem::remove(beep);
}
BENCHMARK(BM_PlayCueToDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PlayCueCall(benchmark::State &state)
{
    const std::string beep = writeBeep();
    SdlPlayer player;
    player.play(beep, PlayMode::Sync);
    for (auto _ : state)
        player.play(beep, PlayMode::Async);
    std::filesystem::remove(beep);
}
BENCHMARK(BM_PlayCueCall)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
