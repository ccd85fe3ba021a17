// How long one event takes that empties a list box and fills it with 10,000
// titles one call at a time, until the list has been laid out and painted.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <string>

#include "runtime/codepage.hpp"
#include "runtime/lists.hpp"
#include "runtime/program.hpp"
#include "runtime/testing/testing.hpp"
#include "runtime/ui/window.hpp"

namespace {

// Registers a form with a single list box, loads its window and runs five rounds on that same
// list, printing two readings of one timer for each.
constexpr char kForm[] = R"({"format": 1, "id": 1, "selfId": 1000,
  "settings": {"width": 700, "height": 511, "border": "sizable"},
  "components": [{"kind": "ListBox", "id": 1, "geometry": [4, 93, 150, 323],
                  "properties": {"version": 1, "rowExtra": 1}}]})";

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    rt::SetFormDefinitionsForTesting({{"list.json", kForm}});
    rt::RuntimeStartup();
    rt::LoadWindow(1);
    // The window and component ids given in kForm.
    const rt::ComponentRef list{1, 1};
    QWidget* view = rt::FindComponent(list).widget();

    // Converted to GBK ahead of the rounds, so the timings leave the conversion out.
    std::vector<rt::Text> titles;
    for (int i = 0; i < 10000; ++i) titles.push_back(rt::Ansi("代码标题 " + std::to_string(i)));
    // The first round clears a list not yet filled, the later ones 10,000 rows.
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        rt::ListBoxClear(list);
        for (int i = 0; i < 10000; ++i) rt::ListBoxAddItem(list, titles[static_cast<std::size_t>(i)], i);
        // The timer runs on, so the second figure includes this one.
        const qint64 added = timer.nsecsElapsed();
        QApplication::processEvents();
        // repaint() paints before returning, where update() would only queue a paint past the
        // second reading.
        view->repaint();
        const qint64 shown = timer.nsecsElapsed();
        std::printf("clear + 10000 adds: %.2f ms; laid out and painted: %.2f ms\n", added / 1e6, shown / 1e6);
    }
    rt::ResetRuntimeForTesting();
    return 0;
}
