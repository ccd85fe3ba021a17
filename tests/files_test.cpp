// The whole-file commands, the run directory and the mapping of the
// program's GBK paths onto file names.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "runtime/codepage.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/run_directory.hpp"
#include "runtime/storage/delivery_scope.hpp"
#include "runtime/storage/run_directory.hpp"
#include "runtime/testing/testing.hpp"
#include "support/fixture.hpp"

using rt::Text;

namespace {

// Turns a UTF-8 literal into the GBK text that the runtime functions take.
Text T(const char* utf8) { return rt::Ansi(utf8); }

// Hidden entries are included because the temp files of a write start with a dot; without them a
// leftover would go unnoticed.
QStringList HiddenAndAll(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

class FilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir* folder_ = nullptr;
    // It has no slash at the end, so parts given to Disk start with one.
    std::string root_;  // the temp folder, UTF-8

    // A path as the program builds it: the run directory and a GBK part.
    Text Path(const char* relativeUtf8) const { return rt::GetRunDirectory() + T(relativeUtf8); }
    std::string Disk(const std::string& relative) const { return root_ + relative; }

private slots:
    // Qt Test runs this before each test function and each data row, so no row sees files from
    // another.
    void init() {
        folder_ = new QTemporaryDir;
        QVERIFY(folder_->isValid());
        root_ = folder_->path().toStdString();
        rt::SetRunDirectoryForTesting(root_);
    }
    // Runs after a failed test too. The empty string ends the override, and deleting the
    // QTemporaryDir removes the folder with all its content.
    void cleanup() {
        rt::SetRunDirectoryForTesting("");
        delete folder_;
        folder_ = nullptr;
    }

    void runDirectoryIsTheProgramFilesFolder();
    void mapsPathsOntoFileNames_data();
    void mapsPathsOntoFileNames();
    void worksInAFolderGbkCannotSpell();
    void readsWholeFiles_data();
    void readsWholeFiles();
    void readsAFileThatGrowsWhileRead();
    void handlersReadTheFolderOfTheirTime();
    void writesWholeFiles();
    void writeWithoutFolderFailsAndCreatesNothing();
    void removesFiles();
    void testsAndMakesFolders();
    void interruptedWriteLeavesOldOrNewFile_data();
    void interruptedWriteLeavesOldOrNewFile();
};

// Drops the override set by init first, so that the real program folder is looked up.
void FilesTest::runDirectoryIsTheProgramFilesFolder() {
    rt::SetRunDirectoryForTesting("");
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    QCOMPARE(rt::GetRunDirectory().bytes(), rt::Utf8ToAnsi(folder));
    // The directory text ends without a separator, since callers add parts that begin with a
    // backslash.
    QVERIFY(rt::GetRunDirectory().bytes().back() != '/');
    QCOMPARE(rt::ToFileSystemPath(rt::GetRunDirectory() + T("\\代码数据.Q-DB")), folder + "/代码数据.Q-DB");
    // At the root of the file system the folder is the empty text, so the
    // paths hold exactly one separator before the file name.
    rt::SetRunDirectoryForTesting("/");
    QCOMPARE(rt::GetRunDirectory(), Text());
    QCOMPARE(rt::ToFileSystemPath(rt::GetRunDirectory() + T("\\代码数据.Q-DB")), std::string("/代码数据.Q-DB"));
}

void FilesTest::mapsPathsOntoFileNames_data() {
    QTest::addColumn<QByteArray>("relative");  // GBK, after the run directory
    QTest::addColumn<QString>("expected");     // after the temp folder
    QTest::newRow("index file") << QByteArray::fromStdString(rt::Utf8ToAnsi("\\代码数据.Q-DB")) << "/代码数据.Q-DB";
    QTest::newRow("content folder with trailing backslash")
        << QByteArray::fromStdString(rt::Utf8ToAnsi("\\代码目录\\")) << "/代码目录/";
    QTest::newRow("content file") << QByteArray::fromStdString(rt::Utf8ToAnsi("\\代码目录\\-12.Q-Code"))
                                  << "/代码目录/-12.Q-Code";
    // 乗 is 81 5C in GBK: its second byte is a backslash, yet no separator.
    QTest::newRow("trail byte 0x5C") << QByteArray::fromStdString(rt::Utf8ToAnsi("\\乗\\昞.txt")) << "/乗/昞.txt";
}

void FilesTest::mapsPathsOntoFileNames() {
    QFETCH(QByteArray, relative);
    QFETCH(QString, expected);
    const Text path = rt::GetRunDirectory() + Text(std::string_view(relative.constData(), relative.size()));
    QCOMPARE(QString::fromStdString(rt::ToFileSystemPath(path)), QString::fromStdString(root_) + expected);
}

// GBK has neither the Korean letters nor the emoji, so the run directory text shows "?" in their
// place. File access must still reach the real folder, which means the text alone is not enough to
// find it.
void FilesTest::worksInAFolderGbkCannotSpell() {
    const std::string unspellable = root_ + "/데이터 🙂";
    QVERIFY(QDir().mkpath(QString::fromStdString(unspellable)));
    rt::SetRunDirectoryForTesting(unspellable);
    // Confirms that the name really is lossy in GBK, without which the rest of this test would
    // show nothing.
    QVERIFY(rt::GetRunDirectory().view().find('?') != std::string_view::npos);

    QVERIFY(!rt::FileExists(Path("\\代码目录\\")));
    QVERIFY(rt::MakeDirectory(Path("\\代码目录\\")));
    QVERIFY(rt::FileExists(Path("\\代码目录\\")));
    QVERIFY(rt::WriteFileBytes(Path("\\代码目录\\1.Q-Code"), rt::ByteBlock(rt::Utf8ToAnsi("代码"))));
    QCOMPARE(testsupport::ReadFile(unspellable + "/代码目录/1.Q-Code"), rt::Utf8ToAnsi("代码"));
    QCOMPARE(rt::ReadFileBytes(Path("\\代码目录\\1.Q-Code")).bytes(), rt::Utf8ToAnsi("代码"));
    QVERIFY(rt::WriteIniValue(Path("\\代码数据.Q-DB"), T("1"), T("代码名称"), T("一")));
    QCOMPARE(testsupport::ReadFile(unspellable + "/代码数据.Q-DB"), rt::Utf8ToAnsi("[1]\r\n代码名称=一\r\n"));
    QVERIFY(rt::RemoveFile(Path("\\代码目录\\1.Q-Code")));
    QVERIFY(!QFileInfo::exists(QString::fromStdString(unspellable + "/代码目录/1.Q-Code")));
    // Nothing went to a folder named by the "?" spelling.
    QCOMPARE(HiddenAndAll(QString::fromStdString(root_)), QStringList{"데이터 🙂"});
}

void FilesTest::readsWholeFiles_data() {
    QTest::addColumn<QByteArray>("relative");
    QTest::addColumn<QByteArray>("expected");
    // The length 7 is given because a literal would otherwise end at its zero byte, after "ab". It
    // counts a, b, zero, c, d and the two line end bytes.
    QTest::newRow("file with zero bytes inside") << QByteArray("\\1.Q-Code") << QByteArray("ab\0cd\r\n", 7);
    QTest::newRow("empty file") << QByteArray("\\empty.Q-Code") << QByteArray();
    // A missing file, a folder and an empty file all read as an empty block, so a caller cannot
    // tell them apart by the bytes.
    QTest::newRow("missing file") << QByteArray("\\missing.Q-Code") << QByteArray();
    QTest::newRow("folder") << QByteArray("\\folder") << QByteArray();
}

void FilesTest::readsWholeFiles() {
    QFETCH(QByteArray, relative);
    QFETCH(QByteArray, expected);
    testsupport::WriteFile(Disk("/1.Q-Code"), std::string("ab\0cd\r\n", 7));
    testsupport::WriteFile(Disk("/empty.Q-Code"), "");
    QVERIFY(QDir().mkpath(QString::fromStdString(Disk("/folder"))));
    // Outside a handler and inside one, where names are looked up in the
    // folder's handle.
    for (const bool inHandler : {false, true}) {
        std::optional<rt::EventDeliveryScope> delivery;
        if (inHandler) delivery.emplace();
        const rt::ByteBlock bytes = rt::ReadFileBytes(Path(relative.constData()));
        QCOMPARE(QByteArray::fromStdString(bytes.bytes()), expected);
        QCOMPARE(rt::ReadFileBytes(Text()), rt::ByteBlock());
    }
}

// A file that grows between the look at its name and the end of the read is
// read on to its end: every read gives the whole file as it stood at some
// moment, at least as long as before the writing began.
void FilesTest::readsAFileThatGrowsWhileRead() {
    const std::string pattern = "0123456789";
    const std::size_t startSize = 4096;
    std::string start;
    while (start.size() < startSize) start += pattern;
    testsupport::WriteFile(Disk("/1.Q-Code"), start);
    std::atomic<bool> done = false;
    std::thread writer([&] {
        FILE* file = std::fopen(Disk("/1.Q-Code").c_str(), "ab");
        for (int i = 0; file && i < 20000; ++i) {
            std::fwrite(pattern.data(), 1, pattern.size(), file);
            std::fflush(file);
        }
        if (file) std::fclose(file);
        done = true;
    });
    int reads = 0;
    bool whole = true;
    while (whole && (!done || reads == 0)) {
        const std::string bytes = rt::ReadFileBytes(Path("\\1.Q-Code")).bytes();
        ++reads;
        whole = bytes.size() >= start.size();
        for (std::size_t at = 0; whole && at < bytes.size(); at += pattern.size())
            whole = bytes.compare(at, pattern.size(), pattern, 0, std::min(pattern.size(), bytes.size() - at)) == 0;
    }
    writer.join();
    QVERIFY2(whole, qPrintable(QStringLiteral("read %1 was not the file as it stood").arg(reads)));
}

// Each handler reads the folder that stands at its path then: one renamed or
// replaced between two events is seen, and no folder stays open between
// events (a folder held open would keep its drive from being unmounted).
void FilesTest::handlersReadTheFolderOfTheirTime() {
    const std::string folder = Disk("/代码目录");
    QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
    testsupport::WriteFile(folder + "/1.Q-Code", "old");
    const auto read = [&] {
        const rt::EventDeliveryScope delivery;
        return rt::ReadFileBytes(Path("\\代码目录\\1.Q-Code")).bytes();
    };
    const auto heldOpen = [&] {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error))
            if (std::filesystem::read_symlink(fd.path(), error) == folder) return true;
        return false;
    };
    QCOMPARE(read(), std::string("old"));
    QVERIFY(!heldOpen());
    QCOMPARE(::rename(folder.c_str(), Disk("/旧").c_str()), 0);
    QCOMPARE(read(), std::string());
    QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
    testsupport::WriteFile(folder + "/1.Q-Code", "new");
    QCOMPARE(read(), std::string("new"));
    {
        // Inside one handler too, once the runtime itself has changed files.
        const rt::EventDeliveryScope delivery;
        QCOMPARE(rt::ReadFileBytes(Path("\\代码目录\\1.Q-Code")).bytes(), std::string("new"));
        QCOMPARE(::rename(folder.c_str(), Disk("/更旧").c_str()), 0);
        QVERIFY(rt::MakeDirectory(Path("\\代码目录")));
        QVERIFY(rt::WriteFileBytes(Path("\\代码目录\\1.Q-Code"), rt::ByteBlock("newest")));
        QCOMPARE(rt::ReadFileBytes(Path("\\代码目录\\1.Q-Code")).bytes(), std::string("newest"));
    }
    QVERIFY(!heldOpen());
}

