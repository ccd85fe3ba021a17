// The generic events every component raises (events.hpp), taken from its
// widgets: mouse and wheel from its event source, keys and focus from the
// widget that holds its focus.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "runtime/ui/events.hpp"
#include "runtime/ui/window.hpp"
#include "runtime/routines.hpp"

namespace rt {
namespace {

class GenericEventFilter : public QObject {
public:
    GenericEventFilter(RuntimeWindow& window, std::int32_t id, Component& component, QObject* parent)
        : QObject(parent), window_(window), id_(id), component_(component) {}

    void watch(QWidget* mouseSource, QWidget* focusTaker) {
        mouseSource_ = mouseSource;
        focusTaker_ = focusTaker;
        mouseSource->installEventFilter(this);
        if (focusTaker != mouseSource) focusTaker->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == mouseSource_) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                return mouse(static_cast<QMouseEvent*>(event));
            case QEvent::Wheel: {
                auto* wheel = static_cast<QWheelEvent*>(event);
                return raise(kWheel, at(wheel->position().toPoint(), wheel->modifiers())) == Answer::False;
            }
            default:
                break;
            }
        }
        if (watched == focusTaker_) {
            switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (raise(kKeyDown, {}) == Answer::False) return true;
                return !key->text().isEmpty() && raise(kCharacter, {}) == Answer::False;
            }
            case QEvent::KeyRelease:
                return raise(kKeyUp, {}) == Answer::False;
            case QEvent::FocusIn:
                raise(kFocusGained, {});
                break;
            case QEvent::FocusOut:
                raise(kFocusLost, {});
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    Answer raise(std::int32_t event, const EventArgs& args) {
        if (!window_.isBound(id_, event)) return Answer::None;
        return window_.deliver(id_, event, args);
    }

    // Positions count from the component's own top-left corner.
    EventArgs at(QPoint sourcePos, Qt::KeyboardModifiers modifiers) const {
        const QPoint pos = mouseSource_ == component_.widget()
                               ? sourcePos
                               : mouseSource_->mapTo(component_.widget(), sourcePos);
        return {pos.x(), pos.y(), KeyState(modifiers)};
    }

    bool mouse(QMouseEvent* event) {
        const EventArgs args = at(event->position().toPoint(), event->modifiers());
        const bool over = component_.widget()->rect().contains(args.x, args.y);
        const Qt::MouseButton button = event->button();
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
            if (over) raised = button == Qt::LeftButton ? kLeftButtonReleased : button == Qt::RightButton ? kRightButtonReleased : 0;
            break;
        default:
            raised = kMouseMove;
            break;
        }
        return raised != 0 && raise(raised, args) == Answer::False;
    }

    RuntimeWindow& window_;
    std::int32_t id_;
    Component& component_;
    QWidget* mouseSource_ = nullptr;
    QWidget* focusTaker_ = nullptr;
};

}  // namespace

void InstallGenericEvents(RuntimeWindow& window, std::int32_t id, Component& component) {
    QWidget* focusTaker = component.widget();
    while (focusTaker->focusProxy() != nullptr) focusTaker = focusTaker->focusProxy();
    auto* filter = new GenericEventFilter(window, id, component, component.widget());
    filter->watch(component.eventSource(), focusTaker);
    // Moves without a button held reach a widget only when it asks for them.
    if (window.isBound(id, kMouseMove)) component.eventSource()->setMouseTracking(true);
}

}  // namespace rt
