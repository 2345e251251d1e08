// The walk's eyes and ears: what the program shows and plays, judged from outside only, from
// screenshots of its window, the recording of SDL's disk driver and the X server.
//
//   walk_probe tones DIR                   writes the seven cue files, a tone of its own pitch each
//   walk_probe heard RECORDING [FROM]      the cues heard in a recording, in order, with the second
//                                          each began: "11@1.23 0@2.50 …"; from FROM seconds on
//   walk_probe screen SHOT GALLERY         which screen a 632 × 453 shot shows: title, index, quiz,
//                                          "case N", "case ?" (a case not told yet) or unknown
//   walk_probe changed A B X Y W H         how many pixels of the rectangle differ between two shots
//   walk_probe counts SHOT                 the quiz's two count lines: "answered correct"
#include "base/fonts.h"
#include "support/wav_fixtures.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// One pitch per cue, whole multiples of 100 Hz, so that each fills a 10 ms block with whole cycles
// and the blocks of one cue hold nothing of another.
struct ToneCue {
    const char *name;
    double hz;
    double seconds;
};
constexpr std::array<ToneCue, 7> kTones{{
    {"0", 600, 0.30},
    {"1", 1000, 0.06},
    {"2", 1400, 0.15},
    {"11", 1800, 1.50},
    {"12", 2200, 1.50},
    {"Im", 2600, 0.30},
    {"Buzz", 3000, 0.30},
}};
constexpr int kRate = 44100;
constexpr int kBlock = kRate / 100; // 10 ms

int writeTones(const std::string &dir)
{
    fixtures::WavFormat format;
    for (const ToneCue &tone : kTones) {
        const auto frames = static_cast<std::size_t>(tone.seconds * kRate);
        const std::size_t fade = kRate / 200; // 5 ms in and out, so that no click spreads over other pitches
        std::vector<float> samples(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            const double edge = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(frames - i) / fade});
            samples[i] = static_cast<float>(0.5 * edge * std::sin(2 * M_PI * tone.hz * static_cast<double>(i) / kRate));
        }
        if (!fixtures::writeSound(dir + "/" + tone.name + ".wav", format, samples)) {
            std::fprintf(stderr, "cannot write %s/%s.wav\n", dir.c_str(), tone.name);
            return 1;
        }
    }
    return 0;
}

// The recording: the device's 16-bit stereo frames at 44.1 kHz. Each 10 ms block is silence, one
// cue (its pitch holds most of the block's energy) or a mixture (a block where one sound gives way
// to another). A run of blocks of one cue is one play of it; silence or another cue ends it.
int heard(const std::string &path, double fromSeconds)
{
    // Blocks are counted from the recording's start, so that a later look from a block boundary
    // finds the same blocks.
    const auto firstBlock = static_cast<std::size_t>(std::max(0.0, fromSeconds) * 100 + 0.5);
    std::FILE *file = std::fopen(path.c_str(), "rb");
    std::vector<std::int16_t> stereo;
    if (file) {
        if (std::fseek(file, static_cast<long>(firstBlock * kBlock * 4), SEEK_SET) == 0) {
            std::int16_t chunk[8192];
            std::size_t n;
            while ((n = std::fread(chunk, sizeof chunk[0], std::size(chunk), file)) > 0)
                stereo.insert(stereo.end(), chunk, chunk + n);
        }
        std::fclose(file);
    }
    const std::size_t frames = stereo.size() / 2;
    std::vector<double> left(frames);
    for (std::size_t i = 0; i < frames; ++i)
        left[i] = stereo[2 * i];
    constexpr int kSilence = -1, kMixed = -2;
    int current = kSilence;
    std::size_t start = 0, length = 0;
    std::string out;
    const auto finish = [&] {
        if (current >= 0 && length >= 2) {
            char text[48];
            std::snprintf(text, sizeof text, "%s%s@%.2f", out.empty() ? "" : " ", kTones[static_cast<std::size_t>(current)].name,
                          static_cast<double>(firstBlock + start) / 100);
            out += text;
        }
        current = kSilence;
        length = 0;
    };
    for (std::size_t b = 0; (b + 1) * kBlock <= frames; ++b) {
        const double *x = left.data() + b * kBlock;
        double energy = 0;
        for (int i = 0; i < kBlock; ++i)
            energy += x[i] * x[i];
        int label = kSilence;
        if (std::sqrt(energy / kBlock) > 300) {
            label = kMixed;
            for (std::size_t t = 0; t < kTones.size(); ++t) {
                const double w = 2 * M_PI * kTones[t].hz / kRate;
                const double c = 2 * std::cos(w);
                double s1 = 0, s2 = 0;
                for (int i = 0; i < kBlock; ++i) {
                    const double s0 = x[i] + c * s1 - s2;
                    s2 = s1;
                    s1 = s0;
                }
                const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
                if (2 * power / (kBlock * energy) > 0.6)
                    label = static_cast<int>(t);
            }
        }
        if (label == kSilence) {
            finish();
        } else if (label >= 0) {
            if (label != current) {
                finish();
                current = label;
                start = b;
            }
            ++length;
        }
    }
    finish();
    std::printf("%s\n", out.c_str());
    return 0;
}

