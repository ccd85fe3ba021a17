// The INI store on snippet indexes of 1,000, 10,000 and 100,000 entries:
//   parse_ms    reading and parsing the file once (the floor)
//   listing_ms  a refresh of the title list at the start of an event: the
//               look at the file (a stat), the section names and three
//               values per entry, from the store's parsed copy. After another
//               program changed the file, add one parse_ms.
//   write_ms    one value written (the counter), the whole file replaced
// Times are medians in milliseconds.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/codepage.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/run_directory.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/storage/file_io.hpp"
#include "runtime/storage/ini.hpp"
#include "runtime/storage/ini_document.hpp"
#include "runtime/testing/testing.hpp"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Work>
double MedianMs(int runs, Work&& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Laid out as the program leaves it: the first entry, the counter, the rest.
std::string SnippetIndex(int entries) {
    std::string index;
    const std::string title = rt::Utf8ToAnsi("]\r\n代码名称=代码片段标题 ");
    const std::string category = rt::Utf8ToAnsi("\r\n代码分类=分类");
    for (int id = 1; id <= entries; ++id) {
        index += "[" + std::to_string(id) + title + std::to_string(id) + category + std::to_string(id % 10) + "\r\n";
        if (id == 1) index += rt::Utf8ToAnsi("[系统信息]\r\n当前编号=") + std::to_string(entries) + "\r\n";
    }
    return index;
}

void Measure(int entries, int runs) {
    char pattern[] = "/tmp/varnelo-ini-bench-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    rt::SetRunDirectoryForTesting(folder);
    const std::string fsPath = folder + "/代码数据.Q-DB";
    const std::string index = SnippetIndex(entries);
    std::ofstream(fsPath, std::ios::binary).write(index.data(), static_cast<std::streamsize>(index.size()));

    const double parseMs = MedianMs(runs, [&] {
        std::string bytes;
        int error = 0;
        rt::ReadWholeFile(fsPath, bytes, nullptr, error);
        const rt::IniDocument document(std::move(bytes));
        if (document.bytes().size() != index.size()) std::abort();
    });

    const rt::Text relative = rt::Ansi("\\代码数据.Q-DB");
    const rt::Text counterSection = rt::Ansi("系统信息");
    const rt::Text titleKey = rt::Ansi("代码名称");
    const rt::Text categoryKey = rt::Ansi("代码分类");
    std::size_t seen = 0;
    const auto listing = [&] {
        rt::MarkEventDelivery();
        const rt::Text path = rt::GetRunDirectory() + relative;
        const rt::TextArray sections = rt::ListIniSections(path);
        if (sections.empty()) std::abort();
        for (const rt::Text& section : sections) {
            if (section == counterSection) continue;
            seen += rt::ReadIniValue(path, section, categoryKey).size();
            seen += rt::ReadIniValue(path, section, titleKey).size();
            seen += rt::ReadIniValue(path, section, titleKey).size();
        }
    };
    rt::ForgetAllCachedIniFiles();
    listing();  // the first one reads and parses the file
    const double listingMs = MedianMs(runs, listing);
    if (seen == 0) std::abort();

    int counter = entries;
    const double writeMs = MedianMs(runs, [&] {
        if (!rt::WriteIniValue(rt::GetRunDirectory() + relative, counterSection, rt::Ansi("当前编号"),
                               rt::ToText(++counter)))
            std::abort();
    });

    std::printf("ini entries=%d bytes=%zu parse_ms=%.2f listing_ms=%.2f write_ms=%.2f\n", entries, index.size(),
                parseMs, listingMs, writeMs);
    std::fflush(stdout);
    std::filesystem::remove_all(folder);
}

}  // namespace

int main() {
    Measure(1000, 41);
    Measure(10000, 21);
    Measure(100000, 7);
    rt::SetRunDirectoryForTesting("");
    return 0;
}
