#include "sound/sdl_player.h"

#include "sound/default_tone.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using namespace std::chrono_literals;

// 512 frames at 44.1 kHz: the device asks for sound every 11.6 ms, which bounds the time from a
// play call to its first sample.
constexpr Uint16 kDeviceFrames = 512;

void audioCallback(void *user, Uint8 *stream, int length);

} // namespace

SdlPlayer::SdlPlayer()
{
    // The program ends on SIGINT and SIGTERM like any other; SDL must not catch them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!openDevice()) {
        // No usable sound device (a server, a CI machine): the dummy driver still plays sounds
        // for their real length, so synchronous cues keep their timing.
        if (SDL_WasInit(SDL_INIT_AUDIO))
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        const char *requested = SDL_getenv("SDL_AUDIODRIVER");
        const std::string saved = requested ? requested : "";
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        openDevice();
        if (requested)
            SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    }
    m_defaultTone = convertForDevice(defaultTone(), m_format);
}

SdlPlayer::~SdlPlayer()
{
    for (std::thread &t : m_preloaders)
        t.join();
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO))
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlPlayer::openDevice()
{
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = audioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0)
        return false;
    m_device = device;
    m_format.rate = have.freq;
    m_format.channels = have.channels;
    m_format.sdlFormat = have.format;
    m_silence = have.silence;
    m_deviceBuffer = std::chrono::nanoseconds(std::int64_t{have.samples} * 1000000000 / have.freq);
    const char *driver = SDL_GetCurrentAudioDriver();
    m_driver = driver ? driver : "";
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

DeviceSoundPtr SdlPlayer::load(const std::string &path)
{
    const FileIdentity now = identifyFile(path);
    if (!now.regular)
        return nullptr;
    {
        std::unique_lock lock(m_cacheMutex);
        m_cacheChanged.wait(lock, [&] { return !m_loading.contains(path); });
        const auto it = m_cache.find(path);
        if (it != m_cache.end() && it->second.identity == now)
            return it->second.sound;
        m_loading.insert(path);
    }
    FileIdentity opened;
    const DeviceSoundPtr sound = readForDevice(path, m_format, &opened);
    {
        std::lock_guard lock(m_cacheMutex);
        m_cache[path] = CacheEntry{opened, sound};
        m_loading.erase(path);
    }
    m_cacheChanged.notify_all();
    return sound;
}

void SdlPlayer::prepare(const std::vector<std::string> &paths)
{
    m_preloaders.emplace_back([this, paths] {
        for (const std::string &path : paths)
            load(path);
    });
}

void SdlPlayer::play(const std::string &path, PlayMode mode)
{
    DeviceSoundPtr sound = load(path);
    if (!sound) {
        if (mode == PlayMode::NoDefault) {
            start(nullptr, false); // the new sound still ends the old one
            return;
        }
        sound = m_defaultTone;
    }
    start(std::move(sound), mode != PlayMode::Async);
}

void SdlPlayer::start(DeviceSoundPtr sound, bool waitForEnd)
{
    if (m_device == 0) {
        // No device at all: keep the timing of synchronous sounds.
        if (waitForEnd && sound)
            std::this_thread::sleep_for(sound->duration);
        return;
    }
    const std::chrono::nanoseconds duration = sound ? sound->duration : 0ns;
    DeviceSoundPtr previous;
    std::uint64_t id = 0;
    SDL_LockAudioDevice(m_device);
    previous = std::exchange(m_voice, std::move(sound));
    m_position = 0;
    id = ++m_voiceId;
    m_startedAt = Clock::now();
    SDL_UnlockAudioDevice(m_device);
    previous.reset(); // a long piece of music is freed here, never on the audio thread

    if (!waitForEnd || duration == 0ns)
        return;
    // Until the device has taken the last bytes, then until it has played them. The wait is
    // bounded: a stalled device must not hang the program, which then keeps the sound's length.
    Clock::time_point heardEnd = m_startedAt + m_deviceBuffer + duration;
    {
        std::unique_lock lock(m_endMutex);
        if (m_endChanged.wait_for(lock, duration + 2s, [&] { return m_handedOverId >= id; }))
            heardEnd = m_heardEnd;
    }
    std::this_thread::sleep_until(heardEnd);
    SDL_LockAudioDevice(m_device);
    if (m_voiceId == id)
        previous = std::exchange(m_voice, nullptr);
    SDL_UnlockAudioDevice(m_device);
}

void SdlPlayer::fillFromCallback(std::uint8_t *stream, int length)
{
    const Clock::time_point now = Clock::now();
    std::size_t written = 0;
    const auto wanted = static_cast<std::size_t>(length);
    if (m_voice && m_position < m_voice->bytes.size()) {
        if (m_position == 0) {
            m_firstHandedAt = now;
            m_lastLatencyNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_startedAt).count());
        }
        written = std::min(wanted, m_voice->bytes.size() - m_position);
        std::memcpy(stream, m_voice->bytes.data() + m_position, written);
        m_position += written;
        if (m_position == m_voice->bytes.size()) {
            // The device plays what it already holds, at least its own buffer, before this one, and
            // this one up to the sound's last sample. Counted both from the first buffer and from
            // this one, as a driver's pace can differ from the clock's by a little.
            const auto frames = static_cast<std::int64_t>(written) / m_format.bytesPerFrame();
            const std::chrono::nanoseconds tail(frames * 1000000000 / m_format.rate);
            const Clock::time_point end =
                std::max(m_firstHandedAt + m_deviceBuffer + m_voice->duration, now + m_deviceBuffer + tail);
            {
                std::lock_guard lock(m_endMutex);
                m_handedOverId = m_voiceId;
                m_heardEnd = end;
            }
            m_endChanged.notify_all();
        }
    }
    if (written < wanted)
        std::memset(stream + written, m_silence, wanted - written);
}

namespace {

void audioCallback(void *user, Uint8 *stream, int length)
{
    static_cast<SdlPlayer *>(user)->fillFromCallback(stream, length);
}

} // namespace