// Writes 1000 bytes, then 3, then none to the same path, so each step checks the replacement of a
// longer file.
void FilesTest::writesWholeFiles() {
    const Text path = Path("\\代码目录.Q-Code");
    QVERIFY(rt::WriteFileBytes(path, rt::ByteBlock(std::string(1000, 'a'))));
    QCOMPARE(testsupport::ReadFile(Disk("/代码目录.Q-Code")), std::string(1000, 'a'));
    // After a success the error text is empty.
    QCOMPARE(rt::LastFileError(), Text());
    // A shorter file leaves nothing of the longer one; the permission bits
    // the user gave the file stay.
    QCOMPARE(::chmod(Disk("/代码目录.Q-Code").c_str(), 0600), 0);
    QVERIFY(rt::WriteFileBytes(path, rt::ByteBlock(std::string("b\0c", 3))));
    QCOMPARE(testsupport::ReadFile(Disk("/代码目录.Q-Code")), std::string("b\0c", 3));
    struct stat info {};
    QCOMPARE(::stat(Disk("/代码目录.Q-Code").c_str(), &info), 0);
    // The mask cuts off the file type bits that st_mode also holds.
    QCOMPARE(info.st_mode & 07777, 0600u);
    // An empty block leaves a file of size 0; it does not remove the file.
    QVERIFY(rt::WriteFileBytes(path, rt::ByteBlock()));
    QCOMPARE(QFileInfo(QString::fromStdString(Disk("/代码目录.Q-Code"))).size(), 0);
    // A read-only file is not replaced behind its owner's back (root may
    // write anything, so there is nothing to see then).
    if (::geteuid() != 0) {
        QCOMPARE(::chmod(Disk("/代码目录.Q-Code").c_str(), 0400), 0);
        // Renaming a temp file over the target needs write permission on the folder only, so a
        // read-only target has to be refused explicitly. The file is still empty from the step
        // before.
        QVERIFY(!rt::WriteFileBytes(path, rt::ByteBlock("new")));
        QVERIFY(!rt::LastFileError().empty());
        QCOMPARE(testsupport::ReadFile(Disk("/代码目录.Q-Code")), std::string());
        QCOMPARE(::chmod(Disk("/代码目录.Q-Code").c_str(), 0600), 0);
    }
    // No temp file stays behind.
    QCOMPARE(HiddenAndAll(QString::fromStdString(root_)), QStringList{"代码目录.Q-Code"});
}

