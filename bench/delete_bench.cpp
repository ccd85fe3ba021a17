// Deleting the first snippet of the title list: from the Return that
// answers the question Yes to the list repainted without it, against one
// atomic replace of an index of the same size plus one refresh of the title
// list (the program's own, its index already read) to the list repainted.
#include <QApplication>

#include <string>

#include "app/ids.hpp"
#include "app/snippet_list.hpp"
#include "common/drive.hpp"
#include "common/file_peers.hpp"
#include "common/library.hpp"
#include "common/measure.hpp"
#include "common/paint_watch.hpp"
#include "runtime/ini.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using namespace bench;
using testsupport::DataFolder;
using testsupport::Program;

namespace {

void MeasureSize(int size, int repeat) {
    DataFolder folder;
    // Each run deletes the first snippet listed: 1, 2, 3 and so on.
    const int deletions = repeat + 1;
    WriteLibrary(folder, {size + deletions, deletions});
    const std::string index = folder.snippetIndex();
    Program program(folder);
    QApplication::processEvents();
    QAbstractItemView* list = ListView(kTitleList);
    PaintWatch watch(list->viewport(), list->model());

    int deleted = 0;
    const auto ours = [&] {
        testsupport::SelectRow(kTitleList, 0);
        QApplication::processEvents();
        const int id = testsupport::ListItemData(kTitleList).front();
        const AnswerWithReturn answer([&] { watch.Arm(); });
        testsupport::Click(kDeleteButton);
        watch.Wait();
        const double ms = MsSince(answer.AnsweredAt());
        if (answer.Boxes() != 1) Fail("the deletion asked " + std::to_string(answer.Boxes()) + " questions");
        if (folder.exists("代码目录/" + std::to_string(id) + ".Q-Code") ||
            testsupport::ListItemData(kTitleList).front() == id)
            Fail("the snippet was not deleted");
        ++deleted;
        return ms;
    };
    const std::string peerPath = folder.file("replaced.Q-DB");
    const auto peer = [&] {
        watch.Arm();
        const Clock::time_point start = Clock::now();
        ReplaceAtomically(peerPath, index);
        rt::MarkEventDelivery();
        app::RefreshSnippetListFromSelectors();
        watch.Wait();
        return MsSince(start);
    };
    const Medians medians = MeasureInTurns(repeat, ours, peer);
    if (deleted != deletions) Fail("not every run deleted a snippet");
    PrintLine("delete", size, medians, "index_kb=" + std::to_string(index.size() / 1024));
}

}  // namespace

int main(int argc, char** argv) { return RunEachSize(argc, argv, 15, MeasureSize); }
