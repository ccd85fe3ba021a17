// Building a window from its template and running its events; the program's
// windows by id.
#include "runtime/ui/window.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "runtime/failure.hpp"
#include "runtime/routines.hpp"
#include "runtime/storage/delivery_scope.hpp"
#include "runtime/ui/component_kinds.hpp"
#include "runtime/ui/delivery_gate.hpp"
#include "runtime/ui/event_filter.hpp"
#include "runtime/ui/events.hpp"
#include "runtime/ui/qt_text.hpp"

namespace rt {
namespace {

std::int64_t BindingKey(std::int32_t component, std::int32_t event) {
    return (static_cast<std::int64_t>(component) << 32) | static_cast<std::uint32_t>(event);
}

// The widget that takes the focus for this one (through its focus proxies).
QWidget* FocusTaker(QWidget* widget) {
    while (widget->focusProxy() != nullptr) widget = widget->focusProxy();
    return widget;
}

// Qt reads "[*]" in a title as the place of its modified mark.
QString Literally(QString title) { return title.replace(QLatin1String("[*]"), QLatin1String("[*][*]")); }

// Every window object alive, open or closed and waiting to be deleted.
std::vector<RuntimeWindow*>& AllWindows() {
    static std::vector<RuntimeWindow*> windows;
    return windows;
}

void (*g_lastWindowGone)() = nullptr;

void NoteRegistryChange() { ++detail::g_registryChanges; }

}  // namespace

// Counts the changes that can make an earlier lookup of a component wrong: a
// window made, closed or destroyed, a component added.
std::uint64_t detail::g_registryChanges = 1;

RuntimeWindow::RuntimeWindow(WindowTemplate form, const std::vector<Binding>& bindings) : form_(std::move(form)) {
    const BuildingWindow building;
    RegisterWindow(this);
    for (const Binding& binding : bindings)
        bindings_.emplace(BindingKey(binding.component, binding.event), binding.routine);
    applySettings();
    build();
    stack();
    orderTabStops();
    reportedPos_ = geometry().topLeft();
    reportedSize_ = clientSize();
}

RuntimeWindow::~RuntimeWindow() {
    ready_ = false;
    open_ = false;
    UnregisterWindow(this);
    // The widgets go first, while the components that handle their signals
    // still exist.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    byWidget_.clear();
    byId_.clear();
    tabOrder_.clear();
    placed_.clear();
}

void RuntimeWindow::applySettings() {
    const WindowSettings& settings = form_.settings;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (settings.minButton) flags |= Qt::WindowMinimizeButtonHint;
    if (settings.maxButton) flags |= Qt::WindowMaximizeButtonHint;
    if (!settings.taskbar) flags |= Qt::Tool;
    setWindowFlags(flags);
    title_ = FromQString(settings.title);
    setWindowTitle(Literally(settings.title));

    // Centred on the whole screen, not the work area, reckoned once now.
    QPoint place(settings.left, settings.top);
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr && settings.centred) {
        const QRect whole = screen->geometry();
        place = QPoint(whole.x() + (whole.width() - settings.width) / 2,
                       whole.y() + (whole.height() - settings.height) / 2);
    }
    outerRect_ = QRect(place, QSize(settings.width, settings.height));
    // Where the platform knows the frame before the window shows, the client
    // area is fitted at once; else when the window is first exposed.
    create();
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    fitToOuterRect(frame);
    if (frame.isNull() && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
}

// The client area is the form's outer size less the frame, and the frame
// goes where the form's centring placed it.
void RuntimeWindow::fitToOuterRect(const QMargins& frame) {
    const QSize client =
        (outerRect_.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom())).expandedTo(QSize(0, 0));
    // Place and size change in one step, so the window is never seen half
    // fitted; a fixed size is let go first and held again after.
    const bool fixed = !form_.settings.sizable;
    if (fixed) setMinimumSize(client);
    setGeometry(QRect(outerRect_.topLeft() + QPoint(frame.left(), frame.top()), client));
    if (fixed) setMaximumSize(client);
}

void RuntimeWindow::build() {
    for (const ComponentRecord& record : form_.components) buildComponent(record);
}

// Parents are built before their children, whatever the stored order.
Component& RuntimeWindow::buildComponent(const ComponentRecord& record) {
    if (Component* built = component(record.id)) return *built;
    QWidget* parent = this;
    if (record.parent != 0) {
        const auto found = std::find_if(form_.components.begin(), form_.components.end(),
                                        [&](const ComponentRecord& r) { return r.id == record.parent; });
        parent = buildComponent(*found).container();
    }
    const std::int32_t id = record.id;
    const auto raise = [this, id](std::int32_t event, const EventArgs& args) { return deliver(id, event, args); };
    ComponentContext context{parent, raise};
    std::unique_ptr<Component> made = FindComponentKind(record.kind)(record, context);
    if (made == nullptr || made->widget() == nullptr) RuntimeFailure(0, kFormDataFault);
    QWidget* widget = made->widget();
    if (widget->parentWidget() != parent) widget->setParent(parent);
    widget->setGeometry(record.left, record.top, record.width, record.height);
    widget->setEnabled(record.enabled);
    widget->setHidden(!record.visible);

    Component& component = *made;
    byId_.emplace(id, &component);
    NoteRegistryChange();
    byWidget_.emplace(widget, &component);
    placed_.push_back({id, std::move(made)});
    const bool genericBound =
        std::any_of(record.events.begin(), record.events.end(), [](const auto& event) { return event.first < 0; });
    if (genericBound) InstallGenericEvents(component, raise, isBound(id, kMouseMove));
    return component;
}

