// The application object, start-up, window loading, the message loop and the
// orderly end of the program.
#include "runtime/program.hpp"
#include "runtime/ui/program.hpp"

#include <QApplication>
#include <QEventLoop>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/failure.hpp"
#include "runtime/storage/run_directory.hpp"
#include "runtime/ui/bindings.hpp"
#include "runtime/ui/delivery_gate.hpp"
#include "runtime/ui/forms.hpp"
#include "runtime/ui/routines.hpp"
#include "runtime/ui/window.hpp"

namespace rt {
namespace {

EndRoutine g_endRoutine = nullptr;
bool g_endRoutineRan = false;
QEventLoop* g_messageLoop = nullptr;

void RunEndRoutineOnce() {
    if (g_endRoutine == nullptr || g_endRoutineRan) return;
    g_endRoutineRan = true;
    g_endRoutine();
}

void EndMessageLoop() {
    if (g_messageLoop != nullptr) g_messageLoop->quit();
}

// Without a platform named and no display to reach, Qt would abort while
// making the application object.
bool DisplayReachable() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// An open window is only brought forward; otherwise it is built and opened.
bool OpenWindow(std::int32_t window) {
    if (RuntimeWindow* open = FindOpenWindow(window)) {
        open->bringForward();
        return true;
    }
    const WindowTemplate* form = FindWindowTemplate(window);
    if (form == nullptr) return false;
    // A top-level window of its own; it deletes itself once closed.
    auto* built = new RuntimeWindow(*form, BindingsOf(window));
    built->open();
    return FindOpenWindow(window) != nullptr;
}

}  // namespace

int RunApplication(int argc, char** argv, EntryRoutine entry) {
    if (!DisplayReachable()) RuntimeFailure(0, "无法打开图形显示");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnelo"));
    // The default GUI font's size; the face is the platform's.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);
    QApplication::setQuitOnLastWindowClosed(false);

    const int exitCode = entry();
    StopEventDelivery();
    RunEndRoutineOnce();
    DestroyAllWindows();
    return exitCode;
}

void RuntimeStartup() {
    const std::string folder = ProgramFolder();
    std::error_code ignored;
    std::filesystem::current_path(folder.empty() ? "/" : folder, ignored);
    LoadWindowTemplates();
    LoadBindings();
}

void RegisterEndRoutine(EndRoutine routine) { g_endRoutine = routine; }

bool LoadStartupWindow(std::int32_t window) {
    if (!OpenWindow(window)) RuntimeFailure(0, "载入启动窗口失败");
    return true;
}

bool LoadWindow(std::int32_t window, std::int32_t, bool) {
    if (FindWindowTemplate(window) == nullptr) RuntimeFailure(0, "窗口 " + std::to_string(window) + " 不存在");
    return OpenWindow(window);
}

void RunMessageLoop() {
    if (!AnyWindowOpen()) return;
    QEventLoop loop;
    g_messageLoop = &loop;
    SetLastWindowGoneHandler(EndMessageLoop);
    loop.exec();
    g_messageLoop = nullptr;
}

[[noreturn]] void EndProgram(int exitCode) {
    StopEventDelivery();
    RunEndRoutineOnce();
    HideAllWindows();
    // Nothing is left to save: every write went to its file at once. Ending
    // here, without unwinding through the routine that asked for it, spares
    // the widgets' destructors a half-torn-down application.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void ForgetEndRoutine() {
    g_endRoutine = nullptr;
    g_endRoutineRan = false;
}

}  // namespace rt
