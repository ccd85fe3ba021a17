// The real program on a screen of its own, looked at as a person does: a
// snippet's text read back off the screen, the height of the viewer's lines
// and of the list's rows, a long title cut at the list's edge.
#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <vector>

#include "support/screen.hpp"

using namespace testsupport;

namespace {

// Where the main window lays out its parts in a client area of 700 x 511
// (no window manager): the title list's rows and the viewer's line numbers
// and text.
constexpr int kListLeft = 5;  // inside the list's 1-pixel border
constexpr int kListRight = 153;
constexpr int kRowsTop = 94;
constexpr QRect kMarginColumns{155, 94, 30, 330};
constexpr QRect kViewerText{186, 94, 500, 330};

const char kSnippet[] =
    "int partition(int items[], int low, int high)\r\n"
    "{\r\n"
    "    int pivot = items[high];\r\n"
    "    int index = low - 1;\r\n"
    "    swap(items, index, high);\r\n"
    "    return index + 1;\r\n"
    "}\r\n"
    "// 快速排序的分区\r\n";

// The default GUI font: the platform's face at 12 pixels, as the program
// sets it for every component.
QFontMetrics GuiFontMetrics() {
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return QFontMetrics(font);
}

// The first rows of each run of rows in which some pixel of the columns
// matches.
template <typename Match>
std::vector<int> BandTops(const QImage& shot, const QRect& area, Match match) {
    std::vector<int> tops;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool any = false;
        for (int x = area.left(); x <= area.right() && !any; ++x) any = match(shot.pixel(x, y));
        if (any && !inBand) tops.push_back(y);
        inBand = any;
    }
    return tops;
}

bool IsBlank(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 250) return false;
    return true;
}

bool Light(QRgb pixel) { return qGray(pixel) > 170; }
// The list's selection: blue, not the grey of the list.
bool Highlight(QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 40; }

}  // namespace

class ScreenViewerTest : public QObject {
    Q_OBJECT

public:
    explicit ScreenViewerTest(XServer& server) : server_(server) {}

private:
    XServer& server_;
    std::unique_ptr<ProgramOnScreen> program_;
    QImage shot_;  // the main window's client area, the first title selected

private slots:
    void initTestCase() {
        if (!XServer::installed()) QSKIP("Xvfb is not installed");
        QVERIFY2(server_.running(), qPrintable(server_.problem()));
        program_ = std::make_unique<ProgramOnScreen>(server_);
        program_->writeData("代码数据.Q-DB",
                            "[系统信息]\r\n当前编号=2\r\n[1]\r\n代码名称=快速排序\r\n代码分类=C语言\r\n"
                            "[2]\r\n代码名称=国国国国国国国国国国国国国国国国\r\n代码分类=C语言\r\n");
        program_->writeData("代码分类.Q-DB", "[系统信息]\r\n当前编号=1\r\n[1]\r\n分类名称=C语言\r\n");
        program_->writeData("代码目录/1.Q-Code", kSnippet);
        QVERIFY(program_->start());
        const ScreenWindow main = program_->mainWindow();
        QVERIFY2(!main.id.isEmpty(), "the main window did not appear");
        const QRect client = main.client();
        QCOMPARE(client.size(), QSize(700, 511));

        ClickAt(client.topLeft() + QPoint(40, kRowsTop + 5));
        // Shown once the viewer's page is no longer blank.
        const QRect text = kViewerText.translated(client.topLeft());
        QVERIFY(WaitUntil([&] { return !IsBlank(GrabScreen().copy(text)); }));
        shot_ = GrabSettled(client);
        shot_.save(VARNELO_BINARY_DIR "/screenshot-snippet-shown.png");
    }

    void snippetReadsBackOffTheScreen() {
        const QString read = ReadText(shot_.copy(kViewerText));
        for (const char* word : {"partition", "items", "low", "high", "pivot", "index", "swap", "return"})
            QVERIFY2(read.contains(word), qPrintable(QString("\"%1\" not read in:\n%2").arg(word, read)));
        // The Chinese comment on the last line, read as Chinese (tesseract
        // takes a glyph or two for a look-alike).
        const int lineHeight = GuiFontMetrics().height();
        const QRect comment(kViewerText.left(), kViewerText.top() + 7 * lineHeight, 200, lineHeight);
        const QString chinese = ReadText(shot_.copy(comment), "chi_sim").remove(' ');
        QVERIFY2(chinese.contains("快速") && chinese.contains("分区"), qPrintable(chinese));
    }

    // A line of the viewer is as high as a line of the GUI font; a row of
    // the list one pixel more.
    void linesAreAsHighAsTheGuiFont() {
        const QFontMetrics font = GuiFontMetrics();
        // Ink of the line numbers: anything unlike the margin below them.
        const int margin = qGray(shot_.pixel(kMarginColumns.left() + 2, kMarginColumns.bottom()));
        const std::vector<int> numbers =
            BandTops(shot_, kMarginColumns, [margin](QRgb pixel) { return std::abs(qGray(pixel) - margin) > 40; });
        QVERIFY2(numbers.size() >= 7, qPrintable(QString("%1 line numbers seen").arg(numbers.size())));
        for (std::size_t line = 1; line < 7; ++line) {
            const int pitch = numbers[line] - numbers[line - 1];
            QVERIFY2(
                pitch >= font.height() - 1 && pitch <= font.height() + 2,
                qPrintable(QString("line %1 is %2 pixels high, the font %3").arg(line).arg(pitch).arg(font.height())));
        }
        const QRect rowColumn(kListLeft, kRowsTop, 1, 100);
        const std::vector<int> selected = BandTops(shot_, rowColumn, Highlight);
        QCOMPARE(selected.size(), std::size_t(1));
        int rowHeight = 0;
        while (Highlight(shot_.pixel(kListLeft, selected[0] + rowHeight))) ++rowHeight;
        QCOMPARE(rowHeight, font.height() + 1);
    }

    // The second title is wider than the list: cut at the edge, its last
    // glyph's top stroke reaches the edge; an ellipsis would leave the
    // upper half of the row's end blank.
    void longTitleIsCutAtTheListsEdge() {
        const int rowHeight = GuiFontMetrics().height() + 1;
        const QRect rowEnd(kListRight - 10, kRowsTop + rowHeight + 1, 10, rowHeight / 2 - 1);
        int light = 0;
        for (int y = rowEnd.top(); y <= rowEnd.bottom(); ++y)
            for (int x = rowEnd.left(); x <= rowEnd.right(); ++x) light += Light(shot_.pixel(x, y)) ? 1 : 0;
        QVERIFY2(light > 0, "the long title ends before the list's edge");
    }
};

int main(int argc, char** argv) {
    XServer server;
    QApplication application(argc, argv);
    ScreenViewerTest test(server);
    return QTest::qExec(&test, argc, argv);
}

#include "screen_viewer_test.moc"
