// The peak resident size of the program, each case in a child process of its
// own (the peak is the process's whole life):
//   idle               started over an empty folder, nothing done
//   show_50mb          a 50 MB content file of code (mostly ASCII, Chinese
//                      comments) shown, its title clicked as a user would
//   show_50mb_chinese  the same with nothing but Chinese text, whose UTF-8
//                      form is half as large again as its GBK bytes
//   search_20mb        a 20 MB index listed under a category and a search
//                      text in "完全匹配"
// ratio is the peak over the data's size; the idle peak is part of each.
// Showing holds, at its peak, the viewer's UTF-8 text while the editor makes
// its document and one style byte per byte of it: three times the UTF-8 size.
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "app/ids.hpp"
#include "common/library.hpp"
#include "support/program.hpp"

using namespace app::main_window;
using testsupport::DataFolder;
using testsupport::Gbk;
using testsupport::Program;

namespace {

constexpr std::size_t kMegabyte = 1u << 20;

double PeakResidentMb() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double FileMb(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) / kMegabyte : 0.0;
}

void WriteShowFolder(const DataFolder& folder) {
    folder.writeSnippetIndex("[1]\r\n代码名称=small\r\n[系统信息]\r\n当前编号=2\r\n[2]\r\n代码名称=huge\r\n");
    folder.writeContent("1", "int a;");
    folder.writeContent("2", bench::LargeContent(50 * kMegabyte));
}

void WriteChineseShowFolder(const DataFolder& folder) {
    folder.writeSnippetIndex("[1]\r\n代码名称=small\r\n[系统信息]\r\n当前编号=2\r\n[2]\r\n代码名称=huge\r\n");
    folder.writeContent("1", "int a;");
    std::string line = Gbk("代码片段的标题与分类名称都是中文文字内容\r\n");
    std::string text;
    while (text.size() + line.size() <= 50 * kMegabyte) text += line;
    folder.writeContent("2", text);
}

// About 250,000 entries of the usual size, the first 3,000 with content.
void WriteSearchFolder(const DataFolder& folder) {
    folder.writeCategoryIndex("[1]\r\n分类名称=分类1\r\n[2]\r\n分类名称=分类2\r\n[系统信息]\r\n当前编号=2\r\n");
    std::mt19937 random(5);
    const std::string words[] = {"list ", "sort ", "file ", "read ", Gbk("代码 "), Gbk("排序 "), Gbk("文件 ")};
    std::string index;
    index.reserve(21 * kMegabyte);
    for (int id = 1; index.size() < 20 * kMegabyte; ++id) {
        std::string title;
        while (title.size() < 24 + random() % 20) title += words[random() % std::size(words)];
        index += "[" + std::to_string(id) + "]\r\n" + Gbk("代码名称=") + title + "\r\n" + Gbk("代码分类=分类") +
                 std::to_string(1 + id % 2) + "\r\n";
        if (id == 1) index += Gbk("[系统信息]\r\n当前编号=300000\r\n");
        if (id <= 3000) folder.writeContent(std::to_string(id), bench::LargeContent(2048));
    }
    folder.write("代码数据.Q-DB", index);
}

void Click(rt::ComponentRef ref) {
    QWidget* widget = Program::widget(ref);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void ClickRow(int row) {
    auto* view = qobject_cast<QAbstractItemView*>(Program::widget(kTitleList));
    (void)testsupport::ListItemData(kTitleList);
    const QModelIndex index = view->model()->index(row, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

void Print(const char* name, double dataMb, double peakMb) {
    if (dataMb <= 0) {
        std::printf("memory case=%s peak_rss_mb=%.1f\n", name, peakMb);
    } else {
        std::printf("memory case=%s data_mb=%.1f peak_rss_mb=%.1f ratio=%.1f\n", name, dataMb, peakMb, peakMb / dataMb);
    }
    std::fflush(stdout);
}

struct Case {
    const char* name;
    void (*lay)(const DataFolder&);
    const char* dataFile;  // whose size is the data's size; null for none
};

const Case kCases[] = {
    {"idle", nullptr, nullptr},
    {"show_50mb", WriteShowFolder, "代码目录/2.Q-Code"},
    {"show_50mb_chinese", WriteChineseShowFolder, "代码目录/2.Q-Code"},
    {"search_20mb", WriteSearchFolder, "代码数据.Q-DB"},
};

// One case, in this (child) process, over the folder the parent laid out.
int RunCase(int argc, char** argv, const Case& which, const std::string& folder) {
    QApplication application(argc, argv);
    Program program(folder);
    QApplication::processEvents();
    const std::string name = which.name;
    if (name.starts_with("show_50mb")) {
        ClickRow(1);
    } else if (name == "search_20mb") {
        Click(kCategoryLabel);    // 分类1
        Click(kSearchModeLabel);  // 完全匹配
        QWidget* search = Program::inputWidget(kSearchBox);
        search->setFocus();
        QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, QStringLiteral("x"), Qt::NoModifier);
        (void)testsupport::ListItemData(kTitleList);
    }
    QApplication::processEvents();  // painted, as a user would see it
    // A click that missed would measure nothing.
    constexpr unsigned SCI_GETLENGTH = 2006;
    const bool acted = name.starts_with("show_50mb") ? testsupport::SendToViewer(kCodeViewer, SCI_GETLENGTH) > 0
                       : name == "search_20mb"       ? !testsupport::ListItemData(kTitleList).empty()
                                                     : true;
    if (!acted) {
        std::fprintf(stderr, "memory case=%s: the action showed nothing\n", which.name);
        return 1;
    }
    Print(which.name, which.dataFile ? FileMb(folder + "/" + which.dataFile) : 0.0, PeakResidentMb());
    return 0;
}

int RunChild(const char* self, const Case& which, const std::string& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(self, self, "--case", which.name, folder.c_str(), static_cast<char*>(nullptr));
        std::perror("exec");
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 4 && std::strcmp(argv[1], "--case") == 0) {
        for (const Case& which : kCases)
            if (which.name == std::string(argv[2])) return RunCase(argc, argv, which, argv[3]);
        return 2;
    }
    int failures = 0;
    for (const Case& which : kCases) {
        DataFolder folder;
        if (which.lay) which.lay(folder);
        failures += RunChild("/proc/self/exe", which, folder.path()) != 0;
    }
    return failures == 0 ? 0 : 1;
}