// A write never makes the missing folder, so callers must create it first. An empty path fails as
// well.
void FilesTest::writeWithoutFolderFailsAndCreatesNothing() {
    QVERIFY(!rt::WriteFileBytes(Path("\\代码目录\\1.Q-Code"), rt::ByteBlock("x")));
    QVERIFY(!rt::LastFileError().empty());
    QVERIFY(!rt::WriteFileBytes(Text(), rt::ByteBlock("x")));
    QCOMPARE(HiddenAndAll(QString::fromStdString(root_)), QStringList());
}

void FilesTest::removesFiles() {
    testsupport::WriteFile(Disk("/1.Q-Code"), "x");
    QVERIFY(rt::RemoveFile(Path("\\1.Q-Code")));
    QVERIFY(!QFileInfo::exists(QString::fromStdString(Disk("/1.Q-Code"))));
    // A file that is not there: false, but nothing to report.
    QVERIFY(!rt::RemoveFile(Path("\\1.Q-Code")));
    // The return value alone does not tell "was not there" from a real failure; the error text
    // does. It is empty here and filled for the folder below.
    QCOMPARE(rt::LastFileError(), Text());
    QVERIFY(QDir().mkpath(QString::fromStdString(Disk("/folder"))));
    QVERIFY(!rt::RemoveFile(Path("\\folder")));
    QVERIFY(!rt::LastFileError().empty());
    QVERIFY(QFileInfo::exists(QString::fromStdString(Disk("/folder"))));
}