// The first component lies on top of its siblings.
void RuntimeWindow::stack() {
    for (auto record = form_.components.rbegin(); record != form_.components.rend(); ++record)
        byId_.at(record->id)->widget()->raise();
}

// By tab index; equal indices in the reverse of the stored order.
void RuntimeWindow::orderTabStops() {
    std::vector<const ComponentRecord*> stops;
    for (auto record = form_.components.rbegin(); record != form_.components.rend(); ++record)
        if (record->tabStop) stops.push_back(&*record);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const ComponentRecord* a, const ComponentRecord* b) { return a->tabIndex < b->tabIndex; });
    for (const ComponentRecord* record : stops) tabOrder_.push_back(byId_.at(record->id));
}

Component* RuntimeWindow::component(std::int32_t id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

bool RuntimeWindow::isBound(std::int32_t component, std::int32_t event) const {
    return bindings_.contains(BindingKey(component, event));
}

Answer RuntimeWindow::deliver(std::int32_t component, std::int32_t event, const EventArgs& args) {
    if (!ready_ || !open_ || !DeliveryAllowed()) return Answer::None;
    const auto found = bindings_.find(BindingKey(component, event));
    if (found == bindings_.end()) return Answer::None;
    const EventDeliveryScope delivery;
    return found->second(args);
}

void RuntimeWindow::open() {
    ready_ = true;
    const QPointer<RuntimeWindow> self(this);
    const auto stillOpen = [&] { return self != nullptr && open_; };
    for (const std::int32_t event : {kWindowCreated, kWindowMoved, kWindowResized}) {
        deliver(form_.selfId, event);
        if (!stillOpen()) return;
    }
    reportedPos_ = geometry().topLeft();
    reportedSize_ = clientSize();
    show();
    QWidget::raise();
    activateWindow();
}

void RuntimeWindow::bringForward() {
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    QWidget::raise();
    activateWindow();
}

void RuntimeWindow::closeSilently() {
    open_ = false;
    NoteRegistryChange();
    hide();
}

Text RuntimeWindow::title() const { return title_; }

void RuntimeWindow::setTitle(const Text& title) {
    title_ = title;
    setWindowTitle(Literally(ToQString(title)));
}

QSize RuntimeWindow::clientSize() const { return isMinimized() ? QSize(0, 0) : size(); }

bool RuntimeWindow::event(QEvent* event) {
    if (event->type() != QEvent::WindowActivate) return QWidget::event(event);
    const bool handled = QWidget::event(event);
    // Qt gives the focus back to the component that had it last; when none
    // has had it yet, the first tab stop takes it.
    if (!componentHasFocus()) focusFirstTabStop();
    return handled;
}

void RuntimeWindow::closeEvent(QCloseEvent* event) {
    if (!open_) {
        event->accept();
        return;
    }
    // Once the program ends it closes the windows itself.
    if (EventDeliveryStopped() || deliver(form_.selfId, kWindowCloseQuery) == Answer::False) {
        event->ignore();
        return;
    }
    event->accept();
    open_ = false;
    NoteRegistryChange();
    deleteLater();
    NoteWindowClosed();
}

void RuntimeWindow::keyPressEvent(QKeyEvent* event) {
    const bool escape = event->key() == Qt::Key_Escape && form_.settings.escCloses;
    const bool altF4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier;
    if (escape || altF4) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RuntimeWindow::paintEvent(QPaintEvent*) {
    if (!form_.settings.background.isValid()) return;
    QPainter painter(this);
    painter.fillRect(rect(), form_.settings.background);
}

void RuntimeWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    reportMove();
}

void RuntimeWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reportSize();
}

// Minimising and restoring change the client size as the program sees it,
// whether or not the widget's own size changes.
void RuntimeWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) reportSize();
}

void RuntimeWindow::reportMove() {
    const QPoint pos = geometry().topLeft();
    if (pos == reportedPos_ || !ready_) return;
    reportedPos_ = pos;
    deliver(form_.selfId, kWindowMoved);
}

void RuntimeWindow::reportSize() {
    const QSize size = clientSize();
    if (size == reportedSize_ || !ready_) return;
    reportedSize_ = size;
    deliver(form_.selfId, kWindowResized);
}

// A window manager that frames the window tells the frame's extents once it
// has taken the window on, before the window is first exposed; the outer
// rectangle is fitted then, before any input can reach the window, and never
// again: later moves and sizes are the user's.
bool RuntimeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        const QMargins frame = windowHandle()->frameMargins();
        if (!frame.isNull() && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            fitToOuterRect(frame);
    }
    return QWidget::eventFilter(watched, event);
}

