/*
 * Validates a WAVE file's header by walking its chunks through a read function the caller
 * supplies, and trusts no size until it has been held against the file's length. checkWavHeader
 * reads the 12-byte RIFF, RIFX or RF64 preamble, then each chunk header in turn. Along the way it
 * parses fmt through readFormat and the first-chunk ds64 of an RF64 file. At the data chunk it
 * fills in the data offset, the byte count cut to the file and, for encodings with a fixed frame
 * size, the frame count. Bytes decodes integers in either byte order from a buffer of at most 40
 * bytes.
 */
#include "sound/wav_header.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Bounds the walk, so that a file made of many tiny chunks cannot keep it running.
constexpr int kMaxChunks = 4096;
constexpr std::uint32_t kSizeInDs64 = 0xFFFFFFFFu; // RF64: the real size is in the ds64 chunk
// The WAVE_FORMAT_EXTENSIBLE tag; the real encoding then lies in the subformat GUID.
constexpr std::uint16_t kExtensible = 0xFFFE;

struct Bytes {
    const std::uint8_t *p;
    bool bigEndian;

    std::uint16_t u16(std::size_t at) const
    {
        // RIFX files are big-endian, while RIFF and RF64 files are little-endian; u32 and u64
        // build their values from two halves in the same order.
        return bigEndian ? static_cast<std::uint16_t>(p[at] << 8 | p[at + 1])
                         : static_cast<std::uint16_t>(p[at] | p[at + 1] << 8);
    }
    std::uint32_t u32(std::size_t at) const
    {
        const std::uint32_t a = u16(at);
        const std::uint32_t b = u16(at + 2);
        return bigEndian ? (a << 16 | b) : (a | b << 16);
    }
    std::uint64_t u64(std::size_t at) const
    {
        const std::uint64_t a = u32(at);
        const std::uint64_t b = u32(at + 4);
        return bigEndian ? (a << 32 | b) : (a | b << 32);
    }
    // Compares four bytes only; the five-element array is needed for the literal's terminating
    // null.
    bool is(std::size_t at, const char (&id)[5]) const { return std::memcmp(p + at, id, 4) == 0; }
};

bool knownEncoding(std::uint16_t tag)
{
    // Any tag outside the listed enumerators falls through to the false below.
    switch (static_cast<WavEncoding>(tag)) {
    case WavEncoding::Pcm:
    case WavEncoding::MsAdpcm:
    case WavEncoding::Float:
    case WavEncoding::ALaw:
    case WavEncoding::MuLaw:
    case WavEncoding::ImaAdpcm:
    case WavEncoding::Gsm610:
        return true;
    }
    return false;
}

// The fmt chunk's fields, checked one against another.
bool readFormat(const Bytes &b, std::uint32_t size, WavLayout &out)
{
    // 16 bytes is the plain fmt layout: tag, channels, rate, byte rate, block align and bits; the
    // byte rate at offset 8 is not read.
    if (size < 16)
        return false;
    std::uint16_t tag = b.u16(0);
    out.channels = b.u16(2);
    const std::uint32_t rate = b.u32(4);
    out.blockAlign = b.u16(12);
    out.bitsPerSample = b.u16(14);
    if (tag == kExtensible) {
        // cbSize, valid bits, channel mask, then the subformat GUID whose first two bytes are the tag.
        if (size < 40 || b.u16(16) < 22)
            return false;
        tag = b.u16(24);
    }
    if (!knownEncoding(tag))
        return false;
    out.encoding = static_cast<WavEncoding>(tag);
    if (out.channels < 1 || out.channels > kMaxChannels)
        return false;
    if (rate < static_cast<std::uint32_t>(kMinSampleRate) || rate > static_cast<std::uint32_t>(kMaxSampleRate))
        return false;
    out.sampleRate = static_cast<int>(rate);
    if (out.blockAlign < 1)
        return false;
    switch (out.encoding) {
    case WavEncoding::Pcm:
    case WavEncoding::Float:
    case WavEncoding::ALaw:
    case WavEncoding::MuLaw: {
        const int bits = out.bitsPerSample;
        // Float samples take 32 or 64 bits, PCM samples 1 to 32 bits, and A-law and mu-law samples
        // exactly 8.
        const bool widthOk = out.encoding == WavEncoding::Float ? (bits == 32 || bits == 64)
                             : out.encoding == WavEncoding::Pcm ? (bits >= 1 && bits <= 32)
                                                                : bits == 8;
        if (!widthOk)
            return false;
        // A frame holds every channel's sample, each in whole bytes.
        const int bytesPerSample = (bits + 7) / 8;
        // E.g. 16-bit stereo PCM gives 2 bytes per sample, so blockAlign must lie between 4 and
        // 16; the upper bound allows at most 8 bytes per channel.
        if (out.blockAlign < bytesPerSample * out.channels || out.blockAlign > 8 * out.channels)
            return false;
        break;
    }
    case WavEncoding::ImaAdpcm:
    case WavEncoding::MsAdpcm:
    case WavEncoding::Gsm610:
        // Blocks of compressed samples: a header per channel and at least one byte of data.
        if (out.blockAlign < 4 * out.channels + 1)
            return false;
        break;
    }
    return true;
}

} // namespace

