/*
 * Runs a benchmark from command line to printed result. RunEachSize sets up Qt, has ParseOptions
 * read the arguments and calls the measure for each size; the measure passes its timed functions
 * to MeasureInTurns or MeasureAllInTurns and prints the medians with PrintLine. Bad arguments end
 * the process with status 2, a failed benchmark with status 1.
 */
#include "common/measure.hpp"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

double MsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double MsSince(Clock::time_point start) { return MsBetween(start, Clock::now()); }

namespace {

[[noreturn]] void Usage(const char* program, const std::vector<MoreOption>& more) {
    std::string usage = std::string("usage: ") + program + " [--size SNIPPETS] [--repeat RUNS]";
    for (const MoreOption& option : more) usage += " [" + option.name + " N]";
    std::fprintf(stderr, "%s\n", usage.c_str());
    std::exit(2);
}

}  // namespace

Options ParseOptions(int argc, char** argv, int defaultRepeat, const std::vector<MoreOption>& more,
                     std::vector<int> defaultSizes) {
    Options options{std::move(defaultSizes), defaultRepeat, {}};
    for (const MoreOption& option : more) options.more[option.name] = option.defaultValue;
    // Reads the argument at that index as a whole number from 1 to 10,000,000, which fits an int.
    // A missing argument, "10k", 0 or an overflowing number, which strtol clamps to its limit, all
    // end in Usage.
    const auto number = [&](int at) {
        char* end = nullptr;
        const long value = at < argc ? std::strtol(argv[at], &end, 10) : 0;
        if (at >= argc || end == argv[at] || *end != '\0' || value < 1 || value > 10'000'000) Usage(argv[0], more);
        return static_cast<int>(value);
    };
    // Arguments go in pairs of name and value; a repeated name keeps its last value.
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0)
            options.sizes = {number(i + 1)};
        else if (std::strcmp(argv[i], "--repeat") == 0)
            options.repeat = number(i + 1);
        else if (const auto found = options.more.find(std::string_view(argv[i])); found != options.more.end())
            found->second = number(i + 1);
        else
            Usage(argv[0], more);
    }
    return options;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 4, 1, 3, 2 gives 2.5.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<double> MeasureAllInTurns(int repeat, const std::vector<std::function<double()>>& sides) {
    // This makes repeat + 1 calls per side, which a side that uses something up on each call must
    // provide for.
    for (const auto& side : sides) (void)side();
    std::vector<std::vector<double>> times(sides.size());
    for (int run = 0; run < repeat; ++run)
        for (std::size_t side = 0; side < sides.size(); ++side) times[side].push_back(sides[side]());
    std::vector<double> medians;
    for (const auto& each : times) medians.push_back(Median(each));
    return medians;
}

Medians MeasureInTurns(int repeat, const std::function<double()>& ours, const std::function<double()>& peer) {
    const std::vector<double> medians = MeasureAllInTurns(repeat, {ours, peer});
    return {medians[0], medians[1]};
}

void PrintLine(std::string_view job, int size, const Medians& medians, const std::string& extra) {
    // A peer median of 0 gives ratio 0 instead of a division by zero.
    const double ratio = medians.peer > 0 ? medians.ours / medians.peer : 0;
    std::printf("job=%.*s size=%d ours_ms=%.2f peer_ms=%.2f ratio=%.2f%s%s\n", static_cast<int>(job.size()), job.data(),
                size, medians.ours, medians.peer, ratio, extra.empty() ? "" : " ", extra.c_str());
    std::fflush(stdout);
}

void Fail(const std::string& what) {
    // Flushed first, so lines already printed come out before the error.
    std::fflush(stdout);
    std::fprintf(stderr, "benchmark failed: %s\n", what.c_str());
    std::exit(1);
}

int RunEachSize(int argc, char** argv, int defaultRepeat, const std::function<void(int size, int repeat)>& measure) {
    // Must precede the application object, which picks its platform when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Read after Qt has removed the options it knows from argc and argv; ParseOptions would reject
    // them.
    const Options options = ParseOptions(argc, argv, defaultRepeat);
    for (const int size : options.sizes) measure(size, options.repeat);
    return 0;
}

}  // namespace bench
