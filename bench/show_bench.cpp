// Showing a 50 MB snippet (code, mostly ASCII with Chinese comments):
//   show_first_paint   its title clicked, to the viewer's first paint, against
//                      a bare QsciScintillaBase with the HTML lexer reading,
//                      converting and showing the same file
//   show_conversion    the program's conversion (AnsiToUtf8) alone, against
//                      one pass of one GBK to UTF-8 converter (ICU)
//   show_peak_memory   the peak resident size of a process that starts and
//                      shows it, ours and the bare viewer's, each in a child
//                      process of its own; per_file is ours over the file size
// --mb sets the snippet's size in megabytes.
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/ids.hpp"
#include "app/show_snippet.hpp"
#include "common/bare_widgets.hpp"
#include "common/child.hpp"
#include "common/drive.hpp"
#include "common/library.hpp"
#include "common/measure.hpp"
#include "common/paint_watch.hpp"
#include "support/fixture.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using namespace bench;
using testsupport::DataFolder;
using testsupport::Program;

namespace {

constexpr unsigned kSciGetLength = 2006;
constexpr std::size_t kMegabyte = 1u << 20;

std::string LargePath(const std::string& folder) { return folder + "/代码目录/1.Q-Code"; }

QByteArray ReadWhole(const std::string& fsPath) {
    QFile file(QString::fromStdString(fsPath));
    if (!file.open(QIODevice::ReadOnly)) Fail("cannot read " + fsPath);
    return file.readAll();
}

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

// Clicks a row of the program's title list, as a user would.
void ClickRow(int row) {
    QAbstractItemView* view = ListView(kTitleList);
    (void)testsupport::ListItemData(kTitleList);
    const QModelIndex index = view->model()->index(row, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

// The bare viewer's whole job: read, convert once, show.
void ShowBare(BareViewer& viewer, const std::string& fsPath) {
    const Utf8Text utf8 = GbkToUtf8(View(ReadWhole(fsPath)));
    viewer.Show(utf8.view());
}

// The peak resident size of this process's own memory. Not getrusage: its
// peak survives exec, and a child started from a large parent would report
// the parent's.
double PeakResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) Fail("cannot read /proc/self/status");
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    Fail("no VmHWM in /proc/self/status");
}

// In a child process: start, show the large snippet once, print the peak.
int PeakChild(int argc, char** argv, const std::string& side, const std::string& folder) {
    QApplication application(argc, argv);
    if (side == "ours") {
        Program program(folder);
        QApplication::processEvents();
        PaintWatch watch(Program::inputWidget(kCodeViewer));
        ClickRow(0);
        watch.Wait();
        if (testsupport::SendToViewer(kCodeViewer, kSciGetLength) == 0) Fail("the program showed nothing");
    } else {
        BareViewer viewer;
        QApplication::processEvents();
        PaintWatch watch(viewer.Viewport());
        ShowBare(viewer, LargePath(folder));
        watch.Wait();
        if (viewer.Length() == 0) Fail("the bare viewer showed nothing");
    }
    std::printf("%.1f\n", PeakResidentMb());
    return 0;
}

double PeakOf(const std::string& side, const std::string& folder) {
    const ChildResult child = RunChild("/proc/self/exe", {"--peak", side, folder});
    if (child.exitCode != 0 || child.output.empty()) Fail("the " + side + " memory child failed");
    return std::stod(child.output);
}

void MeasureSize(int size, int repeat, int megabytes) {
    DataFolder folder;
    WriteLibrary(folder, {size, 2});
    testsupport::WriteFile(LargePath(folder.path()), LargeContent(static_cast<std::size_t>(megabytes) * kMegabyte));
    const std::string large = LargePath(folder.path());
    const QByteArray gbk = ReadWhole(large);

    {
        Program program(folder);
        BareViewer bare;
        QApplication::processEvents();
        PaintWatch ourWatch(Program::inputWidget(kCodeViewer));
        PaintWatch bareWatch(bare.Viewport());
        long ourLength = 0;
        const auto ours = [&] {
            ourWatch.Arm();
            ClickRow(1);  // a small snippet, so the next click shows the large one afresh
            ourWatch.Wait();
            ourWatch.Arm();
            const Clock::time_point start = Clock::now();
            ClickRow(0);
            ourWatch.Wait();
            const double ms = MsSince(start);
            ourLength = testsupport::SendToViewer(kCodeViewer, kSciGetLength);
            return ms;
        };
        const auto peer = [&] {
            bareWatch.Arm();
            bare.Clear();
            bareWatch.Wait();
            bareWatch.Arm();
            const Clock::time_point start = Clock::now();
            ShowBare(bare, large);
            bareWatch.Wait();
            return MsSince(start);
        };
        const Medians shown = MeasureInTurns(repeat, ours, peer);
        if (ourLength == 0 || ourLength != bare.Length()) Fail("the program and the bare viewer show other texts");
        PrintLine("show_first_paint", size, shown, "file_mb=" + std::to_string(megabytes));
    }

    {
        std::string ourUtf8;
        std::string peerUtf8;
        const auto ours = [&] {
            rt::Text text{std::string(View(gbk))};
            const Clock::time_point start = Clock::now();
            const rt::ByteBlock utf8 = app::AnsiToUtf8(std::move(text));
            const double ms = MsSince(start);
            // The UTF-8 form ends with its zero byte.
            ourUtf8.assign(utf8.view().substr(0, utf8.view().empty() ? 0 : utf8.view().size() - 1));
            return ms;
        };
        const auto peer = [&] {
            const Clock::time_point start = Clock::now();
            const Utf8Text utf8 = GbkToUtf8(View(gbk));
            const double ms = MsSince(start);
            peerUtf8.assign(utf8.view());
            return ms;
        };
        const Medians converted = MeasureInTurns(repeat, ours, peer);
        if (ourUtf8.empty() || ourUtf8 != peerUtf8) Fail("the two conversions give other bytes");
        PrintLine("show_conversion", size, converted, "file_mb=" + std::to_string(megabytes));
    }

    const double fileMb = static_cast<double>(gbk.size()) / kMegabyte;
    const double ourPeak = PeakOf("ours", folder.path());
    const double peerPeak = PeakOf("peer", folder.path());
    char line[256];
    std::snprintf(line, sizeof line,
                  "job=show_peak_memory size=%d ours_mb=%.1f peer_mb=%.1f ratio=%.2f file_mb=%.1f per_file=%.2f\n",
                  size, ourPeak, peerPeak, ourPeak / peerPeak, fileMb, ourPeak / fileMb);
    std::fputs(line, stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) return PeakChild(argc, argv, argv[2], argv[3]);
    QApplication application(argc, argv);
    const Options options = ParseOptions(argc, argv, 5, {{"--mb", 50}});
    for (const int size : options.sizes) MeasureSize(size, options.repeat, options.more.at("--mb"));
    return 0;
}
