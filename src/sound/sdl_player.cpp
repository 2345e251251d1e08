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
    m_defaultTone = toDeviceFormat(defaultTone());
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
    m_rate = have.freq;
    m_channels = have.channels;
    m_format = have.format;
    m_silence = have.silence;
    m_bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(have.format) / 8) * have.channels;
    const char *driver = SDL_GetCurrentAudioDriver();
    m_driver = driver ? driver : "";
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

// Converts a sound to the device's format with SDL's own conversion, chunk by chunk as it is read.
class SdlPlayer::DeviceConverter final : public SoundSink {
public:
    explicit DeviceConverter(const SdlPlayer &player) : m_player(player) {}
    ~DeviceConverter() override
    {
        if (m_stream)
            SDL_FreeAudioStream(m_stream);
    }
    DeviceConverter(const DeviceConverter &) = delete;
    DeviceConverter &operator=(const DeviceConverter &) = delete;

    bool begin(int channels, int sampleRate, std::int64_t framesHint) override
    {
        if (m_player.m_format == 0)
            return false;
        m_stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), sampleRate, m_player.m_format,
                                      static_cast<Uint8>(m_player.m_channels), m_player.m_rate);
        if (!m_stream)
            return false;
        m_channels = channels;
        if (framesHint > 0) {
            const double frames = static_cast<double>(framesHint) * m_player.m_rate / sampleRate + 64;
            m_pcm->bytes.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(m_player.m_bytesPerFrame));
        }
        return true;
    }

    bool chunk(const float *samples, std::size_t frames) override
    {
        const auto bytes = static_cast<int>(frames * static_cast<std::size_t>(m_channels) * sizeof(float));
        return SDL_AudioStreamPut(m_stream, samples, bytes) == 0 && drain();
    }

    // The converted sound, or null when nothing came out.
    PcmPtr finish()
    {
        if (!m_stream || SDL_AudioStreamFlush(m_stream) != 0 || !drain())
            return nullptr;
        std::vector<std::uint8_t> &bytes = m_pcm->bytes;
        bytes.resize(bytes.size() - bytes.size() % static_cast<std::size_t>(m_player.m_bytesPerFrame));
        if (bytes.empty())
            return nullptr;
        const auto frames = static_cast<std::int64_t>(bytes.size() / static_cast<std::size_t>(m_player.m_bytesPerFrame));
        m_pcm->duration = std::chrono::nanoseconds(frames * 1000000000 / m_player.m_rate);
        return std::move(m_pcm);
    }

private:
    bool drain()
    {
        const int available = SDL_AudioStreamAvailable(m_stream);
        if (available <= 0)
            return true;
        std::vector<std::uint8_t> &bytes = m_pcm->bytes;
        const std::size_t old = bytes.size();
        bytes.resize(old + static_cast<std::size_t>(available));
        const int got = SDL_AudioStreamGet(m_stream, bytes.data() + old, available);
        bytes.resize(old + static_cast<std::size_t>(std::max(got, 0)));
        return got >= 0;
    }

    const SdlPlayer &m_player;
    SDL_AudioStream *m_stream = nullptr;
    int m_channels = 0;
    std::shared_ptr<Pcm> m_pcm = std::make_shared<Pcm>();
};

SdlPlayer::PcmPtr SdlPlayer::toDeviceFormat(const DecodedSound &sound) const
{
    DeviceConverter converter(*this);
    if (sound.samples.empty() || !converter.begin(sound.channels, sound.sampleRate, static_cast<std::int64_t>(sound.frames())) ||
        !converter.chunk(sound.samples.data(), sound.frames()))
        return nullptr;
    return converter.finish();
}

SdlPlayer::PcmPtr SdlPlayer::load(const std::string &path)
{
    const FileIdentity now = identifyFile(path);
    if (!now.regular)
        return nullptr;
    {
        std::unique_lock lock(m_cacheMutex);
        m_cacheChanged.wait(lock, [&] { return !m_loading.contains(path); });
        const auto it = m_cache.find(path);
        if (it != m_cache.end() && it->second.identity == now)
            return it->second.pcm;
        m_loading.insert(path);
    }
    FileIdentity opened;
    DeviceConverter converter(*this);
    const PcmPtr pcm = streamWavFile(path, converter, &opened) ? converter.finish() : nullptr;
    {
        std::lock_guard lock(m_cacheMutex);
        m_cache[path] = CacheEntry{opened, pcm};
        m_loading.erase(path);
    }
    m_cacheChanged.notify_all();
    return pcm;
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
    PcmPtr pcm = load(path);
    if (!pcm) {
        if (mode == PlayMode::NoDefault) {
            start(nullptr, false); // the new sound still ends the old one
            return;
        }
        pcm = m_defaultTone;
    }
    start(std::move(pcm), mode != PlayMode::Async);
}

void SdlPlayer::start(PcmPtr pcm, bool waitForEnd)
{
    if (m_device == 0) {
        // No device at all: keep the timing of synchronous sounds.
        if (waitForEnd && pcm)
            std::this_thread::sleep_for(pcm->duration);
        return;
    }
    const std::chrono::nanoseconds duration = pcm ? pcm->duration : 0ns;
    PcmPtr previous;
    std::uint64_t id = 0;
    SDL_LockAudioDevice(m_device);
    previous = std::exchange(m_voice, std::move(pcm));
    m_position = 0;
    m_lastBufferQueued = false;
    id = ++m_voiceId;
    m_startedAt = std::chrono::steady_clock::now();
    SDL_UnlockAudioDevice(m_device);
    previous.reset(); // a long piece of music is freed here, never on the audio thread

    if (!waitForEnd || duration == 0ns)
        return;
    const auto startedAt = std::chrono::steady_clock::now();
    {
        // The wait is bounded: a stalled device must not hang the program.
        std::unique_lock lock(m_endMutex);
        m_endChanged.wait_for(lock, duration + 2s, [&] { return m_endedId >= id; });
    }
    // Drivers that pace themselves in whole milliseconds run a little fast; the caller still
    // waits the sound's whole length.
    std::this_thread::sleep_until(startedAt + duration);
    SDL_LockAudioDevice(m_device);
    if (m_voiceId == id)
        previous = std::exchange(m_voice, nullptr);
    SDL_UnlockAudioDevice(m_device);
}

void SdlPlayer::fillFromCallback(std::uint8_t *stream, int length)
{
    std::size_t written = 0;
    const auto wanted = static_cast<std::size_t>(length);
    if (m_voice) {
        if (m_position == 0 && !m_voice->bytes.empty()) {
            const auto latency = std::chrono::steady_clock::now() - m_startedAt;
            m_lastLatencyNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(latency).count());
        }
        if (m_position < m_voice->bytes.size()) {
            written = std::min(wanted, m_voice->bytes.size() - m_position);
            std::memcpy(stream, m_voice->bytes.data() + m_position, written);
            m_position += written;
        } else if (m_lastBufferQueued) {
            // The buffer holding the last samples has been played out: the sound has ended.
            m_lastBufferQueued = false;
            {
                std::lock_guard lock(m_endMutex);
                m_endedId = m_voiceId;
            }
            m_endChanged.notify_all();
        }
        if (m_position >= m_voice->bytes.size() && written > 0)
            m_lastBufferQueued = true;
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
