// Running a modal box of the runtime, with the hook that lets tests answer it.
#include "runtime/ui/modal_box.hpp"

#include <QTimer>

#include <utility>

#include "runtime/storage/delivery_scope.hpp"

namespace rt {
namespace {

ModalBoxHook& Hook() {
    static ModalBoxHook hook;
    return hook;
}

}  // namespace

void SetModalBoxHook(ModalBoxHook hook) { Hook() = std::move(hook); }

void RunModalBox(QMessageBox& box) {
    const ModalBoxScope modal;
    box.setWindowModality(Qt::ApplicationModal);
    if (Hook()) {
        QMessageBox* shown = &box;
        QTimer::singleShot(0, &box, [shown] {
            if (Hook()) Hook()(*shown);
        });
    }
    box.exec();
}

}  // namespace rt
