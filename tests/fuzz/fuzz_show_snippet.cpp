// Showing a content file of arbitrary bytes: read from the disk, converted
// from GBK and added to MainWindow's real viewer by the selection handler.
// The viewer must then hold exactly the conversion's UTF-8, well formed,
// and no box may come up: every such file is readable and fits.
#include <QAbstractItemView>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/entry.hpp"
#include "app/globals.hpp"
#include "app/ids.hpp"
#include "app/show_snippet.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/codepage.hpp"
#include "runtime/components.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/lists.hpp"
#include "runtime/program.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/testing/testing.hpp"
#include "runtime/ui/window.hpp"

namespace {

// The program started once over a folder holding one snippet, its row
// selected; each input then becomes that snippet's content file.
class ShowHarness {
public:
    ShowHarness(int* argc, char*** argv) : application_(*argc, *argv) {
        const QString folder = folder_.path();
        QDir().mkpath(folder + "/代码目录");
        WriteFile(folder + "/代码数据.Q-DB", rt::Utf8ToAnsi("[7]\r\n代码名称=x\r\n"));
        content_ = folder + "/代码目录/7.Q-Code";
        WriteFile(content_, "");
        rt::SetModalBoxHookForTesting([](QMessageBox&) { __builtin_trap(); });
        rt::SetRunDirectoryForTesting(folder.toStdString());
        app::RegisterRoutines();
        // The start-up moves into the program's folder; the fuzzer's corpus
        // and crash files are named from where it was started.
        const std::filesystem::path started = std::filesystem::current_path();
        rt::RuntimeStartup();
        std::filesystem::current_path(started);
        app::InitGlobals();
        rt::MarkEventDelivery();
        rt::LoadStartupWindow(app::kMainWindow);
        // Selected as a click would: the list raises its selection event.
        (void)rt::ListBoxGetItemData(app::main_window::kTitleList, 0);  // takes in the rows added
        auto* view = qobject_cast<QAbstractItemView*>(rt::FindComponent(app::main_window::kTitleList).widget());
        if (view == nullptr) __builtin_trap();
        view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        if (rt::ReadComponentProperty(app::main_window::kTitleList, rt::kListSelection).ToInt() != 0) __builtin_trap();
    }
    ~ShowHarness() {
        rt::ResetRuntimeForTesting();
        app::FreeGlobals();
    }

    void Show(const std::string& bytes) {
        WriteFile(content_, bytes);
        app::OnSnippetSelected();
    }

private:
    static void WriteFile(const QString& path, const std::string& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            __builtin_trap();
    }

    QApplication application_;
    QTemporaryDir folder_;
    QString content_;
};

std::unique_ptr<ShowHarness> g_harness;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_harness = std::make_unique<ShowHarness>(argc, argv);
    // Taken down before the runtime's own statics, which came after it.
    std::atexit([] { g_harness.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    g_harness->Show(bytes);
    const std::string shown = rt::CodeEditGetText(app::main_window::kCodeViewer).bytes();

    // The text before the first zero byte, converted; the viewer gets it
    // without the conversion's own zero byte.
    const rt::ByteBlock utf8 = app::AnsiToUtf8(rt::ToText(rt::ByteBlock(bytes)));
    if (utf8.empty() || utf8.view().back() != '\0') __builtin_trap();
    if (shown != utf8.view().substr(0, utf8.size() - 1)) __builtin_trap();
    const QByteArray asShown = QByteArray::fromStdString(shown);
    if (QString::fromUtf8(asShown).toUtf8() != asShown) __builtin_trap();
    return 0;
}
