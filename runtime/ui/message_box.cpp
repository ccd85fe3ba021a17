// Message boxes: no owner, modal to the whole program, the buttons a Chinese
// user expects, and the answers numbered as the program knows them.
#include "runtime/message_box.hpp"

#include <QPushButton>

#include <utility>
#include <vector>

#include "runtime/ui/modal_box.hpp"
#include "runtime/ui/qt_text.hpp"

namespace rt {
namespace {

// Yes and No are the public IDYES and IDNO.
constexpr std::int32_t kOk = 0, kCancel = 1, kAbort = 2, kRetry = 3, kIgnore = 4;

struct ButtonSpec {
    const char* caption;
    std::int32_t answer;
};

std::vector<ButtonSpec> ButtonsOf(std::int32_t style) {
    switch (style & 0xF) {
    case 1: return {{"确定", kOk}, {"取消", kCancel}};
    case 2: return {{"中止(&A)", kAbort}, {"重试(&R)", kRetry}, {"忽略(&I)", kIgnore}};
    case 3: return {{"是(&Y)", IDYES}, {"否(&N)", IDNO}, {"取消", kCancel}};
    case MB_YESNO: return {{"是(&Y)", IDYES}, {"否(&N)", IDNO}};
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

}  // namespace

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
