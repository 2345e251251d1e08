#include "sound/device_format.h"

#include <SDL_audio.h>

#include <algorithm>

namespace {

// At most this many frames come out of the converter at once, however far a low rate is raised.
constexpr std::int64_t kMaxFramesPerPut = 1 << 16;

class DeviceConverter final : public SoundSink {
public:
    explicit DeviceConverter(const DeviceFormat &format) : m_format(format) {}
    ~DeviceConverter() override
    {
        if (m_stream)
            SDL_FreeAudioStream(m_stream);
    }
    DeviceConverter(const DeviceConverter &) = delete;
    DeviceConverter &operator=(const DeviceConverter &) = delete;

    bool begin(int channels, int sampleRate, std::int64_t framesHint) override
    {
        if (m_format.sdlFormat == 0 || channels < 1 || channels > kMaxChannels || sampleRate < kMinSampleRate ||
            sampleRate > kMaxSampleRate)
            return false;
        m_stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), sampleRate, m_format.sdlFormat,
                                      static_cast<Uint8>(m_format.channels), m_format.rate);
        if (!m_stream)
            return false;
        m_channels = channels;
        m_rateIn = sampleRate;
        m_framesPerPut = std::max<std::int64_t>(1, kMaxFramesPerPut * sampleRate / m_format.rate);
        if (framesHint > 0) {
            const std::int64_t frames = (framesHint + tailFrames()) * m_format.rate / sampleRate + 64;
            m_sound->bytes.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(m_format.bytesPerFrame()));
        }
        return true;
    }

    bool chunk(const float *samples, std::size_t frames) override
    {
        // In pieces, so that a low rate raised to the device's never balloons in the converter.
        while (frames > 0) {
            const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(frames), m_framesPerPut));
            const auto bytes = static_cast<int>(piece * static_cast<std::size_t>(m_channels) * sizeof(float));
            if (SDL_AudioStreamPut(m_stream, samples, bytes) != 0 || !drain())
                return false;
            samples += piece * static_cast<std::size_t>(m_channels);
            frames -= piece;
            m_framesIn += static_cast<std::int64_t>(piece);
        }
        return true;
    }

    DeviceSoundPtr finish()
    {
        if (!m_stream)
            return nullptr;
        const std::int64_t soundFrames = m_framesIn;
        if (!pushOutTheTail() || SDL_AudioStreamFlush(m_stream) != 0 || !drain())
            return nullptr;
        std::vector<std::uint8_t> &bytes = m_sound->bytes;
        const auto frameBytes = static_cast<std::size_t>(m_format.bytesPerFrame());
        // The sound's own length at the device's rate; what lies past it is the silence put in.
        const auto frames = std::min(bytes.size() / frameBytes, static_cast<std::size_t>(soundFrames * m_format.rate / m_rateIn));
        bytes.resize(frames * frameBytes);
        if (bytes.empty())
            return nullptr;
        m_sound->duration = std::chrono::nanoseconds(static_cast<std::int64_t>(frames) * 1000000000 / m_format.rate);
        return std::move(m_sound);
    }

private:
    // SDL's resampler holds back the last few milliseconds of what it was given, and its flush lets
    // them go only when its own staging buffer happens to hold something: silence after the sound
    // pushes them out whatever the sizes of the pieces were.
    // SDL 2's resampler holds back 512 frames of input, more when it lowers the rate.
    std::int64_t tailFrames() const
    {
        if (m_rateIn == m_format.rate)
            return 0;
        return 512 * std::max<std::int64_t>(1, (m_rateIn + m_format.rate - 1) / m_format.rate) + 64;
    }
    bool pushOutTheTail()
    {
        if (m_rateIn == m_format.rate)
            return true;
        const std::vector<float> silence(static_cast<std::size_t>(tailFrames()) * static_cast<std::size_t>(m_channels), 0.0f);
        return chunk(silence.data(), silence.size() / static_cast<std::size_t>(m_channels));
    }

    bool drain()
    {
        const int available = SDL_AudioStreamAvailable(m_stream);
        if (available <= 0)
            return true;
        std::vector<std::uint8_t> &bytes = m_sound->bytes;
        const std::size_t old = bytes.size();
        bytes.resize(old + static_cast<std::size_t>(available));
        const int got = SDL_AudioStreamGet(m_stream, bytes.data() + old, available);
        bytes.resize(old + static_cast<std::size_t>(std::max(got, 0)));
        return got >= 0;
    }

    const DeviceFormat m_format;
    SDL_AudioStream *m_stream = nullptr;
    int m_channels = 0;
    int m_rateIn = 1;
    std::int64_t m_framesIn = 0;
    std::int64_t m_framesPerPut = 1;
    std::shared_ptr<DeviceSound> m_sound = std::make_shared<DeviceSound>();
};

} // namespace

int DeviceFormat::bytesPerFrame() const { return static_cast<int>(SDL_AUDIO_BITSIZE(sdlFormat) / 8) * channels; }

DeviceSoundPtr readForDevice(const std::string &path, const DeviceFormat &format, FileIdentity *opened)
{
    DeviceConverter converter(format);
    return streamWavFile(path, converter, opened) ? converter.finish() : nullptr;
}

DeviceSoundPtr convertForDevice(const DecodedSound &sound, const DeviceFormat &format)
{
    DeviceConverter converter(format);
    if (sound.samples.empty() || !converter.begin(sound.channels, sound.sampleRate, static_cast<std::int64_t>(sound.frames())) ||
        !converter.chunk(sound.samples.data(), sound.frames()))
        return nullptr;
    return converter.finish();
}
