// Child process for the test of two copies of the program on one folder:
// the program started up in-process, saving new snippets, and now and then
// a new category, through its own windows as fast as it can.
//   concurrent_saver <data folder> <name> <count> [ask-slowly]
// Prints "ready" once MainWindow is open, then waits for a line on standard
// input before it starts. Snippet i is titled "<name>-<i>" and holds
// "<name>-<i> text"; after every third snippet comes category "<name>-c<i>".
// With ask-slowly, the first question stays unanswered (after "asking" is
// printed) until another line comes. Prints "done" at the end.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/ids.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/components.hpp"
#include "runtime/testing/testing.hpp"
#include "support/program.hpp"

using namespace app;
using testsupport::Program;

namespace {

void Say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

bool g_askSlowly = false;

// Every question is answered "是"; the first one late, when asked to.
void AnswerYes(QMessageBox& box) {
    if (g_askSlowly) {
        g_askSlowly = false;
        Say("asking");
        std::string line;
        std::getline(std::cin, line);
    }
    for (QAbstractButton* button : box.buttons()) {
        if (button->text().startsWith(QString::fromUtf8("是"))) {
            button->click();
            return;
        }
    }
    box.reject();
}

void SaveSnippet(const std::string& title) {
    rt::CodeEditClearAll(main_window::kCodeViewer);
    rt::CodeEditAddText(main_window::kCodeViewer, rt::Text(title + " text"), -1);
    testsupport::Click(main_window::kAddButton);
    rt::WriteComponentProperty(snippet_window::kTitleBox, rt::kCaption, rt::Text(title));
    testsupport::Click(snippet_window::kSaveButton);
}

void SaveCategory(const std::string& name) {
    testsupport::Click(main_window::kManageButton);
    rt::WriteComponentProperty(category_window::kNameBox, rt::kCaption, rt::Text(name));
    testsupport::Click(category_window::kSaveButton);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    QApplication application(argc, argv);
    Program program{std::string(argv[1])};
    const std::string name = argv[2];
    const int count = std::stoi(argv[3]);
    g_askSlowly = argc > 4 && std::string(argv[4]) == "ask-slowly";
    rt::SetModalBoxHookForTesting(AnswerYes);
    Say("ready");
    std::string go;
    std::getline(std::cin, go);
    for (int i = 1; i <= count; ++i) {
        SaveSnippet(name + "-" + std::to_string(i));
        if (i % 3 == 0) SaveCategory(name + "-c" + std::to_string(i));
    }
    Say("done");
    return 0;
}