// ---- Screens ----

constexpr int kWidth = 632, kHeight = 453;

bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Points that are the window's own background on every screen: beside the frames, the buttons and
// the labels.
const std::array<QPoint, 4> kBackgroundPoints{{{629, 200}, {629, 300}, {629, 420}, {3, 300}}};
const QRgb kTitleYellow = qRgb(255, 255, 0);
const QRgb kLightGreen = qRgb(128, 255, 128);
const QRgb kQuizBlue = qRgb(192, 192, 255);
const QRgb kRed = qRgb(255, 0, 0);

// The case whose slot-1 strip the shot's monitor shows. Only the columns where the shot has ink
// count: the cover and the erase bar are plain yellow, so what they hide is left out. A case is
// named when nearly every inked column is its strip's, and no other case comes close.
std::string whichCase(const QImage &shot, const QString &gallery)
{
    static std::map<int, QImage> strips;
    double best = 0, second = 0;
    int bestCase = 0, inkColumns = 0;
    for (int n = 1; n <= 27; ++n) {
        QImage &strip = strips[n];
        if (strip.isNull())
            strip = QImage(QStringLiteral("%1/case%2/slot01.png").arg(gallery).arg(n, 2, 10, QLatin1Char('0')))
                        .convertToFormat(QImage::Format_RGB32);
        if (strip.isNull())
            return "unknown (no gallery picture of case " + std::to_string(n) + ")";
        double caseBest = 0;
        const int w = std::min(strip.width(), kWidth);
        for (int top = 30; top <= 56 && top + strip.height() <= kHeight; ++top) {
            int inked = 0, matched = 0;
            for (int x = 0; x < w; ++x) {
                bool ink = false, same = true;
                for (int y = 0; y < strip.height(); ++y) {
                    const QRgb s = shot.pixel(x, top + y);
                    ink = ink || qRed(s) < 200;
                    same = same && near(s, strip.pixel(x, y), 40);
                }
                if (ink) {
                    ++inked;
                    matched += same ? 1 : 0;
                }
            }
            const double ratio = inked > 0 ? static_cast<double>(matched) / inked : 0;
            if (ratio > caseBest) {
                caseBest = ratio;
                if (ratio > best)
                    inkColumns = inked;
            }
        }
        if (caseBest > best) {
            second = best;
            best = caseBest;
            bestCase = n;
        } else if (caseBest > second) {
            second = caseBest;
        }
    }
    if (inkColumns >= 60 && best >= 0.95 && second <= 0.85)
        return "case " + std::to_string(bestCase);
    return "case ?";
}

std::string whichScreen(const QImage &shot, const QString &gallery)
{
    if (shot.width() < kWidth || shot.height() < kHeight)
        return "unknown";
    const auto all = [&](QRgb colour) {
        for (const QPoint &p : kBackgroundPoints)
            if (!near(shot.pixel(p), colour))
                return false;
        return true;
    };
    if (all(kTitleYellow))
        return "title";
    if (all(kQuizBlue))
        return "quiz";
    if (!all(kLightGreen))
        return "unknown";
    // The index's top branch line runs across the window at 48 px, where a case has its strip.
    if (near(shot.pixel(250, 48), kRed) && near(shot.pixel(400, 48), kRed) && near(shot.pixel(500, 48), kRed))
        return "index";
    return whichCase(shot, gallery);
}

