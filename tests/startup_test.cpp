// The program's start-up over a data folder: what MainWindow shows before the
// user's first input, and how the process ends.
#include <QProcess>
#include <QTest>

#include <Qsci/qsciscintillabase.h>

#include "app/globals.hpp"
#include "app/ids.hpp"
#include "runtime/components.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using testsupport::DataFolder;
using testsupport::Gbk;
using testsupport::Program;

namespace {

// Gives the caption as raw GBK bytes; plain ASCII captions can be compared without conversion.
std::string Caption(rt::ComponentRef ref) { return rt::ReadComponentProperty(ref, rt::kCaption).ToText().bytes(); }

// Runs the program in a process of its own, for the tests in which it ends. The results -1000 and
// -2000 lie outside the 0 to 255 of a normal exit code here, so a hang or a crash cannot pass for
// one.
int RunChild(const QString& mode, const QString& folder, QString* output = nullptr) {
    QProcess child;
    child.setProgram(VARNELO_BINARY_DIR "/tests/program_child");
    child.setArguments({mode, folder});
    child.start();
    // Waits up to a minute. This is also false when the child could not be started, so that case
    // gives -1000 too.
    if (!child.waitForFinished(60000)) {
        child.kill();
        return -1000;
    }
    // Standard output comes first and standard error after it, so the order of the text is not the
    // order in time.
    if (output) *output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2000;
}

}  // namespace

