// A window of the program, built from its template: its components, its
// bindings, the delivery of its events, close requests, Esc, the Tab order;
// and the registry of every window alive.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/component_ref.hpp"
#include "runtime/routines.hpp"
#include "runtime/ui/bindings.hpp"
#include "runtime/ui/component.hpp"
#include "runtime/ui/forms.hpp"

namespace rt {

class RuntimeWindow : public QWidget {
public:
    RuntimeWindow(WindowTemplate form, const std::vector<Binding>& bindings);
    ~RuntimeWindow() override;

    std::int32_t id() const { return form_.id; }
    std::int32_t selfId() const { return form_.selfId; }
    bool isOpen() const { return open_; }
    // The component of that id, or null.
    Component* component(std::int32_t id) const;

    // Raises an event through the bindings: the routine's answer, or None
    // when nothing is bound or delivery is off.
    Answer deliver(std::int32_t component, std::int32_t event, const EventArgs& args = {});
    bool isBound(std::int32_t component, std::int32_t event) const;

    // Created, moved and resized raised, then shown and activated.
    void open();
    // Restores a minimised window, else brings it to the front.
    void bringForward();
    // Hides the window; no event is raised, and it is no longer open.
    void closeSilently();

    Text title() const;
    void setTitle(const Text& title);
    // The client size; 0 x 0 while minimised.
    QSize clientSize() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        std::int32_t id;
        std::unique_ptr<Component> component;
    };

    void applySettings();
    void build();
    Component& buildComponent(const ComponentRecord& record);
    void stack();
    void orderTabStops();
    void reportMove();
    void reportSize();
    void fitToOuterRect(const QMargins& frame);
    bool componentHasFocus() const;
    std::vector<QWidget*> usableTabStops() const;
    void focusFirstTabStop();

    const WindowTemplate form_;
    std::vector<Placed> placed_;  // stored order
    std::unordered_map<std::int32_t, Component*> byId_;
    std::unordered_map<const QWidget*, Component*> byWidget_;
    std::unordered_map<std::int64_t, BoundRoutine> bindings_;
    std::vector<Component*> tabOrder_;
    Text title_;          // as last written, byte for byte
    QRect outerRect_;     // where the form puts the frame
    bool ready_ = false;  // built and opened: events flow
    bool open_ = true;
    QPoint reportedPos_;
    QSize reportedSize_;
};

// The window registry: every window object alive, found by id while open.
void RegisterWindow(RuntimeWindow* window);
void UnregisterWindow(RuntimeWindow* window);
RuntimeWindow* FindOpenWindow(std::int32_t window);
// The open window; a missing or closed one is a runtime failure.
RuntimeWindow& OpenWindowOrFail(std::int32_t window);
bool AnyWindowOpen();
// Hides every window of the program without raising events.
void HideAllWindows();
// Destroys every window object, open or closed.
void DestroyAllWindows();
// A window has closed; when it was the last, the message loop ends.
void NoteWindowClosed();
void SetLastWindowGoneHandler(void (*handler)());

namespace detail {
extern std::uint64_t g_registryChanges;
}  // namespace detail

// Grows whenever a window is made, closed or destroyed or a component added,
// so that a lookup kept from before can tell it may be out of date. Inline:
// a listing checks its kept lookups for every row.
inline std::uint64_t RegistryChanges() { return detail::g_registryChanges; }

// Looks up a built component of an open window; a missing window or
// component is a runtime failure.
Component& FindComponent(ComponentRef ref);

}  // namespace rt
