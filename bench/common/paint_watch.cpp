#include "common/paint_watch.hpp"

#include <QCoreApplication>
#include <QEvent>

#include "common/measure.hpp"

namespace bench {

PaintWatch::PaintWatch(QWidget* widget, QAbstractItemModel* model) : widget_(widget) {
    widget->installEventFilter(this);
    if (model) {
        // A paint before the change showed the old rows.
        const auto changed = [this] { painted_ = false; };
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    }
}

PaintWatch::~PaintWatch() {
    if (widget_) widget_->removeEventFilter(this);
}

void PaintWatch::Arm() { painted_ = false; }

void PaintWatch::Wait() {
    const Clock::time_point start = Clock::now();
    while (!painted_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (MsSince(start) > 60000) Fail("the widget was not painted within a minute");
    }
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the event before the widget paints; the paint is done
    // when the processEvents call that delivered it returns.
    if (watched == widget_ && event->type() == QEvent::Paint) painted_ = true;
    return false;
}

}  // namespace bench