// Existence holds for files and folders alike, with or without the trailing backslash.
void FilesTest::testsAndMakesFolders() {
    QVERIFY(!rt::FileExists(Path("\\代码目录\\")));
    QVERIFY(rt::MakeDirectory(Path("\\代码目录\\")));
    QVERIFY(QFileInfo(QString::fromStdString(Disk("/代码目录"))).isDir());
    QVERIFY(rt::FileExists(Path("\\代码目录\\")));
    QVERIFY(rt::FileExists(Path("\\代码目录")));
    // An existing folder counts as a failure with an error text, so a caller who only wants the
    // folder to be there has to test for it first.
    QVERIFY(!rt::MakeDirectory(Path("\\代码目录\\")));  // there already
    QVERIFY(!rt::LastFileError().empty());
    // One folder, not its parents.
    QVERIFY(!rt::MakeDirectory(Path("\\甲\\乙\\")));
    QVERIFY(!QFileInfo::exists(QString::fromStdString(Disk("/甲"))));
    testsupport::WriteFile(Disk("/代码目录/1.Q-Code"), "x");
    QVERIFY(rt::FileExists(Path("\\代码目录\\1.Q-Code")));
    QVERIFY(!rt::FileExists(Path("\\代码目录\\2.Q-Code")));
    QVERIFY(!rt::FileExists(Text()));
}

