// Waits until a widget has been painted with what the last action changed:
// "to list repainted" and "first paint" end here.
#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace bench {

class PaintWatch : public QObject {
public:
    // widget: the one painted (a view's viewport); model: the model behind
    // it, when there is one, whose changes the paint must show.
    explicit PaintWatch(QWidget* widget, QAbstractItemModel* model = nullptr);
    ~PaintWatch() override;

    // Forgets what was painted and changed so far.
    void Arm();
    // Processes events until the widget has been painted since Arm and
    // after the model's last change since Arm. Ends the benchmark with a
    // failure when nothing is painted within a minute.
    void Wait();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> widget_;
    bool painted_ = false;
};

}  // namespace bench
