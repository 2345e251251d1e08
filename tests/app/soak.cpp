// The soak: the program for hours of virtual time under a random stream of events, its rules
// checked after every one, and its resident memory sampled once every screen and every picture has
// been drawn (the picture cache full). Prints the samples and the growth per virtual hour.
//
//   quorvel_soak [HOURS [SEED]]      (8 hours, seed 1 by default)

#include "event_stream.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    const double hours = argc > 1 ? std::atof(argv[1]) : 8.0;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    QApplication app(argc, argv);

    const auto started = std::chrono::steady_clock::now();
    EventStream stream(seed);
    if (std::string f = stream.visitEverything(); !f.empty()) {
        std::fprintf(stderr, "seed %llu, on the walk through every screen, event %ld: %s\n%s",
                     static_cast<unsigned long long>(seed), stream.events() - 1, f.c_str(),
                     stream.recentEvents().c_str());
        return 1;
    }
    constexpr std::int64_t kSampleMs = 10 * 60 * 1000; // every ten virtual minutes
    const std::int64_t from = stream.clock().now();
    const std::int64_t until = from + static_cast<std::int64_t>(hours * 3600 * 1000);
    std::vector<std::pair<double, double>> samples; // virtual hours since the walk, MB
    std::int64_t nextSample = from;
    std::printf("virtual h  resident MB  events\n");
    while (stream.clock().now() < until) {
        if (stream.clock().now() >= nextSample) {
            const double h = static_cast<double>(stream.clock().now() - from) / 3.6e6;
            const double mb = static_cast<double>(residentKilobytes()) / 1024.0;
            samples.emplace_back(h, mb);
            std::printf("%9.2f  %11.1f  %ld\n", h, mb, stream.events());
            std::fflush(stdout);
            nextSample += kSampleMs;
        }
        if (std::string f = stream.step(); !f.empty()) {
            std::fprintf(stderr, "seed %llu, event %ld: %s\nthe last events:\n%s", static_cast<unsigned long long>(seed),
                         stream.events() - 1, f.c_str(), stream.recentEvents().c_str());
            return 1;
        }
    }
    samples.emplace_back(static_cast<double>(stream.clock().now() - from) / 3.6e6,
                         static_cast<double>(residentKilobytes()) / 1024.0);

    // The growth: the slope of the least-squares line through the samples.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (auto [x, y] : samples) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = static_cast<double>(samples.size());
    const double slope = n > 1 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s\n", stream.summary().c_str());
    std::printf("resident memory: %.1f MB once everything was drawn, %.1f MB at the end; growth %.3f MB per virtual "
                "hour; %.0f s of real time\n",
                samples.front().second, samples.back().second, slope, seconds);
    return 0;
}
