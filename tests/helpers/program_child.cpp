// The program run as a child process of a test: the real entry routine over
// a given data folder, with one thing the test wants done once it runs.
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/entry.hpp"
#include "app/ids.hpp"
#include "runtime/files.hpp"
#include "runtime/program.hpp"
#include "runtime/testing/testing.hpp"
#include "support/program.hpp"

namespace {

std::string g_mode;

void PressEscIn(rt::ComponentRef ref) {
    QWidget* target = testsupport::Program::inputWidget(ref);
    target->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

int Entry() {
    // Runs once the message loop is running.
    QTimer::singleShot(0, [] {
        if (g_mode == "close") rt::OpenWindowForTesting(app::kMainWindow)->close();
        if (g_mode == "esc-viewer") PressEscIn(app::main_window::kCodeViewer);
        if (g_mode == "esc-search") PressEscIn(app::main_window::kSearchBox);
    });
    return app::ProgramEntry();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_mode = argv[1];
    rt::SetRunDirectoryForTesting(argv[2]);
    if (g_mode == "broken-form") {
        rt::SetFormDefinitionsForTesting({{"main_window.json", "{ \"format\": 1, \"id\": "}});
    }
    rt::SetModalBoxHookForTesting([](QMessageBox& box) {
        std::printf("box: %s | %s\n", box.windowTitle().toUtf8().constData(), box.text().toUtf8().constData());
        std::fflush(stdout);
        box.accept();
    });
    return rt::RunApplication(argc, argv, Entry);
}
