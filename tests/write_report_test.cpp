// The box that tells of writes that failed: for each cause a user meets, a
// save made for real under it, and the box read as the user reads it.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "app/ids.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/components.hpp"
#include "support/no_write_access.hpp"
#include "support/program.hpp"

using namespace app;
using testsupport::BoxAnswers;
using testsupport::DataFolder;
using testsupport::Program;

namespace {

// A small tmpfs over the data folder, in a mount namespace of this thread's
// own, so nothing stays mounted whatever becomes of the test.
class ScratchDisk {
public:
    explicit ScratchDisk(const std::string& folder) {
        static const bool entered =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!entered || ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0) {
            failure_ = std::string("tmpfs mount: ") + std::strerror(errno);
            return;
        }
        folder_ = folder;
    }
    ~ScratchDisk() {
        if (!folder_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    const std::string& failure() const { return failure_; }
    void fill() const {
        const std::string block(4096, 'f');
        FILE* filler = std::fopen((folder_ + "/filler").c_str(), "wbe");
        if (!filler) return;
        std::setvbuf(filler, nullptr, _IONBF, 0);
        for (std::size_t size : {block.size(), std::size_t{1}})
            while (std::fwrite(block.data(), 1, size, filler) == size) {
            }
        std::fclose(filler);
    }
    bool makeReadOnly() const {
        return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

private:
    std::string folder_;
    std::string failure_;
};

// No file may grow past a few kilobytes; the signal that would end the
// process is ignored, so the write fails instead.
class FileSizeLimit {
public:
    FileSizeLimit() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{8192, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

// What a row leaves in place until the row ends.
struct Cause {
    std::unique_ptr<ScratchDisk> disk;
    std::unique_ptr<testsupport::WithoutWriteAccess> noWriteAccess;
    std::unique_ptr<FileSizeLimit> sizeLimit;
};

// Lays out a folder of one snippet with the cause in it; the reason when it
// cannot be made here (the row is then skipped).
std::string MakeCause(const QString& cause, const DataFolder& folder, Cause& made) {
    if (cause == "full disk" || cause == "read-only disk") {
        if (::geteuid() != 0) return "needs a tmpfs mount, which needs root";
        made.disk = std::make_unique<ScratchDisk>(folder.path());
        if (!made.disk->failure().empty()) return made.disk->failure();
    }
    folder.writeSnippetIndex("[1]\r\n代码名称=one\r\n[系统信息]\r\n当前编号=1\r\n");
    if (cause == "file where the folder should be")
        folder.write("代码目录", "a file");
    else
        folder.writeContent("1", "old");
    if (cause == "folder where the file should be") {
        QFile::remove(QString::fromStdString(folder.file("代码目录/1.Q-Code")));
        QDir().mkpath(QString::fromStdString(folder.file("代码目录/1.Q-Code")));
    }
    if (cause == "no permission") {
        made.noWriteAccess = std::make_unique<testsupport::WithoutWriteAccess>(
            std::vector<std::string>{folder.path(), folder.file("代码目录")});
        return made.noWriteAccess->failure();
    }
    if (cause == "full disk") made.disk->fill();
    if (cause == "read-only disk" && !made.disk->makeReadOnly()) return "cannot remount read-only";
    if (cause == "file too large") made.sizeLimit = std::make_unique<FileSizeLimit>();
    return {};
}

}  // namespace

class WriteReportTest : public QObject {
    Q_OBJECT

private slots:
    void tellsEachCauseInChinese_data() {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");  // for the content file
        QTest::addColumn<bool>("indexFails");
        QTest::newRow("a file where the content folder should be") << "file where the folder should be"
                                                                   << "路径中有文件挡住了文件夹" << false;
        QTest::newRow("a folder where the content file should be") << "folder where the file should be"
                                                                   << "此处是文件夹，不是文件" << false;
        QTest::newRow("a folder without write permission") << "no permission"
                                                           << "没有权限" << true;
        QTest::newRow("a full disk") << "full disk"
                                     << "磁盘空间不足" << true;
        QTest::newRow("a read-only disk") << "read-only disk"
                                          << "磁盘是只读的" << true;
        QTest::newRow("a text larger than the size limit") << "file too large"
                                                           << "文件太大" << false;
    }

    // Every failed write is one line naming the file as the file manager
    // shows it, then its reason in Chinese.
    void tellsEachCauseInChinese() {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        QFETCH(bool, indexFails);
        DataFolder folder;
        Cause made;
        const std::string skip = MakeCause(cause, folder, made);
        if (!skip.empty()) QSKIP(skip.c_str());
        // The listed snippet saved over with a text of its own.
        Program program(folder);
        {
            // A folder standing at the content file's path is told when shown.
            BoxAnswers shown({"确定"});
            testsupport::SelectRow(main_window::kTitleList, 0);
            QCOMPARE(shown.texts().size(), cause == "folder where the file should be" ? 1 : 0);
        }
        rt::CodeEditAddText(main_window::kCodeViewer, rt::Text(std::string(20000, 'x')), -1);
        testsupport::Click(main_window::kAddButton);
        QVERIFY(Program::window(kSnippetWindow));
        testsupport::TypeInto(snippet_window::kTitleBox, "T");
        BoxAnswers answers({"否", "确定"});
        testsupport::Click(snippet_window::kSaveButton);
        made = Cause();

        QCOMPARE(answers.texts().size(), 2);
        const QStringList lines = answers.texts()[1].split('\n');
        QCOMPARE(lines.value(0), QString("以下内容未能保存到磁盘："));
        QVERIFY(lines.size() % 2 == 1);
        const QString folderShown = QString::fromStdString(folder.path()) + "/";
        for (int at = 1; at + 1 < lines.size(); at += 2) {
            const QString& what = lines[at];
            const QString& why = lines[at + 1];
            QVERIFY2(
                what.startsWith("无法写入文件：" + folderShown) || what.startsWith("无法创建文件夹：" + folderShown),
                qPrintable(what));
            QVERIFY2(!what.contains('\\'), qPrintable(what));
            QVERIFY2(why.startsWith("原因：") && !why.contains(QRegularExpression("[A-Za-z]")), qPrintable(why));
        }
        const QString contentLine = "无法写入文件：" + folderShown + "代码目录/1.Q-Code";
        const int found = lines.indexOf(contentLine);
        QVERIFY2(found > 0, qPrintable(answers.texts()[1]));
        QCOMPARE(lines.value(found + 1), "原因：" + reason);
        // The entry's two keys reach the disk in one write, told once.
        const QString indexLine = "无法写入文件：" + folderShown + "代码数据.Q-DB";
        QCOMPARE(lines.count(indexLine), indexFails ? 1 : 0);
        if (indexFails) QCOMPARE(lines.value(lines.indexOf(indexLine) + 1), "原因：" + reason);
    }
};

QTEST_MAIN(WriteReportTest)
#include "write_report_test.moc"
