// libFuzzer target: any bytes as a cue file, read and converted to the device's format exactly as
// the player does it (header check, libsndfile, SDL's conversion). Built in the sanitizer build;
// tests/sound/CMakeLists.txt runs it from the seeds in fuzz_seeds/.
#include "sound/device_format.h"

#include <SDL_audio.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The file the bytes are written to, in a folder of its own (in memory where /dev/shm exists),
// removed when the fuzzer ends.
struct CueFile {
    std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/quorvel-fuzz-XXXXXX" : "/tmp/quorvel-fuzz-XXXXXX";
    std::string path;
    CueFile()
    {
        if (!::mkdtemp(folder.data()))
            std::abort();
        path = folder + "/1.wav";
    }
    ~CueFile()
    {
        ::unlink(path.c_str());
        ::rmdir(folder.c_str());
    }
};

const std::string &cueFile()
{
    static const CueFile file;
    return file.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const int fd = ::open(cueFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);

    // The format the player asks SDL for, which every usual device gives.
    DeviceFormat format;
    format.rate = 44100;
    format.channels = 2;
    format.sdlFormat = AUDIO_S16SYS;
    const DeviceSoundPtr sound = readForDevice(cueFile(), format);
    if (sound) {
        // Whatever plays is whole frames and no longer than the ten-minute limit.
        const auto frameBytes = static_cast<std::size_t>(format.bytesPerFrame());
        if (sound->bytes.empty() || sound->bytes.size() % frameBytes != 0 ||
            sound->bytes.size() / frameBytes > static_cast<std::size_t>(kMaxSoundSeconds + 1) * 44100)
            std::abort();
    }
    return 0;
}
