// Times the title-list refresh over 10,000 snippets into the real list box,
// in every search mode, against grep over the same content files.
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/handlers.hpp"
#include "app/ids.hpp"
#include "runtime/components.hpp"
#include "runtime/ini.hpp"
#include "runtime/lists.hpp"
#include "support/program.hpp"

using testsupport::DataFolder;
using testsupport::Gbk;

namespace {

constexpr int kSnippets = 10000;
// Odd, so the median is a measured run: the eighth of 15 sorted times.
constexpr int kRuns = 15;

std::string RandomText(std::mt19937& random, std::size_t bytes) {
    static const std::string pieces[] = {"int ", "return ", "for (", "i++) ", "{ ", "} ", ";\r\n", "x = y + 1",
                                         Gbk("代码"), Gbk("函数"), Gbk("变量"), "// ", "printf(\"%d\")", "\t"};
    std::string text;
    while (text.size() < bytes) text += pieces[random() % std::size(pieces)];
    // The last piece usually overshoots, so the text is cut back to the exact size asked for.
    text.resize(bytes);
    if (static_cast<unsigned char>(text.back()) >= 0x80) text.back() = ' ';
    return text;
}

void FillFolder(const DataFolder& folder) {
    // The fixed seed gives the same titles and contents on each start, which keeps results
    // comparable.
    std::mt19937 random(7);
    std::string index;
    for (int id = 1; id <= kSnippets; ++id) {
        // Titles are 20 to 40 bytes long, as the remainder runs from 0 to 20.
        const std::string title = RandomText(random, 20 + random() % 21);
        index += "[" + std::to_string(id) + "]\r\n" + Gbk("代码名称=") + title + "\r\n" + Gbk("代码分类=") +
                 Gbk("分类") + std::to_string(id % 5) + "\r\n";
        // The counter section goes in after the first entry, not at the end, the same layout that
        // ini_bench.cpp builds.
        if (id == 1) index += Gbk("[系统信息]\r\n当前编号=") + std::to_string(kSnippets) + "\r\n";
        folder.writeContent(std::to_string(id), RandomText(random, 2048));
    }
    folder.write("代码数据.Q-DB", index);
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Work>
double TimeMs(Work&& work) {
    // No warm-up run is dropped; a slow first run only moves to the end of the sorted times and
    // hardly shifts the median.
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    DataFolder folder;
    FillFolder(folder);
    // Created once the folder is filled, and destroyed before the folder and the application.
    testsupport::Program program(folder);

    // Entries get category id % 5, so this one is given to ids 3, 8, 13 and so on, 2,000 of the
    // 10,000.
    const rt::Text category(Gbk("分类3"));
    for (const char* mode : {"标题匹配", "完全匹配", "标题顺序"}) {
        rt::WriteComponentProperty(app::main_window::kSearchModeLabel, rt::kCaption, rt::Text(Gbk(mode)));
        // One ASCII byte and one GBK text of four bytes, which search_bytes prints as 1 and 4.
        for (const std::string& search : {std::string("r"), Gbk("代码")}) {
            const double refresh = TimeMs([&] {
                rt::MarkEventDelivery();
                app::RefreshSnippetList(category, rt::Text(search));
                (void)rt::ListBoxGetItemData(app::main_window::kTitleList, 0);
                // Handles the events the refresh left pending inside the timed run, so their cost
                // is counted.
                QApplication::processEvents();
            });
            std::printf("refresh snippets=%d mode=%s search_bytes=%zu refresh_ms=%.2f", kSnippets, mode,
                        search.size(), refresh);
            if (std::string(mode) == "完全匹配") {
                // The C locale makes grep compare plain bytes, as the search text is GBK. -F takes
                // it literally, and -l lets grep leave a file at its first hit. Neither search
                // text holds a quote that could end the shell quoting.
                const std::string command = "LC_ALL=C grep -rlF -e '" + search + "' '" + folder.file("代码目录") +
                                            "' > /dev/null";
                // The time includes starting a shell and grep in each run.
                const double grep = TimeMs([&] { (void)std::system(command.c_str()); });
                std::printf(" grep_ms=%.2f", grep);
            }
            std::printf("\n");
        }
    }
    return 0;
}
