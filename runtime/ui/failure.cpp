// Runtime failures: one error box, the same text on standard error, and the
// process ends with -1 at once (the end routine is not run).
#include "runtime/failure.hpp"

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/ui/delivery_gate.hpp"
#include "runtime/ui/modal_box.hpp"

namespace rt {

[[noreturn]] void RuntimeFailure(std::int32_t code, std::string_view utf8Message) {
    static bool failing = false;
    if (failing) std::_Exit(-1);  // a failure within the failure's own box
    failing = true;
    StopEventDelivery();

    std::string text = "运行时出错!";
    if (code != 0) text += "\n错误代码：" + std::to_string(code);
    if (!utf8Message.empty()) text += "\n错误信息：" + std::string(utf8Message);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);

    // Without an application object there is no display to show a box on.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QString::fromStdString(text),
                        QMessageBox::NoButton, nullptr);
        box.setEscapeButton(box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole));
        RunModalBox(box);
    }
    std::fflush(nullptr);
    std::_Exit(-1);
}

}  // namespace rt