int changed(const QImage &a, const QImage &b, const QRect &rect)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (a.valid(x, y) != b.valid(x, y) || (a.valid(x, y) && !near(a.pixel(x, y), b.pixel(x, y), 8)))
                ++n;
    return n;
}

// ---- The quiz's counts ----

// The pixels of a rectangle that are near the given colour, cut to their bounding box.
struct Ink {
    int width = 0, height = 0;
    std::vector<bool> on;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[static_cast<std::size_t>(y * width + x)]; }
};
Ink inkOf(const QImage &image, const QRect &rect, QRgb colour)
{
    QRect box;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.valid(x, y) && near(image.pixel(x, y), colour, 100))
                box |= QRect(x, y, 1, 1);
    Ink ink{box.width(), box.height(), std::vector<bool>(static_cast<std::size_t>(std::max(0, box.width() * box.height())))};
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            ink.on[static_cast<std::size_t>(y * ink.width + x)] = near(image.pixel(box.left() + x, box.top() + y), colour, 100);
    return ink;
}
// How well two inks agree: their common pixels over all pixels of either, at the best shift of up
// to two pixels (the two renderings may place the text a pixel apart).
double agreement(const Ink &a, const Ink &b)
{
    double best = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int both = 0, either = 0;
            for (int y = std::min(0, dy); y < std::max(a.height, b.height + dy); ++y)
                for (int x = std::min(0, dx); x < std::max(a.width, b.width + dx); ++x) {
                    const bool p = a.at(x, y), q = b.at(x - dx, y - dy);
                    both += p && q;
                    either += p || q;
                }
            if (either > 0)
                best = std::max(best, static_cast<double>(both) / either);
        }
    return best;
}

// Reads one count line: the prefix followed by the number, 0 to 25, that the label's ink agrees
// with best, drawn here in the label's own font. -1 when none agrees well.
int readCount(const QImage &shot, const QRect &rect, QRgb colour, const QString &prefix)
{
    const Ink seen = inkOf(shot, rect, colour);
    int best = -1;
    double bestAgreement = 0;
    for (int n = 0; n <= 25; ++n) {
        QImage drawn(rect.size() + QSize(40, 10), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        painter.setFont(screenFont(kSongti, 18));
        painter.setPen(QColor(colour));
        painter.drawText(drawn.rect(), Qt::AlignCenter, prefix + QString::number(n));
        painter.end();
        const double a = agreement(seen, inkOf(drawn, drawn.rect(), colour));
        if (a > bestAgreement) {
            bestAgreement = a;
            best = n;
        }
    }
    return bestAgreement >= 0.6 ? best : -1;
}

int usage()
{
    std::fprintf(stderr, "usage: walk_probe tones DIR | heard RECORDING [FROM] | screen SHOT GALLERY | changed A B X Y W H | "
                         "counts SHOT\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    const std::string what = argv[1];
    if (what == "tones")
        return writeTones(argv[2]);
    if (what == "heard")
        return heard(argv[2], argc > 3 ? std::atof(argv[3]) : 0.0);
    if (what == "screen" && argc == 4) {
        const QImage shot = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
        std::printf("%s\n", whichScreen(shot, QString::fromLocal8Bit(argv[3])).c_str());
        return 0;
    }
    if (what == "counts" && argc == 3) {
        // The labels' fonts: the screens' own names, mapped as the program maps them.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        installFontSubstitutions();
        const QImage shot = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
        // "已做选题数: N" in magenta and "答对选题数: N" in blue, 15 twips to a pixel.
        const int answered = readCount(shot, QRect(392, 264, 201, 33), qRgb(255, 0, 255), QStringLiteral("已做选题数: "));
        const int correct = readCount(shot, QRect(392, 216, 193, 33), qRgb(0, 0, 255), QStringLiteral("答对选题数: "));
        std::printf("%d %d\n", answered, correct);
        return answered >= 0 && correct >= 0 ? 0 : 1;
    }
    if (what == "changed" && argc == 8) {
        const QImage a = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(QString::fromLocal8Bit(argv[3])).convertToFormat(QImage::Format_RGB32);
        std::printf("%d\n", changed(a, b, QRect(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]))));
        return 0;
    }
    return usage();
}
