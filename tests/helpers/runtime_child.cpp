// A small program on the runtime, for the tests that need a process of its
// own: how it starts, fails and ends. The scenario is the first argument;
// what happens is written to standard output, and every modal box is
// reported there and answered with its first button.
#include <QAbstractButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/components.hpp"
#include "runtime/program.hpp"
#include "runtime/routines.hpp"
#include "runtime/testing/testing.hpp"
#include "runtime/ui/events.hpp"
#include "support/runtime_forms.hpp"

using testforms::Form;

namespace {

std::string g_scenario;
int g_exitCode = 0;

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void SayEnd() { Say("end routine"); }
void OnSecondWindowClosing() { Say("second window asked"); }
void OnFirstWindowClosing() { rt::EndProgram(g_exitCode); }

void CloseWindowSoon(int window) {
    QTimer::singleShot(0, [window] {
        if (QWidget* open = rt::OpenWindowForTesting(window)) open->close();
    });
}

void UseScenarioForms() {
    Form first;
    Form second;
    second.id = 2;
    if (g_scenario == "broken-form") {
        rt::SetFormDefinitionsForTesting({{"broken.json", "{\"format\": 1, \"id\": "}});
        return;
    }
    if (g_scenario == "missing-routine") first.events = {{rt::kWindowCreated, "NoSuchRoutine"}};
    if (g_scenario == "end-program") {
        first.events = {{rt::kWindowCloseQuery, "OnFirstWindowClosing"}};
        second.events = {{rt::kWindowCloseQuery, "OnSecondWindowClosing"}};
    }
    testforms::UseForms({first, second});
}

int Entry() {
    rt::RegisterRoutine("OnFirstWindowClosing", rt::PlainRoutine(&OnFirstWindowClosing));
    rt::RegisterRoutine("OnSecondWindowClosing", rt::PlainRoutine(&OnSecondWindowClosing));
    UseScenarioForms();
    rt::RuntimeStartup();
    Say("started");
    rt::RegisterEndRoutine(SayEnd);
    rt::LoadStartupWindow(1);
    if (g_scenario == "unknown-component") rt::ReadComponentProperty({1, 99}, rt::kLeft);
    if (g_scenario == "end-program") {
        rt::LoadWindow(2);
        CloseWindowSoon(1);
    }
    if (g_scenario == "close-startup") CloseWindowSoon(1);
    rt::RunMessageLoop();
    Say("loop ended");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    g_scenario = argc > 1 ? argv[1] : "";
    g_exitCode = argc > 2 ? std::atoi(argv[2]) : 0;
    rt::SetModalBoxHookForTesting([](QMessageBox& box) {
        std::printf("box %s\n%s\nbox end\n", box.windowTitle().toUtf8().constData(), box.text().toUtf8().constData());
        std::fflush(stdout);
        box.buttons().front()->click();
    });
    return rt::RunApplication(argc, argv, Entry);
}
