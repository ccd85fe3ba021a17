// The generic events every component raises (events.hpp), taken from its
// widgets: mouse and wheel from its event source, keys and focus from the
// widget that holds its focus.
#include "runtime/ui/event_filter.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <utility>

#include "runtime/ui/component.hpp"
#include "runtime/ui/events.hpp"

namespace rt {
namespace {

// Turns Qt events into numbered ones and passes them to raise_. Where the routine answers
// Answer::False, eventFilter returns true and the widget never sees the Qt event; other answers
// let it through. The component is held by reference and must outlive the events of its widgets.
class GenericEventFilter : public QObject {
public:
    using Raise = std::function<Answer(std::int32_t event, const EventArgs&)>;

    GenericEventFilter(Component& component, Raise raise, QObject* parent)
        : QObject(parent), component_(component), raise_(std::move(raise)) {}

    void watch(QWidget* mouseSource, QWidget* focusTaker) {
        mouseSource_ = mouseSource;
        focusTaker_ = focusTaker;
        mouseSource->installEventFilter(this);
        if (focusTaker != mouseSource) focusTaker->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The two tests are separate, not alternatives, because for a plain component one widget
        // is both mouse source and focus taker.
        if (watched == mouseSource_) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: return mouse(static_cast<QMouseEvent*>(event));
            case QEvent::Wheel: {
                auto* wheel = static_cast<QWheelEvent*>(event);
                return raise(kWheel, at(wheel->position().toPoint(), wheel->modifiers())) == Answer::False;
            }
            default: break;
            }
        }
        if (watched == focusTaker_) {
            switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                // The order matters: a refused kKeyDown swallows the key before kCharacter is
                // raised.
                if (raise(kKeyDown, {}) == Answer::False) return true;
                // Keys that produce no text, such as the arrows, raise kKeyDown alone; a letter
                // raises both.
                return !key->text().isEmpty() && raise(kCharacter, {}) == Answer::False;
            }
            case QEvent::KeyRelease: return raise(kKeyUp, {}) == Answer::False;
            // The answer is ignored for focus events, so the widget still updates its own focus
            // state.
            case QEvent::FocusIn: raise(kFocusGained, {}); break;
            case QEvent::FocusOut: raise(kFocusLost, {}); break;
            default: break;
            }
        }
        return false;
    }

private:
    Answer raise(std::int32_t event, const EventArgs& args) { return raise_(event, args); }

    // Positions count from the component's own top-left corner.
    EventArgs at(QPoint sourcePos, Qt::KeyboardModifiers modifiers) const {
        // An inner viewport at (2, 2) reporting (10, 5) gives (12, 7). mapTo needs the component's
        // widget to be an ancestor of the source.
        const QPoint pos =
            mouseSource_ == component_.widget() ? sourcePos : mouseSource_->mapTo(component_.widget(), sourcePos);
        return {pos.x(), pos.y(), KeyState(modifiers)};
    }

    bool mouse(QMouseEvent* event) {
        const EventArgs args = at(event->position().toPoint(), event->modifiers());
        const bool over = component_.widget()->rect().contains(args.x, args.y);
        const Qt::MouseButton button = event->button();
        // Zero can mean "nothing to raise" because the generic event numbers are all negative. A
        // middle button press stays 0 and goes on to the widget.
        std::int32_t raised = 0;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            raised = button == Qt::LeftButton ? kLeftButtonDown : button == Qt::RightButton ? kRightButtonDown : 0;
            break;
        case QEvent::MouseButtonDblClick:
            // Qt's double click stands in for the second press.
            raised = button == Qt::LeftButton ? kDoubleClick : button == Qt::RightButton ? kRightButtonDown : 0;
            break;
        case QEvent::MouseButtonRelease:
            // Only a release over the component counts: one that ends a press
            // dragged outside arrives here with a position outside.
            if (over)
                raised = button == Qt::LeftButton    ? kLeftButtonReleased
                         : button == Qt::RightButton ? kRightButtonReleased
                                                     : 0;
            break;
        // Only MouseMove gets here, as eventFilter passes on just four mouse types.
        default: raised = kMouseMove; break;
        }
        return raised != 0 && raise(raised, args) == Answer::False;
    }

    Component& component_;
    Raise raise_;
    QWidget* mouseSource_ = nullptr;
    QWidget* focusTaker_ = nullptr;
};

}  // namespace

void InstallGenericEvents(Component& component, std::function<Answer(std::int32_t event, const EventArgs&)> raise,
                          bool trackMoves) {
    // Keys and focus arrive at the last widget in the proxy chain, not at the one that names a
    // proxy. The chain is followed once, so proxies must be set before this call.
    QWidget* focusTaker = component.widget();
    while (focusTaker->focusProxy() != nullptr) focusTaker = focusTaker->focusProxy();
    // The component's widget is the filter's parent and deletes it.
    auto* filter = new GenericEventFilter(component, std::move(raise), component.widget());
    filter->watch(component.eventSource(), focusTaker);
    // Moves without a button held reach a widget only when it asks for them.
    if (trackMoves) component.eventSource()->setMouseTracking(true);
}

// The bits add up: Ctrl with Alt gives 1 + 4 = 5. Other modifiers are left out.
std::int32_t KeyState(Qt::KeyboardModifiers modifiers) {
    std::int32_t keys = 0;
    if (modifiers & Qt::ControlModifier) keys |= 1;
    if (modifiers & Qt::ShiftModifier) keys |= 2;
    if (modifiers & Qt::AltModifier) keys |= 4;
    return keys;
}

}  // namespace rt
