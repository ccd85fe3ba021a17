// Start-up over a library: from the program's start (runtime, forms,
// MainWindow and its set-up, the title list filled) to the title list's
// first paint, against a bare Qt list of the same index: the file read with
// QFile, parsed, its titles decoded and shown in a QListView. Both run in
// this process after the application object exists; the INI store's copy is
// dropped before each of our runs, so each reads the index afresh.

#include <string>
#include <vector>

#include "app/ids.hpp"
#include "common/bare_widgets.hpp"
#include "common/drive.hpp"
#include "common/library.hpp"
#include "common/measure.hpp"
#include "common/paint_watch.hpp"
#include "runtime/storage/ini.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using namespace bench;
using testsupport::DataFolder;
using testsupport::Program;

namespace {

void MeasureSize(int size, int repeat) {
    DataFolder folder;
    WriteLibrary(folder, {size, 0});
    const std::string indexPath = folder.file("代码数据.Q-DB");

    std::vector<int> ourRows;
    std::vector<int> peerRows;
    const auto ours = [&] {
        rt::ForgetAllCachedIniFiles();
        const Clock::time_point start = Clock::now();
        const Program program(folder);
        QAbstractItemView* list = ListView(kTitleList);
        PaintWatch watch(list->viewport(), list->model());
        watch.Wait();
        const double ms = MsSince(start);
        ourRows = testsupport::ListItemData(kTitleList);
        return ms;
    };
    const auto peer = [&] {
        const Clock::time_point start = Clock::now();
        BareList bare(ReadSnippetIndex(indexPath));
        PaintWatch watch(bare.View()->viewport(), bare.Model());
        watch.Wait();
        const double ms = MsSince(start);
        peerRows = bare.ListedIds();
        return ms;
    };
    const Medians medians = MeasureInTurns(repeat, ours, peer);
    CheckSameRows(ourRows, peerRows);
    PrintLine("startup", size, medians,
              "ours_rows=" + std::to_string(ourRows.size()) + " peer_rows=" + std::to_string(peerRows.size()));
}

}  // namespace

int main(int argc, char** argv) { return RunEachSize(argc, argv, 9, MeasureSize); }
