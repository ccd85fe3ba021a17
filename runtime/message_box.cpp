// Message boxes: no owner, modal to the whole program, the buttons a Chinese
// user expects, and the answers numbered as the program knows them.
#include "runtime/message_box.hpp"

#include <QPushButton>
#include <QTimer>

#include <utility>
#include <vector>

#include "runtime/component.hpp"
#include "runtime/delivery_epoch.hpp"
#include "runtime/modal_box.hpp"
#include "runtime/testing.hpp"

namespace rt {
namespace {

constexpr std::int32_t kOk = 0, kCancel = 1, kAbort = 2, kRetry = 3, kIgnore = 4, kYes = 5, kNo = 6;

struct ButtonSpec {
    const char* caption;
    std::int32_t answer;
};

std::vector<ButtonSpec> ButtonsOf(std::int32_t style) {
    switch (style & 0xF) {
    case 1: return {{"确定", kOk}, {"取消", kCancel}};
    case 2: return {{"中止(&A)", kAbort}, {"重试(&R)", kRetry}, {"忽略(&I)", kIgnore}};
    case 3: return {{"是(&Y)", kYes}, {"否(&N)", kNo}, {"取消", kCancel}};
    case 4: return {{"是(&Y)", kYes}, {"否(&N)", kNo}};
    case 5: return {{"重试(&R)", kRetry}, {"取消", kCancel}};
    default: return {{"确定", kOk}};
    }
}

QMessageBox::Icon IconOf(std::int32_t style) {
    switch (style & 0xF0) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

ModalBoxHook& Hook() {
    static ModalBoxHook hook;
    return hook;
}

}  // namespace

void SetModalBoxHookForTesting(ModalBoxHook hook) { Hook() = std::move(hook); }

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

std::int32_t ShowMessageBox(const Text& message, std::int32_t style, const std::optional<Text>& caption) {
    QMessageBox box(IconOf(style), caption ? ToQString(*caption) : QStringLiteral("信息："), ToQString(message),
                    QMessageBox::NoButton, nullptr);
    // One role for all keeps the buttons in the order given; Esc and the
    // close button answer Cancel, or OK when that is the only button, and do
    // nothing where neither is offered.
    std::vector<std::pair<QPushButton*, std::int32_t>> buttons;
    for (const ButtonSpec& entry : ButtonsOf(style)) {
        QPushButton* button = box.addButton(QString::fromUtf8(entry.caption), QMessageBox::ActionRole);
        buttons.emplace_back(button, entry.answer);
        if (entry.answer == kCancel || (entry.answer == kOk && ButtonsOf(style).size() == 1))
            box.setEscapeButton(button);
    }
    box.setDefaultButton(buttons.front().first);
    RunModalBox(box);
    for (const auto& [button, answer] : buttons)
        if (box.clickedButton() == button) return answer;
    return 0;
}

}  // namespace rt
