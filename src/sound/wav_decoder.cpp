#include "sound/wav_decoder.h"

#include <sndfile.h>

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
    id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}
#endif

bool isWavContainer(int format)
{
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

std::optional<DecodedSound> readAll(SNDFILE *file, const SF_INFO &info)
{
    if (!isWavContainer(info.format) || info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1)
        return std::nullopt;
    const sf_count_t maxFrames = static_cast<sf_count_t>(kMaxSoundSeconds) * info.samplerate;
    if (info.frames > maxFrames && info.frames != SF_COUNT_MAX)
        return std::nullopt;

    DecodedSound sound;
    sound.channels = info.channels;
    sound.sampleRate = info.samplerate;
    if (info.frames > 0 && info.frames <= maxFrames)
        sound.samples.reserve(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));

    constexpr sf_count_t kChunk = 8192;
    std::vector<float> chunk(static_cast<std::size_t>(kChunk) * static_cast<std::size_t>(info.channels));
    sf_count_t total = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(file, chunk.data(), kChunk);
        if (got <= 0)
            break;
        total += got;
        if (total > maxFrames)
            return std::nullopt;
        sound.samples.insert(sound.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    if (sound.samples.empty())
        return std::nullopt;
    for (float &s : sound.samples) {
        if (!std::isfinite(s))
            s = 0.0f;
        s = std::fmax(-1.0f, std::fmin(1.0f, s));
    }
    return sound;
}

} // namespace

#ifndef _WIN32

FileIdentity identifyFile(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return identityOf(st);
}

std::optional<DecodedSound> decodeWavFile(const std::string &path, FileIdentity *opened)
{
    if (opened)
        *opened = {};
    // O_NONBLOCK keeps a named pipe from blocking the open; fstat then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (opened)
        *opened = identityOf(st);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    SF_INFO info{};
    SNDFILE *file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    std::optional<DecodedSound> sound;
    if (file) {
        sound = readAll(file, info);
        sf_close(file);
    }
    ::close(fd);
    return sound;
}

#else

FileIdentity identifyFile(const std::string &path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    FileIdentity id;
    if (ec || !std::filesystem::exists(status))
        return id;
    id.exists = true;
    id.regular = std::filesystem::is_regular_file(status);
    if (id.regular) {
        id.size = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
        id.modifiedNs = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    }
    return id;
}

std::optional<DecodedSound> decodeWavFile(const std::string &path, FileIdentity *opened)
{
    const FileIdentity id = identifyFile(path);
    if (opened)
        *opened = id;
    if (!id.regular)
        return std::nullopt;
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    auto sound = readAll(file, info);
    sf_close(file);
    return sound;
}

#endif
