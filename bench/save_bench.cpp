// Saving a new snippet through SnippetWindow: from the Return that answers
// the question Yes to the handler's end, the index entry, the counter and
// the content file written, against one atomic replace of an index of the
// same size (a temp file written, flushed to disk and renamed over it).
#include <QApplication>
#include <QFile>

#include <string>

#include "app/ids.hpp"
#include "common/bare_index.hpp"
#include "common/drive.hpp"
#include "common/file_peers.hpp"
#include "common/library.hpp"
#include "common/measure.hpp"
#include "runtime/code_edit.hpp"
#include "support/program.hpp"

using namespace app;
using namespace bench;
using testsupport::DataFolder;
using testsupport::Program;

namespace {

void MeasureSize(int size, int repeat) {
    DataFolder folder;
    WriteLibrary(folder, {size, 0});
    const std::string index = folder.snippetIndex();
    Program program(folder);
    QApplication::processEvents();

    testsupport::Click(main_window::kAddButton);
    if (!Program::window(kSnippetWindow)) Fail("SnippetWindow did not open");
    testsupport::TypeInto(snippet_window::kTitleBox, QStringLiteral("bench"));
    const QByteArray text = DecodeGbk(ContentOf(1)).toUtf8();
    rt::CodeEditClearAll(main_window::kCodeViewer);
    rt::CodeEditAddText(main_window::kCodeViewer, rt::Text(std::string_view(text.constData(), text.size())), -1);
    QApplication::processEvents();

    int nextId = size + 1;
    const auto ours = [&] {
        const AnswerWithReturn answer;
        testsupport::Click(snippet_window::kSaveButton);
        const double ms = MsSince(answer.AnsweredAt());
        if (answer.Boxes() != 1) Fail("the save asked " + std::to_string(answer.Boxes()) + " questions");
        if (!folder.exists("代码目录/" + std::to_string(nextId) + ".Q-Code")) Fail("the save wrote no content file");
        ++nextId;
        QApplication::processEvents();
        return ms;
    };
    const std::string peerPath = folder.file("replaced.Q-DB");
    const auto peer = [&] {
        const Clock::time_point start = Clock::now();
        ReplaceAtomically(peerPath, index);
        return MsSince(start);
    };
    const Medians medians = MeasureInTurns(repeat, ours, peer);
    if (folder.snippetIndex().find(testsupport::Gbk("当前编号=") + std::to_string(nextId - 1) + "\r\n") ==
        std::string::npos)
        Fail("the counter does not stand at the last snippet saved");
    PrintLine("save_new", size, medians, "index_kb=" + std::to_string(index.size() / 1024));
}

}  // namespace

int main(int argc, char** argv) { return RunEachSize(argc, argv, 15, MeasureSize); }
