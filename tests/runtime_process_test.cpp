// How a program on the runtime starts, fails and ends, seen from outside:
// exit status, standard output and standard error of a child process.
#include <QProcess>
#include <QTest>

namespace {

// Starts the runtime_child program with a scenario name and judges it from outside, since a
// runtime failure ends the whole process and could not be checked from within a test. Run() waits
// for the child and packs its exit code and both output streams into an Outcome. The tests compare
// standard output exactly, because the order of its lines shows which stages the child went
// through.
struct Outcome {
    // Stays in place when the child timed out or crashed. No test expects this value, so such a
    // run fails at the exit code.
    int exitCode = -1000;
    QString out, err;
};

Outcome Run(const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(VARNELO_BINARY_DIR "/tests/runtime_child"), arguments);
    // Also false when the child could not be started. After kill() the second wait lets the
    // process end before the QProcess is destroyed.
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    if (child.exitStatus() != QProcess::NormalExit) return {};
    return {child.exitCode(), QString::fromUtf8(child.readAllStandardOutput()),
            QString::fromUtf8(child.readAllStandardError())};
}

}  // namespace

class RuntimeProcessTest : public QObject {
    Q_OBJECT

private slots:
    void runtimeFailuresShowOneBoxAndEndWithMinusOne_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        // Whether the child gets as far as printing "started": bad forms fail before that, the
        // unknown component after it.
        QTest::addColumn<bool>("started");
        QTest::addRow("a broken form") << "broken-form"
                                       << "载入窗口模板数据段出错!" << false;
        QTest::addRow("a binding to no routine") << "missing-routine"
                                                 << "载入窗口模板数据段出错!" << false;
        QTest::addRow("an unknown component") << "unknown-component"
                                              << "窗口 1 中没有组件 99" << true;
    }
    void runtimeFailuresShowOneBoxAndEndWithMinusOne() {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        QFETCH(bool, started);
        const Outcome outcome = Run({scenario});
        // An exit status keeps the low eight bits, so -1 is seen as 255.
        QCOMPARE(outcome.exitCode, 255);
        const QString text = "运行时出错!\n错误信息：" + message;
        // For the unknown component: "started", "box 错误", the two lines of text, then "box end".
        const QString expected = QString(started ? "started\n" : "") + "box 错误\n" + text + "\nbox end\n";
        // One box, nothing run after it: not the end routine either.
        QCOMPARE(outcome.out, expected);
        // Looks for the text anywhere, which leaves room for other messages on standard error.
        QVERIFY2(outcome.err.contains(text), qPrintable(outcome.err));
    }

    void withoutADisplayTheFailureGoesToStandardError() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without these variables Qt isn't told of any display or platform. The same scenario ends
        // with 0 in the next test, so the environment makes the difference.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
        const Outcome outcome = Run({"close-startup"}, environment);
        QCOMPARE(outcome.exitCode, 255);
        // Not even "started" or a box appears, so the message has standard error as its one way
        // out.
        QCOMPARE(outcome.out, QString());
        QVERIFY2(outcome.err.startsWith("运行时出错!\n错误信息："), qPrintable(outcome.err));
    }

    void closingTheLastWindowEndsTheLoopThenTheProgram() {
        const Outcome outcome = Run({"close-startup"});
        QCOMPARE(outcome.exitCode, 0);
        // The loop returns first and the end routine runs after it.
        QCOMPARE(outcome.out, QString("started\nloop ended\nend routine\n"));
        QCOMPARE(outcome.err.contains("运行时出错"), false);
    }

    void endProgramRunsTheEndRoutineAndClosesEverythingSilently_data() {
        QTest::addColumn<int>("code");
        // Two codes show that the number is passed through, not fixed at 0.
        QTest::addRow("code 0") << 0;
        QTest::addRow("code 3") << 3;
    }
    void endProgramRunsTheEndRoutineAndClosesEverythingSilently() {
        QFETCH(int, code);
        const Outcome outcome = Run({"end-program", QString::number(code)});
        QCOMPARE(outcome.exitCode, code);
        // The second window's close query is not raised, the loop never
        // returns and the end routine runs once.
        QCOMPARE(outcome.out, QString("started\nend routine\n"));
    }
};

QTEST_MAIN(RuntimeProcessTest)
#include "runtime_process_test.moc"
