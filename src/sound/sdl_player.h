#pragma once

#include "sound/cue_player.h"
#include "sound/wav_decoder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The real player: files decoded with libsndfile, converted once to the device's format with
// SDL's own conversion, kept, and played through one SDL audio device. Where no sound device can
// be opened it plays through SDL's "dummy" driver, so that synchronous sounds keep their length;
// SDL_AUDIODRIVER works as SDL documents it (its "disk" driver records what is played).
class SdlPlayer final : public CuePlayer {
public:
    SdlPlayer();
    ~SdlPlayer() override;
    SdlPlayer(const SdlPlayer &) = delete;
    SdlPlayer &operator=(const SdlPlayer &) = delete;

    void play(const std::string &path, PlayMode mode) override;
    // Decodes the files on a background thread, so that even their first play starts at once.
    void prepare(const std::vector<std::string> &paths) override;

    // The audio driver in use ("pulseaudio", "alsa", "dummy", "disk", ...), or "" without any.
    std::string driver() const { return m_driver; }
    int deviceRate() const { return m_rate; }
    int deviceChannels() const { return m_channels; }
    // From the last play call that started a sound to its first sample handed to the device.
    std::chrono::nanoseconds lastStartLatency() const { return std::chrono::nanoseconds(m_lastLatencyNs.load()); }

    // Runs on SDL's audio thread with the device locked: hands the device its next buffer.
    void fillFromCallback(std::uint8_t *stream, int length);

private:
    struct Pcm {
        std::vector<std::uint8_t> bytes; // in the device's format
        std::chrono::nanoseconds duration{};
    };
    using PcmPtr = std::shared_ptr<const Pcm>;
    struct CacheEntry {
        FileIdentity identity;
        PcmPtr pcm; // null: the file cannot be played
    };

    class DeviceConverter;
    bool openDevice();
    PcmPtr load(const std::string &path);
    PcmPtr toDeviceFormat(const DecodedSound &sound) const;
    void start(PcmPtr pcm, bool waitForEnd);

    std::uint32_t m_device = 0; // SDL_AudioDeviceID
    std::string m_driver;
    int m_rate = 44100;
    int m_channels = 2;
    std::uint16_t m_format = 0; // SDL_AudioFormat
    int m_bytesPerFrame = 4;
    std::uint8_t m_silence = 0;
    PcmPtr m_defaultTone;

    // The one voice; changed under the device lock, read by the audio callback.
    PcmPtr m_voice;
    std::size_t m_position = 0;
    std::uint64_t m_voiceId = 0;
    bool m_lastBufferQueued = false;
    std::chrono::steady_clock::time_point m_startedAt;
    std::atomic<std::int64_t> m_lastLatencyNs{0};

    // The callback tells the waiting thread which voice has been heard to its end.
    std::mutex m_endMutex;
    std::condition_variable m_endChanged;
    std::uint64_t m_endedId = 0;

    // Decoded files by path, checked against the file's identity before each use.
    std::mutex m_cacheMutex;
    std::condition_variable m_cacheChanged;
    std::map<std::string, CacheEntry> m_cache;
    std::set<std::string> m_loading;
    std::vector<std::thread> m_preloaders;
};
