// quorvel-sounds DIR: writes the program's seven WAV files into DIR.
//
// Every file is written under a temporary name in DIR and then renamed into place, so a reader
// never sees half a file, and gets mode 0644 whatever the umask. Nothing is printed on success.

#include "synth.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace synth = quorvel::synth;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void printUsage(std::FILE *to)
{
    std::fputs("usage: quorvel-sounds DIR\n"
               "Writes the program's sound files (0.wav 1.wav 2.wav 11.wav 12.wav Im.wav Buzz.wav) into DIR.\n",
               to);
}

std::string errnoText(int error) { return std::strerror(error); }

// Writes `sound` as 16-bit PCM WAV to `path` via a temporary file in the same directory.
// Returns an empty string on success, otherwise what went wrong.
std::string writeWav(const fs::path &path, const synth::Sound &sound)
{
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return "cannot create a temporary file in " + path.parent_path().string() + ": " + errnoText(errno);

    auto fail = [&](const std::string &what) {
        ::close(fd);
        ::unlink(temp.c_str());
        return what;
    };

    if (::fchmod(fd, 0644) != 0)
        return fail("cannot set the mode of " + temp + ": " + errnoText(errno));

    SF_INFO info{};
    info.samplerate = synth::kSampleRate;
    info.channels = static_cast<int>(sound.channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (file == nullptr)
        return fail("cannot write " + temp + ": " + sf_strerror(nullptr));

    const std::vector<std::int16_t> pcm = synth::toPcm16(sound);
    const auto frames = static_cast<sf_count_t>(sound.frames());
    const sf_count_t written = sf_writef_short(file, pcm.data(), frames);
    std::string error;
    if (written != frames)
        error = "cannot write " + temp + ": " + sf_strerror(file);
    if (sf_close(file) != 0 && error.empty())
        error = "cannot finish " + temp + ": " + sf_strerror(nullptr);
    if (!error.empty())
        return fail(error);

    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return "cannot close " + temp + ": " + errnoText(e);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return "cannot rename " + temp + " to " + path.string() + ": " + errnoText(e);
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help")) {
        printUsage(stdout);
        return 0;
    }
    // A single directory operand; anything that looks like an option is refused rather than
    // taken for a directory name (write ./-name for such a directory).
    if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
        printUsage(stderr);
        return kExitUsage;
    }

    const fs::path dir = argv[1];
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "quorvel-sounds: cannot create directory %s: %s\n", dir.c_str(), ec.message().c_str());
        return kExitFailure;
    }
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "quorvel-sounds: %s is not a directory\n", dir.c_str());
        return kExitFailure;
    }

    for (const synth::SoundFile &file : synth::soundFiles()) {
        const std::string error = writeWav(dir / file.fileName, file.render());
        if (!error.empty()) {
            std::fprintf(stderr, "quorvel-sounds: %s\n", error.c_str());
            return kExitFailure;
        }
    }
    return 0;
}