bool RuntimeWindow::componentHasFocus() const {
    for (const QWidget* widget = focusWidget(); widget != nullptr && widget != this; widget = widget->parentWidget())
        if (byWidget_.contains(widget)) return true;
    return false;
}

// The tab stops that can take the focus now, in tab order.
std::vector<QWidget*> RuntimeWindow::usableTabStops() const {
    std::vector<QWidget*> usable;
    for (Component* stop : tabOrder_) {
        QWidget* widget = stop->widget();
        if (widget->isVisibleTo(this) && widget->isEnabled() && (FocusTaker(widget)->focusPolicy() & Qt::TabFocus))
            usable.push_back(widget);
    }
    return usable;
}

void RuntimeWindow::focusFirstTabStop() {
    const std::vector<QWidget*> usable = usableTabStops();
    if (!usable.empty()) usable.front()->setFocus(Qt::ActiveWindowFocusReason);
}

// Tab and Shift+Tab walk the tab stops in a ring, from wherever the focus is.
bool RuntimeWindow::focusNextPrevChild(bool next) {
    const std::vector<QWidget*> usable = usableTabStops();
    if (usable.empty()) return false;
    const int count = static_cast<int>(usable.size());
    const QWidget* focused = focusWidget();
    int current = -1;
    for (int i = 0; i < count && current < 0; ++i)
        if (focused != nullptr &&
            (usable[i] == focused || usable[i]->isAncestorOf(focused) || FocusTaker(usable[i]) == focused))
            current = i;
    const int target = current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    usable[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void RegisterWindow(RuntimeWindow* window) {
    AllWindows().push_back(window);
    NoteRegistryChange();
}

void UnregisterWindow(RuntimeWindow* window) {
    std::erase(AllWindows(), window);
    NoteRegistryChange();
}

void NoteWindowClosed() {
    if (!AnyWindowOpen() && g_lastWindowGone != nullptr) g_lastWindowGone();
}

void SetLastWindowGoneHandler(void (*handler)()) { g_lastWindowGone = handler; }

RuntimeWindow* FindOpenWindow(std::int32_t window) {
    // The window found last, until a window comes, goes or closes: a
    // listing reads a label of one window for each of its entries.
    static std::int32_t lastId = 0;
    static RuntimeWindow* lastOpen = nullptr;
    static std::uint64_t lastFor = 0;
    if (lastOpen != nullptr && lastId == window && lastFor == RegistryChanges()) return lastOpen;
    for (RuntimeWindow* open : AllWindows())
        if (open->id() == window && open->isOpen()) {
            lastId = window;
            lastOpen = open;
            lastFor = RegistryChanges();
            return open;
        }
    return nullptr;
}

namespace {

[[noreturn, gnu::noinline]] void NoOpenWindow(std::int32_t window) {
    RuntimeFailure(0, "窗口 " + std::to_string(window) + " 未载入");
}

[[noreturn, gnu::noinline]] void NoComponent(ComponentRef ref) {
    RuntimeFailure(0, "窗口 " + std::to_string(ref.window) + " 中没有组件 " + std::to_string(ref.component));
}

}  // namespace

RuntimeWindow& OpenWindowOrFail(std::int32_t window) {
    if (RuntimeWindow* open = FindOpenWindow(window)) return *open;
    NoOpenWindow(window);
}

bool AnyWindowOpen() {
    return std::any_of(AllWindows().begin(), AllWindows().end(), [](RuntimeWindow* w) { return w->isOpen(); });
}

void HideAllWindows() {
    for (RuntimeWindow* window : AllWindows()) window->closeSilently();
}

void DestroyAllWindows() {
    const std::vector<RuntimeWindow*> windows = AllWindows();
    for (RuntimeWindow* window : windows) delete window;
}

Component& FindComponent(ComponentRef ref) {
    // A handler names the same few components over and over (a listing adds
    // thousands of rows to one list, reading one label for each): their
    // lookups are kept until a window or component comes or goes.
    struct Found {
        ComponentRef ref;
        Component* component = nullptr;
    };
    static Found recent[4];
    static std::uint64_t recentFor = 0;
    static std::size_t lastSlot = 0;  // the one found last, tried first
    if (recentFor != RegistryChanges()) {
        for (Found& found : recent) found.component = nullptr;
        recentFor = RegistryChanges();
    }
    if (recent[lastSlot].component != nullptr && recent[lastSlot].ref == ref) return *recent[lastSlot].component;
    for (std::size_t slot = 0; slot < std::size(recent); ++slot)
        if (recent[slot].component != nullptr && recent[slot].ref == ref) {
            lastSlot = slot;
            return *recent[slot].component;
        }
    if (Component* component = OpenWindowOrFail(ref.window).component(ref.component)) {
        lastSlot = (lastSlot + 1) % std::size(recent);
        recent[lastSlot] = Found{ref, component};
        return *component;
    }
    NoComponent(ref);
}

}  // namespace rt
