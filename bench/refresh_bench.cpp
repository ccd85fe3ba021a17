// Times the title-list refresh into the real list box under a category, in
// every search mode, and under "完全匹配" also grep -lF over exactly the
// content files that refresh reads (those of the category's entries), with
// the same snippets found. 10,000 snippets unless --size says otherwise.
#include <QApplication>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/ids.hpp"
#include "app/snippet_list.hpp"
#include "common/file_peers.hpp"
#include "common/measure.hpp"
#include "common/refresh_files.hpp"
#include "runtime/components.hpp"
#include "runtime/ini.hpp"
#include "runtime/lists.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "support/program.hpp"

using namespace bench;
using testsupport::DataFolder;
using testsupport::Gbk;

namespace {

// Builds a repeatable snippet folder, starts the program over it and prints one line of median
// times for each pair of search mode and search text. A refresh's timing covers the call itself, a
// read of the list's item data and the handling of pending events. The title list is shared state:
// each refresh refills it, and the grep check then compares its own hits with the rows the last
// timed refresh left there, so grep has to follow the refresh for the same text.
std::string RandomText(std::mt19937& random, std::size_t bytes) {
    static const std::string pieces[] = {"int ",      "return ", "for (",          "i++) ",     "{ ",
                                         "} ",        ";\r\n",   "x = y + 1",      Gbk("代码"), Gbk("函数"),
                                         Gbk("变量"), "// ",     "printf(\"%d\")", "\t"};
    std::string text;
    while (text.size() < bytes) text += pieces[random() % std::size(pieces)];
    // The loop adds whole pieces and can overshoot, so the text is cut to the exact byte count
    // asked for.
    text.resize(bytes);
    if (static_cast<unsigned char>(text.back()) >= 0x80) text.back() = ' ';
    return text;
}

// The fixed seed gives the same folder on every run with the same count. Titles take 20 to 40
// bytes, and id % 5 spreads the entries over five categories, 分类0 to 分类4.
void FillFolder(const DataFolder& folder, int snippets) {
    std::mt19937 random(7);
    std::string index;
    for (int id = 1; id <= snippets; ++id) {
        const std::string title = RandomText(random, 20 + random() % 21);
        index += "[" + std::to_string(id) + "]\r\n" + Gbk("代码名称=") + title + "\r\n" + Gbk("代码分类=") +
                 Gbk("分类") + std::to_string(id % 5) + "\r\n";
        if (id == 1) index += Gbk("[系统信息]\r\n当前编号=") + std::to_string(snippets) + "\r\n";
        folder.writeContent(std::to_string(id), RandomText(random, 2048));
    }
    folder.write("代码数据.Q-DB", index);
}

// The median keeps one slow run, such as a first one with cold caches, from shifting the result.
template <typename Work>
double TimeMs(int runs, Work&& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        work();
        times.push_back(MsSince(start));
    }
    return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const Options options = ParseOptions(argc, argv, 15, {}, {10000});
    for (const int snippets : options.sizes) {
        DataFolder folder;
        FillFolder(folder, snippets);
        // Declared after the filled folder, so the program starts over finished files and is
        // destroyed before the folder object.
        testsupport::Program program(folder);

        const std::string categoryName = Gbk("分类3");
        const rt::Text category(categoryName);
        std::vector<std::string> names;
        for (const std::string& section : SectionsTheRefreshReads(categoryName)) names.push_back(section + ".Q-Code");

        for (const char* mode : {"标题匹配", "完全匹配", "标题顺序"}) {
            // The refresh takes no mode argument; the mode is set through this label's caption.
            rt::WriteComponentProperty(app::main_window::kSearchModeLabel, rt::kCaption, rt::Text(Gbk(mode)));
            // In GBK these are 1 and 4 bytes, the sizes printed as search_bytes.
            for (const std::string& search : {std::string("r"), Gbk("代码")}) {
                const double refresh = TimeMs(options.repeat, [&] {
                    rt::MarkEventDelivery();
                    app::RefreshSnippetList(category, rt::Text(search));
                    (void)rt::ListBoxGetItemData(app::main_window::kTitleList, 0);
                    QApplication::processEvents();
                });
                std::printf("refresh snippets=%d mode=%s search_bytes=%zu refresh_ms=%.2f", snippets, mode,
                            search.size(), refresh);
                if (std::string(mode) == "完全匹配") {
                    std::vector<std::string> printed;
                    const double grep = TimeMs(
                        options.repeat, [&] { printed = GrepFilesWith(folder.file("代码目录"), names, search); });
                    std::vector<int> found;
                    for (const std::string& name : printed) {
                        int id = 0;
                        // Parsing stops at the dot: "3.Q-Code" gives 3.
                        std::from_chars(name.data(), name.data() + name.size(), id);
                        found.push_back(id);
                    }
                    // Comparing the vectors checks order as well as ids.
                    if (found != testsupport::ListItemData(app::main_window::kTitleList))
                        Fail("the refresh and grep found other snippets");
                    std::printf(" grep_ms=%.2f files=%zu", grep, names.size());
                }
                std::printf("\n");
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
