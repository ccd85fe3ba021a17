// The program's windows by id, and whether events may reach the program.
#include <algorithm>
#include <string>

#include "runtime/ui/window.hpp"
#include "runtime/failure.hpp"

namespace rt {
namespace {

// Every window object alive, open or closed and waiting to be deleted.
std::vector<RuntimeWindow*>& AllWindows() {
    // Created on the first call, so the list is there however early a window registers.
    static std::vector<RuntimeWindow*> windows;
    return windows;
}

bool g_deliveryStopped = false;
// A count rather than a flag, because builds can nest: with two BuildingWindow objects alive it is
// 2, and events stay blocked until both are gone.
int g_building = 0;
void (*g_lastWindowGone)() = nullptr;

}  // namespace

void RegisterWindow(RuntimeWindow* window) { AllWindows().push_back(window); }
void UnregisterWindow(RuntimeWindow* window) { std::erase(AllWindows(), window); }

// Windows closed but not yet deleted do not count, so the window must already report itself closed
// when this is called.
void NoteWindowClosed() {
    if (!AnyWindowOpen() && g_lastWindowGone != nullptr) g_lastWindowGone();
}

RuntimeWindow* FindOpenWindow(std::int32_t window) {
    // A closed window with the same id is passed over, so an id in use again finds the open one.
    for (RuntimeWindow* open : AllWindows())
        if (open->id() == window && open->isOpen()) return open;
    return nullptr;
}

RuntimeWindow& OpenWindowOrFail(std::int32_t window) {
    // There is no return after the failure call, so this relies on RuntimeFailure not coming back.
    if (RuntimeWindow* open = FindOpenWindow(window)) return *open;
    RuntimeFailure(0, "窗口 " + std::to_string(window) + " 未载入");
}

bool AnyWindowOpen() {
    return std::any_of(AllWindows().begin(), AllWindows().end(), [](RuntimeWindow* w) { return w->isOpen(); });
}

void HideAllWindows() {
    for (RuntimeWindow* window : AllWindows()) window->closeSilently();
}

void DestroyAllWindows() {
    // The loop runs over a copy, since a window unregistering as it is deleted would change the
    // list under it.
    const std::vector<RuntimeWindow*> windows = AllWindows();
    for (RuntimeWindow* window : windows) delete window;
}

BuildingWindow::BuildingWindow() { ++g_building; }
BuildingWindow::~BuildingWindow() { --g_building; }

void StopEventDelivery() { g_deliveryStopped = true; }
bool EventDeliveryStopped() { return g_deliveryStopped; }
bool DeliveryAllowed() { return !g_deliveryStopped && g_building == 0; }
// Lifts the stop only; a build in progress still holds events back.
void ResumeEventDelivery() { g_deliveryStopped = false; }
void SetLastWindowGoneHandler(void (*handler)()) { g_lastWindowGone = handler; }

std::int32_t KeyState(Qt::KeyboardModifiers modifiers) {
    // The bits add up: Ctrl with Shift gives 1 | 2 = 3, and all three keys give 7.
    std::int32_t keys = 0;
    if (modifiers & Qt::ControlModifier) keys |= 1;
    if (modifiers & Qt::ShiftModifier) keys |= 2;
    if (modifiers & Qt::AltModifier) keys |= 4;
    return keys;
}

Component& FindComponent(ComponentRef ref) {
    if (Component* found = OpenWindowOrFail(ref.window).component(ref.component)) return *found;
    RuntimeFailure(0, "窗口 " + std::to_string(ref.window) + " 中没有组件 " + std::to_string(ref.component));
}


}  // namespace rt
