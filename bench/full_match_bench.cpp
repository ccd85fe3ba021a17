// The search mode "完全匹配" with a category chosen: from the key that
// completes the search text to the title list repainted, against a
// read+memmem loop and grep -lF over exactly the content files the refresh
// reads, all three giving the same snippets in the same order. About one
// snippet in 37 holds the text, near the end of its file.
#include <QApplication>

#include <charconv>
#include <string>

#include "app/ids.hpp"
#include "common/drive.hpp"
#include "common/file_peers.hpp"
#include "common/library.hpp"
#include "common/measure.hpp"
#include "common/paint_watch.hpp"
#include "common/refresh_files.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using namespace bench;
using testsupport::DataFolder;
using testsupport::Program;

namespace {

// Parsing stops at the first non-digit, so "42" and "42.Q-Code" both give 42; a name without
// leading digits gives 0.
int IdOfName(const std::string& name) {
    int id = 0;
    std::from_chars(name.data(), name.data() + name.size(), id);
    return id;
}

// Sets the search up one letter short of the needle, times the three sides in turns, then compares
// their last results before printing anything.
void MeasureSize(int size, int repeat) {
    DataFolder folder;
    WriteLibrary(folder, {size, size});
    Program program(folder);
    QApplication::processEvents();
    QWidget* box = Program::inputWidget(kSearchBox);
    QAbstractItemView* list = ListView(kTitleList);
    PaintWatch watch(list->viewport(), list->model());

    testsupport::Click(kSearchModeLabel);  // 完全匹配
    testsupport::Click(kCategoryLabel);    // the first category
    const std::string needle = kNeedle;
    // Types "needl", so the single timed key is the final "e".
    TypeText(box, QString::fromStdString(needle.substr(0, needle.size() - 1)));
    watch.Arm();
    watch.Wait();

    const std::string contentFolder = folder.file("代码目录");
    std::vector<std::string> names;
    std::vector<std::string> paths;
    std::vector<int> ids;
    // The three vectors stay parallel: position i is the same file in each, which lets an index
    // from ReadAndFind be turned into an id.
    for (const std::string& section : SectionsTheRefreshReads(CategoryName(1))) {
        names.push_back(section + ".Q-Code");
        paths.push_back(contentFolder + "/" + names.back());
        ids.push_back(IdOfName(section));
    }

    std::vector<int> ourResult;
    std::vector<int> memmemResult;
    std::vector<int> grepResult;
    const auto ours = [&] {
        watch.Arm();
        const Clock::time_point start = Clock::now();
        TypeKey(box, QChar(needle.back()));
        watch.Wait();
        const double ms = MsSince(start);
        // Read after the clock has stopped, so collecting the rows costs the measurement nothing.
        ourResult = testsupport::ListItemData(kTitleList);
        watch.Arm();
        // Untimed: takes the letter back and waits for the repaint, so the next run starts from
        // "needl" again.
        Backspace(box);
        watch.Wait();
        return ms;
    };
    const auto memmemLoop = [&] {
        const Clock::time_point start = Clock::now();
        const std::vector<std::size_t> found = ReadAndFind(paths, needle);
        const double ms = MsSince(start);
        memmemResult.clear();
        // Positions become ids, since that is what the title list yields: in the first category,
        // position 0 is id 5 and position 37 is id 190.
        for (const std::size_t index : found) memmemResult.push_back(ids[index]);
        return ms;
    };
    const auto grep = [&] {
        const Clock::time_point start = Clock::now();
        // The time includes all that GrepFilesWith does to get its answer; only turning names into
        // ids is left out.
        const std::vector<std::string> printed = GrepFilesWith(contentFolder, names, needle);
        const double ms = MsSince(start);
        grepResult.clear();
        for (const std::string& name : printed) grepResult.push_back(IdOfName(name));
        return ms;
    };
    // The order of the sides fixes the medians: 0 is the program, 1 the loop, 2 grep.
    const std::vector<double> medians = MeasureAllInTurns(repeat, {ours, memmemLoop, grep});

    // Checked first, because three empty results would agree with each other. A library of fewer
    // than 5 snippets ends here, as 5 is the first to hold the needle.
    if (ourResult.empty()) Fail("the search found nothing");
    if (ourResult != memmemResult) Fail("the program and the read+memmem loop found other snippets");
    if (ourResult != grepResult) Fail("the program and grep found other snippets");
    const std::string extra = "files=" + std::to_string(paths.size()) + " found=" + std::to_string(ourResult.size());
    // Both lines share the program's median, each set against its own peer. For 1,000 snippets the
    // extra fields are files=200 found=6.
    PrintLine("full_match_memmem", size, {medians[0], medians[1]}, extra);
    PrintLine("full_match_grep", size, {medians[0], medians[2]}, extra);
}

}  // namespace

int main(int argc, char** argv) { return RunEachSize(argc, argv, 7, MeasureSize); }