std::optional<WavLayout> checkWavHeader(const ReadAt &read, std::int64_t fileSize)
{
    // One buffer serves every read; 40 bytes is the largest fmt prefix ever read.
    std::array<std::uint8_t, 40> buffer{};
    auto readExactly = [&](std::int64_t offset, std::size_t size) {
        // A read must lie wholly inside fileSize and return every byte it asked for; a negative
        // offset or a short read counts as a failure.
        return offset >= 0 && offset + static_cast<std::int64_t>(size) <= fileSize &&
               read(offset, buffer.data(), size) == size;
    };

    if (!readExactly(0, 12))
        return std::nullopt;
    const bool riff = std::memcmp(buffer.data(), "RIFF", 4) == 0;
    const bool rifx = std::memcmp(buffer.data(), "RIFX", 4) == 0;
    const bool rf64 = std::memcmp(buffer.data(), "RF64", 4) == 0;
    if (!(riff || rifx || rf64) || std::memcmp(buffer.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    // Only RIFX is big-endian; RF64 keeps the little-endian order of RIFF.
    const bool bigEndian = rifx;

    WavLayout layout;
    bool haveFormat = false;
    std::optional<std::uint64_t> ds64DataSize;
    std::int64_t at = 12;
    for (int n = 0; n < kMaxChunks; ++n) {
        if (!readExactly(at, 8))
            return std::nullopt; // the file ends before its data
        const Bytes head{buffer.data(), bigEndian};
        const std::uint32_t size = head.u32(4);
        // body is where the chunk's payload starts, after its 4-byte id and its 4-byte size.
        const std::int64_t body = at + 8;

        if (head.is(0, "data")) {
            // A data chunk that comes before any fmt chunk refuses the file, because the frame
            // size is still unknown.
            if (!haveFormat)
                return std::nullopt;
            std::uint64_t claimed = size;
            // In RF64, a data size of 0xFFFFFFFF defers to the ds64 chunk, which must already have
            // been seen.
            if (rf64 && size == kSizeInDs64) {
                if (!ds64DataSize)
                    return std::nullopt;
                claimed = *ds64DataSize;
            }
            layout.dataOffset = body;
            // The claimed size is cut to what follows the chunk header; e.g. a claim of 1000000
            // bytes with 4000 bytes left gives 4000. body never passes fileSize, because the
            // 8-byte header read succeeded.
            layout.dataBytes = static_cast<std::int64_t>(std::min<std::uint64_t>(claimed, static_cast<std::uint64_t>(fileSize - body)));
            switch (layout.encoding) {
            case WavEncoding::Pcm:
            case WavEncoding::Float:
            case WavEncoding::ALaw:
            case WavEncoding::MuLaw:
                // E.g. 4000 bytes with a blockAlign of 4 gives 1000 frames, and a trailing partial
                // frame is dropped; readFormat has ensured that blockAlign is at least 1.
                layout.frames = layout.dataBytes / layout.blockAlign;
                // The same ten-minute cap as the decoder, applied here before libsndfile reads
                // anything.
                if (*layout.frames > static_cast<std::int64_t>(kMaxSoundSeconds) * layout.sampleRate)
                    return std::nullopt;
                break;
            default:
                break; // compressed: the decoder counts the frames as it reads
            }
            return layout;
        }

        if (head.is(0, "fmt ")) {
            // A format chunk must be there whole; only its first 40 bytes are read.
            if (size < 16 || body + static_cast<std::int64_t>(size) > fileSize)
                return std::nullopt;
            // readFormat is still given the declared size, so its size checks see the whole chunk,
            // while only the first 40 bytes are in the buffer; that is exactly what the extensible
            // layout needs.
            const std::size_t wanted = std::min<std::size_t>(size, buffer.size());
            if (!readExactly(body, wanted))
                return std::nullopt;
            if (!readFormat(Bytes{buffer.data(), bigEndian}, size, layout))
                return std::nullopt;
            haveFormat = true;
        } else if (head.is(0, "ds64") && rf64 && n == 0) {
            if (size < 24 || !readExactly(body, 24))
                return std::nullopt;
            // ds64 is always little-endian, and its data size follows the 8-byte RIFF size at
            // offset 8.
            ds64DataSize = Bytes{buffer.data(), false}.u64(8);
        }

        // A chunk of odd size is followed by a pad byte.
        at = body + static_cast<std::int64_t>(size) + static_cast<std::int64_t>(size % 2);
    }
    // The chunk limit was reached without finding a data chunk, so the file is refused.
    return std::nullopt;
}
