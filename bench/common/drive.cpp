/*
 * Sends key events straight to the program's widgets and answers its message boxes through the
 * runtime's modal box hook, which stays set as long as an AnswerWithReturn object lives.
 */
#include "common/drive.hpp"

#include <QMessageBox>
#include <QTest>

#include <algorithm>

#include "runtime/testing/testing.hpp"
#include "support/program.hpp"

namespace bench {

AnswerWithReturn::AnswerWithReturn(std::function<void()> onAnswer) : onAnswer_(std::move(onAnswer)) {
    rt::SetModalBoxHookForTesting([this](QMessageBox& box) {
        ++boxes_;
        if (onAnswer_) onAnswer_();
        // Taken after onAnswer and before the key, so a time measured from here leaves out the
        // callback but includes all that the key sets off.
        answeredAt_ = Clock::now();
        QTest::keyClick(&box, Qt::Key_Return);
    });
}

AnswerWithReturn::~AnswerWithReturn() { rt::SetModalBoxHookForTesting(nullptr); }

void TypeKey(QWidget* widget, QChar ch) {
    // keyClicks cannot send Chinese.
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) TypeKey(widget, ch);
}

void Backspace(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Backspace); }

QAbstractItemView* ListView(rt::ComponentRef list) {
    return qobject_cast<QAbstractItemView*>(testsupport::Program::widget(list));
}

void CheckSameRows(const std::vector<int>& ours, const std::vector<int>& peer) {
    // The size test also keeps std::equal inside peer. Rows 1, 2 pass against 1, 2, 3, but no rows
    // against some do not.
    if (ours.empty() != peer.empty() || ours.size() > peer.size() ||
        !std::equal(ours.begin(), ours.end(), peer.begin()))
        Fail("the program lists other titles than the bare list");
}

}  // namespace bench
