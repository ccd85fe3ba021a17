// Runs the runtime's modal boxes, so that tests can answer them.
#pragma once

#include <QMessageBox>

#include <functional>

namespace rt {

// Shows the box modal to the whole program and waits for it to close.
void RunModalBox(QMessageBox& box);

// Called with every modal box once it is shown and modal, from within its
// own event loop; null: boxes wait for the user. For the tests' seam.
using ModalBoxHook = std::function<void(QMessageBox& box)>;
void SetModalBoxHook(ModalBoxHook hook);

}  // namespace rt
