/*
 * Decodes WAV files through libsndfile into float frames handed to a SoundSink, and reports a
 * file's identity so that callers can tell whether it has changed. On POSIX systems the file is
 * opened once as a descriptor and checked to be a regular file. Its header is then validated by
 * checkWavHeader through pread, and only after that is the descriptor given to libsndfile, with
 * the validated frame count as a read limit. On Windows the file is opened by path, and only
 * libsndfile's own parsing and the length cap apply. decodeWavFile is streamWavFile with a sink
 * that keeps everything in memory.
 */
#include "sound/wav_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32
FileIdentity identityOf(const struct stat &st)
{
    FileIdentity id;
    id.exists = true;
    id.regular = S_ISREG(st.st_mode);
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    // The modification time as nanoseconds since the epoch from the POSIX nanosecond field; e.g. 1
    // s and 500 ns gives 1000000500.
    id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}
#endif

// Only the WAV-family containers are accepted, so any other container libsndfile can open through
// the same descriptor is refused here.
bool isWavContainer(int format)
{
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

// `counted` is the number of frames the header check found in the file, where the encoding lets
// it count them; libsndfile's own count is believed only up to that.
bool readInto(SNDFILE *file, const SF_INFO &info, std::optional<sf_count_t> counted, SoundSink &sink)
{
    if (!isWavContainer(info.format) || info.channels < 1 || info.channels > kMaxChannels ||
        info.samplerate < kMinSampleRate || info.samplerate > kMaxSampleRate)
        return false;
    // The cap in frames at the file's own rate; e.g. 600 s at 44100 Hz gives 26460000 frames.
    const sf_count_t maxFrames = static_cast<sf_count_t>(kMaxSoundSeconds) * info.samplerate;
    // Without a header count, a length reported beyond the cap refuses the file before any
    // reading; a reported SF_COUNT_MAX is let through and is cut at the cap while reading.
    if (!counted && info.frames > maxFrames && info.frames != SF_COUNT_MAX)
        return false;
    // Reading stops at the smaller of the header's count and the cap; e.g. a header count of 1000
    // frames reads at most 1000 frames, whatever libsndfile reports.
    const sf_count_t limit = std::min(counted.value_or(maxFrames), maxFrames);
    // The hint only sizes the sink's first allocation; it is 0 when libsndfile reports no length.
    const std::int64_t hint = info.frames > 0 ? std::min<sf_count_t>(info.frames, limit) : 0;
    if (!sink.begin(info.channels, info.samplerate, hint))
        return false;

    constexpr sf_count_t kChunk = 8192;
    std::vector<float> chunk(static_cast<std::size_t>(kChunk) * static_cast<std::size_t>(info.channels));
    sf_count_t total = 0;
    while (total < limit) {
        // Each read asks for one chunk at most and never goes past the limit; a short or failed
        // read ends the loop with what was read so far.
        const sf_count_t got = sf_readf_float(file, chunk.data(), std::min(kChunk, limit - total));
        if (got <= 0)
            break;
        total += got;
        const auto samples = static_cast<std::size_t>(got * info.channels);
        for (std::size_t i = 0; i < samples; ++i) {
            float &s = chunk[i];
            // NaN and infinities become silence, and every other value is clamped to [-1, 1], the
            // range SoundSink promises its receivers.
            s = std::isfinite(s) ? std::fmax(-1.0f, std::fmin(1.0f, s)) : 0.0f;
        }
        if (!sink.chunk(chunk.data(), static_cast<std::size_t>(got)))
            return false;
    }
    // More than ten minutes of sound that the header did not announce: refused whole.
    if (total == maxFrames && sf_readf_float(file, chunk.data(), 1) > 0)
        return false;
    // A file that yields no frame at all counts as one that cannot be played.
    return total > 0;
}

// Collects every chunk into one DecodedSound; neither of its calls ever refuses the sound.
struct CollectingSink final : SoundSink {
    DecodedSound sound;
    bool begin(int channels, int sampleRate, std::int64_t framesHint) override
    {
        sound.channels = channels;
        sound.sampleRate = sampleRate;
        // A hint of 0 reserves nothing, and the vector then grows as chunks arrive.
        sound.samples.reserve(static_cast<std::size_t>(framesHint) * static_cast<std::size_t>(channels));
        return true;
    }
    bool chunk(const float *samples, std::size_t frames) override
    {
        sound.samples.insert(sound.samples.end(), samples, samples + frames * static_cast<std::size_t>(sound.channels));
        return true;
    }
};

} // namespace

#ifndef _WIN32

FileIdentity identifyFile(const std::string &path)
{
    struct stat st {};
    // Any stat failure gives the default identity, with exists false.
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return identityOf(st);
}

bool streamWavFile(const std::string &path, SoundSink &sink, FileIdentity *opened)
{
    // Cleared first, so that a failure before fstat leaves no identity from an earlier call.
    if (opened)
        *opened = {};
    // O_NONBLOCK keeps a named pipe from blocking the open; fstat then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    // Directories, devices, sockets and FIFOs are refused here, after an open that could not block
    // on them.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (opened)
        *opened = identityOf(st);
    // Non-blocking mode was needed only for the open, and reads go back to blocking; if F_GETFL
    // fails, the flag is left as it was.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    // What the header claims is held against the file before libsndfile is asked to believe it.
    const ReadAt readAt = [fd](std::int64_t offset, void *to, std::size_t size) {
        const ssize_t got = ::pread(fd, to, size, static_cast<off_t>(offset));
        return got > 0 ? static_cast<std::size_t>(got) : std::size_t{0};
    };
    // The header is checked against the size that fstat gave for this same opened file, so a
    // rename at the path cannot swap the file being checked.
    const std::optional<WavLayout> layout = checkWavHeader(readAt, static_cast<std::int64_t>(st.st_size));
    bool played = false;
    if (layout) {
        SF_INFO info{};
        // With SF_FALSE, sf_close leaves the descriptor open; this function closes it itself
        // below.
        SNDFILE *file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
        if (file) {
            // libsndfile's reading of the file must agree with the checked header on channels and
            // rate, or the file is refused.
            const bool agrees = info.channels == layout->channels && info.samplerate == layout->sampleRate;
            // layout->frames is empty for the compressed encodings, so readInto then relies on the
            // ten-minute cap alone.
            played = agrees && readInto(file, info, layout->frames, sink);
            sf_close(file);
        }
    }
    ::close(fd);
    return played;
}

#else

FileIdentity identifyFile(const std::string &path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    FileIdentity id;
    // A missing path, or one whose status cannot be read, gives the default identity.
    if (ec || !std::filesystem::exists(status))
        return id;
    id.exists = true;
    id.regular = std::filesystem::is_regular_file(status);
    // This identity has no device or inode, so equality rests on existence, type, size and
    // modification time only.
    if (id.regular) {
        id.size = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
        id.modifiedNs = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    }
    return id;
}

bool streamWavFile(const std::string &path, SoundSink &sink, FileIdentity *opened)
{
    const FileIdentity id = identifyFile(path);
    if (opened)
        *opened = id;
    // A missing or non-regular path is refused before libsndfile is asked to open it.
    if (!id.regular)
        return false;
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return false;
    // No header count is passed here, so only readInto's own length checks apply.
    const bool played = readInto(file, info, std::nullopt, sink);
    sf_close(file);
    return played;
}

#endif

std::optional<DecodedSound> decodeWavFile(const std::string &path, FileIdentity *opened)
{
    CollectingSink sink;
    if (!streamWavFile(path, sink, opened))
        return std::nullopt;
    // The collected samples are moved out instead of being copied.
    return std::move(sink.sound);
}
