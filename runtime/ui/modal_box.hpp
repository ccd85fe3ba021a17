// Runs the runtime's modal boxes, so that tests can answer them.
#pragma once

#include <QMessageBox>

namespace rt {

// Shows the box modal to the whole program and waits for it to close.
void RunModalBox(QMessageBox& box);

}  // namespace rt
