// Message boxes: buttons, answers, caption, icon and modality.
#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "runtime/codepage.hpp"
#include "runtime/message_box.hpp"
#include "runtime/program.hpp"
#include "runtime/testing/testing.hpp"
#include "runtime/ui/events.hpp"
#include "support/runtime_forms.hpp"

namespace {

// Shows message boxes through rt::ShowMessageBox() and checks their buttons, answer, caption, icon
// and modality. That call returns when the box has been answered, so a test first calls
// AnswerNextBox(), which installs a hook that runs while the box is up. The hook stores what the
// box shows in the single record behind Seen(), then clicks a button, presses Esc or rejects the
// box. Afterwards the test compares the returned answer and the record, and cleanup() takes the
// hook away again.
struct SeenBox {
    QString caption, text;
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool applicationModal = false;
};

// The captions from left to right, as shown.
QStringList Captions(const QMessageBox& box) {
    QList<QAbstractButton*> buttons = box.buttons();
    // buttons() promises no order on screen, so the buttons are sorted by their x position within
    // the box. That needs a laid out box, which is why this is called from the hook.
    std::sort(buttons.begin(), buttons.end(), [&](QAbstractButton* a, QAbstractButton* b) {
        return a->mapTo(&box, QPoint()).x() < b->mapTo(&box, QPoint()).x();
    });
    QStringList captions;
    for (QAbstractButton* button : buttons) captions << button->text();
    return captions;
}

// One record for the whole program. AnswerNextBox() overwrites it in place, so a reference taken
// before the box is shown sees the values filled in later.
SeenBox& Seen() {
    static SeenBox seen;
    return seen;
}

// Answers the next box by clicking the button with that caption (or with
// Esc), or leaves it without an answer when the caption is empty; Seen() tells what it showed.
// Before answering, clicks the label of window 1 when one is open.
void AnswerNextBox(const QString& click) {
    // Emptied first, so that a hook that never runs can't pass with the record of an earlier box.
    Seen() = {};
    rt::SetModalBoxHookForTesting([click](QMessageBox& box) {
        // The values follow the order of the fields in SeenBox; moving a field means moving its
        // value here.
        Seen() = {box.windowTitle(),
                  box.text(),
                  Captions(box),
                  box.defaultButton() != nullptr ? box.defaultButton()->text() : QString(),
                  box.icon(),
                  QApplication::activeModalWidget() == &box && box.windowModality() == Qt::ApplicationModal};
        // In window 1 of the modality test the label covers x 10 to 70 and y 10 to 30, so (30, 20)
        // lies on it.
        if (QWidget* window = rt::OpenWindowForTesting(1))
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(30, 20));
        if (click == "Esc") return QTest::keyClick(&box, Qt::Key_Escape);
        for (QAbstractButton* button : box.buttons())
            if (button->text() == click) return button->click();
        // Reached when no button has the caption, so a mistyped caption also closes the box
        // instead of leaving the test hanging.
        box.reject();
    });
}

}  // namespace

class RuntimeMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each data row too, so no hook outlives the row that set it.
    void cleanup() { rt::SetModalBoxHookForTesting(nullptr); }
    void cleanupTestCase() { rt::ResetRuntimeForTesting(); }

    void answersByStyle_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("answer");
        // The row's style picks one of these sets, 0 to 5. An answer belongs to the button, not to
        // its place: Cancel gives 1 in styles 1 and 3, Retry gives 3 in styles 2 and 5.
        const QStringList ok{"确定"}, okCancel{"确定", "取消"}, abortRetryIgnore{"中止(&A)", "重试(&R)", "忽略(&I)"},
            yesNoCancel{"是(&Y)", "否(&N)", "取消"}, yesNo{"是(&Y)", "否(&N)"}, retryCancel{"重试(&R)", "取消"};
        QTest::addRow("OK") << 0 << ok << "确定" << 0;
        QTest::addRow("OK/Cancel: Cancel") << 1 << okCancel << "取消" << 1;
        QTest::addRow("Abort") << 2 << abortRetryIgnore << "中止(&A)" << 2;
        QTest::addRow("Retry") << 2 << abortRetryIgnore << "重试(&R)" << 3;
        QTest::addRow("Ignore") << 2 << abortRetryIgnore << "忽略(&I)" << 4;
        QTest::addRow("Yes/No/Cancel: Cancel") << 3 << yesNoCancel << "取消" << 1;
        QTest::addRow("Yes") << 4 << yesNo << "是(&Y)" << 5;
        QTest::addRow("No") << 4 << yesNo << "否(&N)" << 6;
        // Closing without a choice gives 0, the same number as OK.
        QTest::addRow("Yes/No closed without an answer") << 4 << yesNo << "" << 0;
        QTest::addRow("Retry/Cancel: Retry") << 5 << retryCancel << "重试(&R)" << 3;
        // Esc counts as Cancel where there is such a button; with OK alone, as in the next row, it
        // gives 0.
        QTest::addRow("OK/Cancel: Esc") << 1 << okCancel << "Esc" << 1;
        QTest::addRow("OK: Esc") << 0 << ok << "Esc" << 0;
    }
    void answersByStyle() {
        QFETCH(int, style);
        QFETCH(QStringList, buttons);
        QFETCH(QString, click);
        QFETCH(int, answer);
        AnswerNextBox(click);
        const SeenBox& seen = Seen();
        QCOMPARE(rt::ShowMessageBox(rt::Ansi("提示: 您是要新增代码吗?"), style), answer);
        QCOMPARE(seen.buttons, buttons);
        // The leftmost button is the default in every style.
        QCOMPARE(seen.defaultButton, buttons.front());
        // No caption was passed, so this is the one the runtime puts in itself.
        QCOMPARE(seen.caption, QString("信息："));
        QCOMPARE(seen.text, QString("提示: 您是要新增代码吗?"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
    }

    void iconAndCaptionAsAsked_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        // The upper hex digit picks the icon, the lower one the buttons: 0x24 is the question icon
        // 0x20 with Yes/No, style 4, and 0x41 is information 0x40 with OK/Cancel, style 1.
        QTest::addRow("stop") << 0x10 << int(QMessageBox::Critical);
        QTest::addRow("question") << 0x24 << int(QMessageBox::Question);
        QTest::addRow("warning") << 0x30 << int(QMessageBox::Warning);
        QTest::addRow("information") << 0x41 << int(QMessageBox::Information);
    }
    void iconAndCaptionAsAsked() {
        QFETCH(int, style);
        QFETCH(int, icon);
        // The answer doesn't matter here, so the box is simply rejected.
        AnswerNextBox("");
        const SeenBox& seen = Seen();
        rt::ShowMessageBox(rt::Ansi("消息"), style, rt::Ansi("标题"));
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.caption, QString("标题"));
    }

    void theBoxIsModalToTheWholeProgram() {
        testforms::Form form;
        testforms::Comp label{"Label", 1, 10, 10, 60, 20};
        label.events = {{rt::kLeftButtonReleased, testforms::Recorder(0)}};
        form.components = {label};
        testforms::UseForms({form});
        testforms::RegisterRecorders();
        rt::RuntimeStartup();
        rt::LoadWindow(1);
        QVERIFY(QTest::qWaitForWindowExposed(rt::OpenWindowForTesting(1)));
        // Shows first that a click at this point does reach the label. Without it the empty log at
        // the end would prove nothing.
        QTest::mouseClick(rt::OpenWindowForTesting(1)->windowHandle(), Qt::LeftButton, {}, QPoint(30, 20));
        QCOMPARE(testforms::Slots(), std::vector<int>{0});
        // Drops that first click, so the log holds just what happens while the box is up.
        testforms::ResetRecorders();

        AnswerNextBox("是(&Y)");
        QCOMPARE(rt::ShowMessageBox(rt::Ansi("删除?"), rt::MB_YESNO), rt::IDYES);
        QVERIFY(Seen().applicationModal);
        // The click on the label while the box was up reached nothing.
        QVERIFY(testforms::Log().empty());
    }
};

QTEST_MAIN(RuntimeMessageBoxTest)
#include "runtime_message_box_test.moc"