// What shows at start-up is checked in this process through Program; how the program ends is
// checked through RunChild, which sees the real exit code.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void setsTitleBannerAndViewer() {
        DataFolder folder;
        Program program(folder);
        QCOMPARE(Caption(kSelf), Gbk("KestromVarnelo - Ver 1.0 - 官方网站 https://www.varnelo.example"));
        QCOMPARE(Caption(kProgramNameText), std::string("Varnelo"));
        QCOMPARE(rt::ReadComponentProperty(kProgramNameText, rt::kWidth).ToInt(), 133);
        QCOMPARE(rt::ReadComponentProperty(kBrandText, rt::kLeft).ToInt(), 151);

        QCOMPARE(testsupport::SendToViewer(kCodeViewer, QsciScintillaBase::SCI_GETLEXER), 4L);
        // SendToViewer returns long, and QCOMPARE wants both sides of one type, hence the L
        // suffixes. Margin 0 must be 30 pixels wide.
        QCOMPARE(testsupport::SendToViewer(kCodeViewer, QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 30L);
        // Scintilla colours are written blue, green, red from the high byte down: 0x0000FF is pure
        // red and 0xFF0000 pure blue.
        const struct {
            unsigned long style;
            long colour;
        } colours[] = {
            {1, 0x000080},  {3, 0x0080FF},  {19, 0x0000FF}, {9, 0x008000},  {7, 0xFF0000},
            {6, 0xFF0000},  {8, 0xC06000},  {46, 0x008080}, {42, 0x008000}, {43, 0x008000},
            {48, 0xFF0000}, {49, 0xFF0000}, {75, 0xFF0000}, {76, 0x008080}, {72, 0x008000},
        };
        for (const auto& [style, colour] : colours) {
            QCOMPARE(testsupport::SendToViewer(kCodeViewer, QsciScintillaBase::SCI_STYLEGETFORE, style), colour);
        }
        // No snippet is selected at start-up, so the viewer must hold no text.
        QCOMPARE(testsupport::SendToViewer(kCodeViewer, QsciScintillaBase::SCI_GETLENGTH), 0L);
    }

    void buildsCycleListInFileOrder_data() {
        QTest::addColumn<QString>("categories");
        QTest::addColumn<QStringList>("cycle");
        // A null string means that no category file is written; the cycle then holds 所有分类 alone.
        QTest::newRow("no file") << QString() << QStringList{"所有分类"};
        // Section [5] stands before [2] in the file, so A comes before B: the numbers do not sort
        // the cycle. The counter section adds no entry.
        QTest::newRow("file order, counter passed over")
            << "[5]\r\n分类名称=A\r\n[系统信息]\r\n当前编号=5\r\n[2]\r\n分类名称=B\r\n"
            << QStringList{"所有分类", "A", "B"};
        // A section without a name still takes a place, as an empty entry, and a repeated name is
        // kept twice. Three sections therefore give a cycle of four.
        QTest::newRow("repeated and missing names") << "[1]\r\n分类名称=C\r\n[2]\r\n[3]\r\n分类名称=C\r\n"
                                                    << QStringList{"所有分类", "C", "", "C"};
    }
    void buildsCycleListInFileOrder() {
        QFETCH(QString, categories);
        QFETCH(QStringList, cycle);
        DataFolder folder;
        if (!categories.isNull()) folder.writeCategoryIndex(categories.toStdString());
        Program program(folder);
        // The index counts from 1, so 1 is the leading 所有分类, which the label must show as well.
        QCOMPARE(app::CategoryCycleIndex, 1);
        // Compared before the loop, so that the entries read below are known to exist.
        QCOMPARE(static_cast<qsizetype>(app::CategoryCycleList->size()), cycle.size());
        for (qsizetype i = 0; i < cycle.size(); ++i) {
            QCOMPARE((*app::CategoryCycleList)[static_cast<std::size_t>(i)].bytes(), Gbk(cycle[i].toStdString()));
        }
        QCOMPARE(Caption(kCategoryLabel), Gbk("所有分类"));
        QCOMPARE(Caption(kSearchModeLabel), Gbk("标题匹配"));
    }

    // Section [2] has no title, yet it gets a row with empty text and keeps its number as item
    // data. The counter section gets no row, and a selection of -1 means none.
    void listsEveryTitleInFileOrderWithNothingSelected() {
        DataFolder folder;
        folder.writeSnippetIndex(
            "[3]\r\n代码名称=three\r\n代码分类=A\r\n[1]\r\n代码名称=one\r\n[系统信息]\r\n当前编号=3\r\n"
            "[2]\r\n代码分类=B\r\n");
        Program program(folder);
        QCOMPARE(testsupport::ListTexts(kTitleList), (std::vector<std::string>{"three", "one", ""}));
        QCOMPARE(testsupport::ListItemData(kTitleList), (std::vector<int>{3, 1, 2}));
        QCOMPARE(rt::ReadComponentProperty(kTitleList, rt::kListSelection).ToInt(), -1);
    }

    // Done in a child process, because closing the main window ends the whole program and would
    // take the test with it.
    void closingTheWindowEndsTheProcessWithZero() {
        DataFolder folder;
        QString output;
        QCOMPARE(RunChild("close", QString::fromStdString(folder.path()), &output), 0);
    }

    // Each row is a mode handed to the child, naming the widget from which Esc must close the
    // program.
    void escClosesFromTheViewerAndTheSearchBox_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("viewer") << "esc-viewer";
        QTest::newRow("search box") << "esc-search";
    }
    void escClosesFromTheViewerAndTheSearchBox() {
        QFETCH(QString, mode);
        DataFolder folder;
        QString output;
        QCOMPARE(RunChild(mode, QString::fromStdString(folder.path()), &output), 0);
    }

    // The program ends with -1, but the system keeps only the low 8 bits of an exit status, so the
    // parent sees 255. The box's title and text are looked for in the child's output.
    void brokenFormGivesTheErrorBoxAndMinusOne() {
        DataFolder folder;
        QString output;
        QCOMPARE(RunChild("broken-form", QString::fromStdString(folder.path()), &output), 255);
        QVERIFY2(output.contains("box: 错误 | 运行时出错!"), qPrintable(output));
        QVERIFY2(output.contains("载入窗口模板数据段出错!"), qPrintable(output));
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
