// A keystroke in the search box under the title mode "标题匹配", from the key
// to the title list repainted, with the filter off ("所有分类") and on (a
// category chosen), against a bare QListView filtering the same titles in
// memory. The key turns the search text "o" into "or".
#include <QApplication>

#include <string>

#include "app/ids.hpp"
#include "common/bare_widgets.hpp"
#include "common/drive.hpp"
#include "common/library.hpp"
#include "common/measure.hpp"
#include "common/paint_watch.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using namespace bench;
using testsupport::DataFolder;
using testsupport::Program;

namespace {

// One keystroke to the painted list; the key is taken back afterwards
// (untimed), so every run starts from the same text.
double Keystroke(QWidget* box, PaintWatch& watch) {
    watch.Arm();
    const Clock::time_point start = Clock::now();
    TypeKey(box, u'r');
    watch.Wait();
    const double ms = MsSince(start);
    watch.Arm();
    Backspace(box);
    watch.Wait();
    return ms;
}

// Both lists after the same key, checked against each other.
std::string CheckedRows(QWidget* ourBox, PaintWatch& ourWatch, BareList& bare, PaintWatch& bareWatch) {
    ourWatch.Arm();
    TypeKey(ourBox, u'r');
    ourWatch.Wait();
    bareWatch.Arm();
    TypeKey(bare.SearchBox(), u'r');
    bareWatch.Wait();
    const std::vector<int> ours = testsupport::ListItemData(kTitleList);
    const std::vector<int>& peer = bare.ListedIds();
    CheckSameRows(ours, peer);
    ourWatch.Arm();
    Backspace(ourBox);
    ourWatch.Wait();
    bareWatch.Arm();
    Backspace(bare.SearchBox());
    bareWatch.Wait();
    return "ours_rows=" + std::to_string(ours.size()) + " peer_rows=" + std::to_string(peer.size());
}

void MeasureSize(int size, int repeat) {
    DataFolder folder;
    WriteLibrary(folder, {size, 0});
    Program program(folder);
    BareList bare(ReadSnippetIndex(folder.file("代码数据.Q-DB")));
    QApplication::processEvents();

    QWidget* ourBox = Program::inputWidget(kSearchBox);
    QAbstractItemView* ourList = ListView(kTitleList);
    PaintWatch ourWatch(ourList->viewport(), ourList->model());
    PaintWatch bareWatch(bare.View()->viewport(), bare.Model());
    const auto ours = [&] { return Keystroke(ourBox, ourWatch); };
    const auto peer = [&] { return Keystroke(bare.SearchBox(), bareWatch); };

    ourWatch.Arm();
    TypeKey(ourBox, u'o');
    ourWatch.Wait();
    bareWatch.Arm();
    TypeKey(bare.SearchBox(), u'o');
    bareWatch.Wait();
    const Medians off = MeasureInTurns(repeat, ours, peer);
    PrintLine("keystroke_filter_off", size, off, CheckedRows(ourBox, ourWatch, bare, bareWatch));

    ourWatch.Arm();
    testsupport::Click(kCategoryLabel);  // the first category
    ourWatch.Wait();
    bare.SetCategory(DecodeGbk(CategoryName(1)));
    const Medians on = MeasureInTurns(repeat, ours, peer);
    PrintLine("keystroke_filter_on", size, on, CheckedRows(ourBox, ourWatch, bare, bareWatch));
}

}  // namespace

int main(int argc, char** argv) { return RunEachSize(argc, argv, 9, MeasureSize); }