// The mode is handed to the child program and also picks the file, its first content and the
// check.
void FilesTest::interruptedWriteLeavesOldOrNewFile_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("content file") << "bytes";
    QTest::newRow("index file") << "ini";
}

// A child rewrites one big file in a loop and is killed at random moments;
// each time, the file must be one whole version, never a mix or a stump.
void FilesTest::interruptedWriteLeavesOldOrNewFile() {
    QFETCH(QString, mode);
    const std::string file = Disk(mode == "bytes" ? "/1.Q-Code" : "/代码数据.Q-DB");
    constexpr std::size_t kContentSize = 16 << 20;
    std::string before, after;  // an index file is these around the title
    if (mode == "bytes") {
        testsupport::WriteFile(file, std::string(kContentSize, 'A'));
    } else {
        before = rt::Utf8ToAnsi("[1]\r\n代码名称=");
        after = rt::Utf8ToAnsi("\r\n代码分类=工具\r\n[系统信息]\r\n当前编号=100000\r\n");
        for (int id = 2; id <= 100000; ++id)
            after += "[" + std::to_string(id) + rt::Utf8ToAnsi("]\r\n代码名称=标题") + std::to_string(id) +
                     rt::Utf8ToAnsi("\r\n代码分类=工具\r\n");
        testsupport::WriteFile(file, before + rt::Utf8ToAnsi("第0次") + after);
    }
    const auto isWhole = [&](const std::string& bytes) {
        if (mode == "bytes")
            return bytes.size() == kContentSize && bytes.front() >= 'A' && bytes.front() <= 'Z' &&
                   std::all_of(bytes.begin(), bytes.end(), [&](char c) { return c == bytes.front(); });
        if (bytes.size() < before.size() + after.size() || !bytes.starts_with(before) || !bytes.ends_with(after))
            return false;
        const std::string title = bytes.substr(before.size(), bytes.size() - before.size() - after.size());
        const std::string prefix = rt::Utf8ToAnsi("第"), suffix = rt::Utf8ToAnsi("次");
        return title.starts_with(prefix) && title.ends_with(suffix) &&
               title.find_first_not_of("0123456789", prefix.size()) == title.size() - suffix.size();
    };

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("kill timing seed %u", seed);
    QRandomGenerator random(seed);
    const QString writer = QStringLiteral(VARNELO_BINARY_DIR "/tests/interrupted_writer");
    int killedMidWrite = 0;
    for (int round = 0; round < 15; ++round) {
        QProcess child;
        child.start(writer, {mode, QString::fromStdString(file), QString::number(kContentSize)});
        QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
        QVERIFY(child.waitForReadyRead(20000));
        QTest::qSleep(static_cast<int>(random.bounded(1, 40)));
        const qint64 pid = child.processId();
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(isWhole(testsupport::ReadFile(file)), qPrintable(QString("round %1").arg(round)));
        // A temp file left behind shows the kill came in the middle of a write.
        const std::string name = file.substr(file.rfind('/') + 1);
        const QString temp = QString::fromStdString("." + name + "." + std::to_string(pid) + ".*.tmp");
        for (const QString& left : QDir(folder_->path()).entryList({temp}, QDir::Files | QDir::Hidden)) {
            QVERIFY(QFile::remove(folder_->path() + "/" + left));
            ++killedMidWrite;
        }
    }
    qInfo("%d of 15 kills came in the middle of a write", killedMidWrite);
    QVERIFY(killedMidWrite > 0);
}

// No widgets are used, so a QCoreApplication is enough; applicationDirPath needs at least that.
QTEST_GUILESS_MAIN(FilesTest)
#include "files_test.moc"
