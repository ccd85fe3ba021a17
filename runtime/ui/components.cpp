// Component properties by number: the geometry every component has, the
// window's title, and whatever a kind answers itself.
#include <algorithm>
#include <string>

#include "runtime/components.hpp"
#include "runtime/failure.hpp"
#include "runtime/ui/window.hpp"

namespace rt {
namespace {

constexpr std::int32_t kPositionLimit = 32627;

[[noreturn]] void NoSuchProperty(ComponentRef ref, std::int32_t index) {
    RuntimeFailure(0, "窗口 " + std::to_string(ref.window) + " 的组件 " + std::to_string(ref.component) + " 没有属性 " +
                          std::to_string(index));
}

// Relies on the four geometry numbers being consecutive, with kLeft lowest and kHeight highest.
bool IsGeometry(std::int32_t index) { return index >= kLeft && index <= kHeight; }

std::int32_t ReadGeometry(const QWidget& widget, std::int32_t index) {
    switch (index) {
    case kLeft: return widget.x();
    case kTop: return widget.y();
    case kWidth: return widget.width();
    // Stands for kHeight, as callers test IsGeometry first.
    default: return widget.height();
    }
}

// Values are limited first, so that a read gives back the limited value.
void WriteGeometry(QWidget& widget, std::int32_t index, std::int32_t value) {
    if (index == kLeft || index == kTop) {
        // A left of 40000 is stored as 32627 and one of -40000 as -32627. The other coordinate is
        // passed back unchanged, since move takes both.
        value = std::clamp(value, -kPositionLimit, kPositionLimit);
        widget.move(index == kLeft ? QPoint(value, widget.y()) : QPoint(widget.x(), value));
    } else {
        // A size has no negative range: -5 becomes 0.
        value = std::clamp(value, 0, kPositionLimit);
        widget.resize(index == kWidth ? QSize(value, widget.height()) : QSize(widget.width(), value));
    }
}

}  // namespace

PropertyValue ReadComponentProperty(ComponentRef ref, std::int32_t index) {
    RuntimeWindow& window = OpenWindowOrFail(ref.window);
    // The window's own id is tested before FindComponent, because it stands for the window itself,
    // which answers only to its title here.
    if (ref.component == window.selfId()) {
        if (index == kCaption) return window.title();
        NoSuchProperty(ref, index);
    }
    Component& component = FindComponent(ref);
    // Geometry is settled before the kind is asked, so a kind's readProperty never sees these
    // numbers.
    if (IsGeometry(index)) return ReadGeometry(*component.widget(), index);
    if (std::optional<PropertyValue> value = component.readProperty(index)) return std::move(*value);
    // Does not return, which is why no value follows.
    NoSuchProperty(ref, index);
}

void WriteComponentProperty(ComponentRef ref, std::int32_t index, const PropertyValue& value) {
    RuntimeWindow& window = OpenWindowOrFail(ref.window);
    if (ref.component == window.selfId()) {
        if (index != kCaption) NoSuchProperty(ref, index);
        window.setTitle(value.ToText());
        return;
    }
    Component& component = FindComponent(ref);
    // Same order as in reading: geometry first, then the kind, whose false answer ends in a
    // failure.
    if (IsGeometry(index))
        WriteGeometry(*component.widget(), index, value.ToInt());
    else if (!component.writeProperty(index, value))
        NoSuchProperty(ref, index);
}

std::int32_t GetClientWidth(std::int32_t window) { return OpenWindowOrFail(window).clientSize().width(); }
std::int32_t GetClientHeight(std::int32_t window) { return OpenWindowOrFail(window).clientSize().height(); }

}  // namespace rt
