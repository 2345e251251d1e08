#pragma once

#include "sound/cue_player.h"
#include "sound/device_format.h"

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
// SDL's own conversion (device_format.h), kept, and played through one SDL audio device. Where no
// sound device can be opened it plays through SDL's "dummy" driver, so that synchronous sounds keep
// their length; SDL_AUDIODRIVER works as SDL documents it (its "disk" driver records what is played).
class SdlPlayer final : public CuePlayer {
public:
    SdlPlayer();
    ~SdlPlayer() override;
    SdlPlayer(const SdlPlayer &) = delete;
    SdlPlayer &operator=(const SdlPlayer &) = delete;

    // A synchronous play returns once the device has played the sound's last sample.
    void play(const std::string &path, PlayMode mode) override;
    // Decodes the files on a background thread, so that even their first play starts at once.
    void prepare(const std::vector<std::string> &paths) override;

    // The audio driver in use ("pulseaudio", "alsa", "dummy", "disk", ...), or "" without any.
    std::string driver() const { return m_driver; }
    int deviceRate() const { return m_format.rate; }
    int deviceChannels() const { return m_format.channels; }
    // The length of the device's buffer: what the device holds before a sample handed to it is heard.
    std::chrono::nanoseconds deviceBuffer() const { return m_deviceBuffer; }
    // From the last play call that started a sound to its first sample handed to the device.
    std::chrono::nanoseconds lastStartLatency() const { return std::chrono::nanoseconds(m_lastLatencyNs.load()); }

    // Runs on SDL's audio thread with the device locked: hands the device its next buffer.
    void fillFromCallback(std::uint8_t *stream, int length);

private:
    using Clock = std::chrono::steady_clock;
    struct CacheEntry {
        FileIdentity identity;
        DeviceSoundPtr sound; // null: the file cannot be played
    };

    bool openDevice();
    DeviceSoundPtr load(const std::string &path);
    void start(DeviceSoundPtr sound, bool waitForEnd);

    std::uint32_t m_device = 0; // SDL_AudioDeviceID
    std::string m_driver;
    DeviceFormat m_format;
    std::chrono::nanoseconds m_deviceBuffer{};
    std::uint8_t m_silence = 0;
    DeviceSoundPtr m_defaultTone;

    // The one voice; changed under the device lock, read by the audio callback.
    DeviceSoundPtr m_voice;
    std::size_t m_position = 0;
    std::uint64_t m_voiceId = 0;
    Clock::time_point m_startedAt;
    Clock::time_point m_firstHandedAt; // the callback that handed the device the voice's first bytes
    std::atomic<std::int64_t> m_lastLatencyNs{0};

    // The callback tells the waiting thread when the voice it has handed over whole will have been
    // heard to its end.
    std::mutex m_endMutex;
    std::condition_variable m_endChanged;
    std::uint64_t m_handedOverId = 0;
    Clock::time_point m_heardEnd;

    // Decoded files by path, checked against the file's identity before each use.
    std::mutex m_cacheMutex;
    std::condition_variable m_cacheChanged;
    std::map<std::string, CacheEntry> m_cache;
    std::set<std::string> m_loading;
    std::vector<std::thread> m_preloaders;
};
