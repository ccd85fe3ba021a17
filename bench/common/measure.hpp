// What every benchmark program shares: its command line, medians over
// repeated runs with the peer run alternately, and the one line per size.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point start, Clock::time_point end);
double MsSince(Clock::time_point start);

struct Options {
    std::vector<int> sizes;                        // snippets in the library, one line each
    int repeat = 0;                                // timed runs of each side; the median is shown
    std::map<std::string, int, std::less<>> more;  // a program's own options
};

// A program's own option with a positive number, e.g. {"--mb", 50}.
struct MoreOption {
    std::string name;
    int defaultValue = 0;
};

// --size N (one size instead of the default ones, 1k, 10k and 100k),
// --repeat R and the program's own options. Prints the usage and ends the
// process on anything else.
Options ParseOptions(int argc, char** argv, int defaultRepeat, const std::vector<MoreOption>& more = {},
                     std::vector<int> defaultSizes = {1000, 10000, 100000});

// The main routine of a job benchmark: the application object on Qt's
// offscreen platform unless one is named, the command line read, and the
// measure run once for each library size.
int RunEachSize(int argc, char** argv, int defaultRepeat, const std::function<void(int size, int repeat)>& measure);

double Median(std::vector<double> values);

// Medians of our side and the peer's. Each runs once untimed to warm the
// caches, then the two take turns, so a noisy moment hits both alike. Each
// function does one run and returns its milliseconds.
struct Medians {
    double ours = 0;
    double peer = 0;
};
Medians MeasureInTurns(int repeat, const std::function<double()>& ours, const std::function<double()>& peer);
// The same for any number of sides: the median of each, in the order given.
std::vector<double> MeasureAllInTurns(int repeat, const std::vector<std::function<double()>>& sides);

// job=… size=… ours_ms=… peer_ms=… ratio=…, then the extra fields.
void PrintLine(std::string_view job, int size, const Medians& medians, const std::string& extra = {});

// Reports a benchmark that did not do what it measures, and ends the process.
[[noreturn]] void Fail(const std::string& what);

}  // namespace bench
