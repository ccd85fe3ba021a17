// How the whole-file writes treat what they find in the data folder: temp
// files nobody can take in advance, leftovers of killed runs, pipes and
// devices that are never opened, and files that may be written in a folder
// that may not.
#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "runtime/codepage.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/run_directory.hpp"
#include "runtime/storage/delivery_scope.hpp"
#include "runtime/storage/ini.hpp"
#include "runtime/testing/testing.hpp"
#include "support/fixture.hpp"

using rt::Text;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

Text T(const std::string& utf8) { return rt::Ansi(utf8); }

// File-system events of one file or folder, as inotify reports them.
class Watch {
public:
    Watch(const std::string& path, std::uint32_t mask) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ok_ = fd_ >= 0 && ::inotify_add_watch(fd_, path.c_str(), mask) >= 0;
    }
    ~Watch() { ::close(fd_); }
    bool ok() const { return ok_; }
    // The names (empty for the watched file itself) of the events so far.
    std::vector<std::string> names() const {
        std::vector<std::string> seen;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                seen.emplace_back(event->len ? event->name : "");
                at += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

private:
    int fd_;
    bool ok_ = false;
};

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.insert(name.toStdString());
    return names;
}

mode_t TypeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A process id that no process has any more.
pid_t DeadProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

class SafeWritesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    std::string root_;  // UTF-8, the run directory

    std::string Disk(const std::string& relative) const { return root_ + "/" + relative; }
    Text Index() const { return rt::GetRunDirectory() + T("\\代码数据.Q-DB"); }
    Text Content(const std::string& name) const { return rt::GetRunDirectory() + T("\\代码目录\\" + name); }

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        root_ = folder_->path().toStdString();
        QVERIFY(QDir().mkpath(QString::fromStdString(Disk("代码目录"))));
        QVERIFY(QDir().mkpath(QString::fromStdString(Disk("elsewhere"))));
        rt::SetRunDirectoryForTesting(root_);
        rt::ForgetAllCachedIniFiles();
    }
    void cleanup() {
        rt::SetRunDirectoryForTesting("");
        folder_.reset();
    }

    void tempFilesAreNewAndUnguessable_data();
    void tempFilesAreNewAndUnguessable();
    void leftoversOfKilledRunsAreRemoved();
    void pipesAndDevicesAreNeverOpened_data();
    void pipesAndDevicesAreNeverOpened();
    void writesInPlaceWhereOnlyTheFileIsWritable_data();
    void writesInPlaceWhereOnlyTheFileIsWritable();
};

void SafeWritesTest::tempFilesAreNewAndUnguessable_data() {
    QTest::addColumn<QString>("standing");
    QTest::newRow("nothing") << "";
    QTest::newRow("a named pipe") << "pipe";
    QTest::newRow("a hard link to a file elsewhere") << "hard link";
    QTest::newRow("a symbolic link to a file elsewhere") << "symbolic link";
    QTest::newRow("a folder") << "folder";
}

// Something stands at each name a temp file had when the name was the
// writer's pid alone. The writes go on beside it and leave it as it was.
void SafeWritesTest::tempFilesAreNewAndUnguessable() {
    QFETCH(QString, standing);
    const std::string pid = std::to_string(::getpid());
    const std::string outside = Disk("elsewhere/outside.txt");
    WriteFile(outside, "outside");
    QCOMPARE(::chmod(outside.c_str(), 0640), 0);
    std::vector<int> readers;  // a pipe's reader, so the old writer would not hang
    const std::vector<std::string> oldNames = {Disk(".代码数据.Q-DB." + pid + ".tmp"),
                                               Disk("代码目录/.1.Q-Code." + pid + ".tmp")};
    for (const std::string& name : oldNames) {
        if (standing == "pipe") {
            QCOMPARE(::mkfifo(name.c_str(), 0666), 0);
            readers.push_back(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        }
        if (standing == "hard link") QCOMPARE(::link(outside.c_str(), name.c_str()), 0);
        if (standing == "symbolic link") QCOMPARE(::symlink(outside.c_str(), name.c_str()), 0);
        if (standing == "folder") QVERIFY(QDir().mkpath(QString::fromStdString(name)));
    }
    const std::set<std::string> rootBefore = Names(root_), contentBefore = Names(Disk("代码目录"));
    const Watch rootWatch(root_, IN_CREATE), contentWatch(Disk("代码目录"), IN_CREATE);
    QVERIFY(rootWatch.ok() && contentWatch.ok());

    for (const char* text : {"first", "second"}) {
        QVERIFY2(rt::WriteFileBytes(Content("1.Q-Code"), rt::ByteBlock(text)), rt::LastFileError().bytes().c_str());
        QVERIFY2(rt::WriteIniValue(Index(), T("1"), T("代码名称"), Text(std::string_view(text))),
                 rt::LastFileError().bytes().c_str());
    }
    for (int fd : readers) ::close(fd);
    QCOMPARE(ReadFile(Disk("代码目录/1.Q-Code")), std::string("second"));
    QCOMPARE(ReadFile(Disk("代码数据.Q-DB")), rt::Utf8ToAnsi("[1]\r\n代码名称=second\r\n"));

    // Each write made a temp file of its own, named by this process and a
    // random part, and left none.
    std::vector<std::string> made = rootWatch.names();
    const std::vector<std::string> madeForContent = contentWatch.names();
    made.insert(made.end(), madeForContent.begin(), madeForContent.end());
    const std::regex shape("\\.(代码数据\\.Q-DB|1\\.Q-Code)\\." + pid + "\\.[0-9a-f]{12}\\.tmp");
    QCOMPARE(made.size(), std::size_t{4});
    for (const std::string& name : made) QVERIFY2(std::regex_match(name, shape), name.c_str());
    QCOMPARE(std::set<std::string>(made.begin(), made.end()).size(), made.size());
    std::set<std::string> rootAfter = rootBefore, contentAfter = contentBefore;
    rootAfter.insert("代码数据.Q-DB");
    contentAfter.insert("1.Q-Code");
    QCOMPARE(Names(root_), rootAfter);
    QCOMPARE(Names(Disk("代码目录")), contentAfter);

    // What stood there is untouched.
    QCOMPARE(ReadFile(outside), std::string("outside"));
    struct stat info {};
    QCOMPARE(::stat(outside.c_str(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0640u);
    const mode_t expected = standing == "pipe"            ? S_IFIFO
                            : standing == "hard link"     ? S_IFREG
                            : standing == "symbolic link" ? S_IFLNK
                                                          : S_IFDIR;
    if (!standing.isEmpty())
        for (const std::string& name : oldNames) QCOMPARE(TypeOf(name), expected);
}

// Temp files of a run that was killed are removed before the first write in
// their folder; those of a copy still running, and everything else, stay.
void SafeWritesTest::leftoversOfKilledRunsAreRemoved() {
    QProcess running;
    running.start("sleep", {"30"});
    QVERIFY(running.waitForStarted(5000));
    const std::string dead = std::to_string(DeadProcessId());
    const std::string alive = std::to_string(running.processId());
    struct Folder {
        std::string path;
        std::string target;
        std::function<bool()> write;
    };
    const std::vector<Folder> folders = {
        {root_, "代码数据.Q-DB", [&] { return rt::WriteIniValue(Index(), T("1"), T("代码名称"), T("一")); }},
        {Disk("代码目录"), "1.Q-Code", [&] { return rt::WriteFileBytes(Content("1.Q-Code"), rt::ByteBlock("x")); }},
    };
    for (const Folder& folder : folders) {
        const std::string stem = folder.path + "/." + folder.target + ".";
        const std::vector<std::string> removed = {stem + dead + ".0123456789ab.tmp",
                                                  stem + dead + ".tmp"};  // as earlier versions named them
        const std::vector<std::string> kept = {stem + alive + ".0123456789ab.tmp", folder.path + "/.notes.tmp",
                                               folder.path + "/." + dead + ".tmp", stem + dead + ".txt"};
        for (const std::string& name : removed) WriteFile(name, "left");
        for (const std::string& name : kept) WriteFile(name, "kept");
        const std::string pipe = stem + dead + ".fedcba987654.tmp";  // only regular files are taken
        QCOMPARE(::mkfifo(pipe.c_str(), 0666), 0);

        QVERIFY(folder.write());
        for (const std::string& name : removed) QVERIFY2(TypeOf(name) == 0, name.c_str());
        for (const std::string& name : kept) QCOMPARE(ReadFile(name), std::string("kept"));
        QCOMPARE(TypeOf(pipe), mode_t{S_IFIFO});
    }
    running.kill();
    running.waitForFinished(5000);
}

void SafeWritesTest::pipesAndDevicesAreNeverOpened_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a named pipe") << "pipe";
    QTest::newRow("a link to a named pipe") << "link";
    QTest::newRow("a device") << "device";
}

// The content file and the index file are each a pipe or a device: reads
// give nothing, writes into the index fail, and neither is ever opened.
void SafeWritesTest::pipesAndDevicesAreNeverOpened() {
    QFETCH(QString, kind);
    std::vector<std::string> nodes;
    for (const std::string& relative : {std::string("代码目录/1.Q-Code"), std::string("代码数据.Q-DB")}) {
        const std::string path = Disk(relative);
        if (kind == "device") {
            // The null device: opening it would do no harm, but shows.
            if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
                QSKIP(qPrintable(QString("mknod: ") + std::strerror(errno)));
            nodes.push_back(path);
        } else if (kind == "link") {
            const std::string pipe = Disk("elsewhere/" + std::to_string(nodes.size()));
            QCOMPARE(::mkfifo(pipe.c_str(), 0666), 0);
            QCOMPARE(::symlink(pipe.c_str(), path.c_str()), 0);
            nodes.push_back(pipe);
        } else {
            QCOMPARE(::mkfifo(path.c_str(), 0666), 0);
            nodes.push_back(path);
        }
    }
    std::vector<std::unique_ptr<Watch>> watches;
    for (const std::string& node : nodes) {
        watches.push_back(std::make_unique<Watch>(node, IN_OPEN));
        QVERIFY(watches.back()->ok());
    }

    QCOMPARE(rt::ReadFileBytes(Content("1.Q-Code")), rt::ByteBlock());
    QVERIFY(!rt::LastFileError().empty());
    {
        // A handler's reads look the name up in the folder's handle.
        const rt::EventDeliveryScope delivery;
        QCOMPARE(rt::ReadFileBytes(Content("1.Q-Code")), rt::ByteBlock());
        QVERIFY(!rt::LastFileError().empty());
    }
    QVERIFY(rt::ListIniSections(Index()).empty());
    QCOMPARE(rt::ReadIniValue(Index(), T("1"), T("代码名称")), Text());
    QVERIFY(!rt::WriteIniValue(Index(), T("1"), T("代码名称"), T("一")));
    QVERIFY(!rt::WriteIniValue(Index(), T("1")));

    for (const auto& watch : watches) QCOMPARE(watch->names(), std::vector<std::string>{});
    for (const std::string& node : nodes) QCOMPARE(TypeOf(node), mode_t(kind == "device" ? S_IFCHR : S_IFIFO));
}

void SafeWritesTest::writesInPlaceWhereOnlyTheFileIsWritable_data() {
    QTest::addColumn<QString>("mode");  // of write_once
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before");  // UTF-8; null: no such file
    QTest::addColumn<int>("permissions");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("an index file anyone may write")
        << "ini"
        << "代码数据.Q-DB" << QByteArray("[1]\r\n代码名称=一\r\n") << 0666 << "written"
        << QByteArray("[1]\r\n代码名称=一\r\n代码分类=工具\r\n");
    QTest::newRow("a content file anyone may write, made shorter")
        << "bytes"
        << "代码目录/1.Q-Code" << QByteArray("a longer old text") << 0666 << "written" << QByteArray("新的");
    QTest::newRow("a read-only file") << "bytes"
                                      << "代码目录/1.Q-Code" << QByteArray("kept") << 0444 << "failed: 没有权限"
                                      << QByteArray("kept");
    QTest::newRow("a file that is not there")
        << "bytes"
        << "代码目录/1.Q-Code" << QByteArray() << 0 << "failed: 没有权限" << QByteArray();
    // One page of a tmpfs with no page left (34 bytes of GBK besides the
    // long title): the new line, near the start, needs a second page.
    const QByteArray page = "[1]\r\n代码名称=一\r\n[2]\r\n代码名称=" + QByteArray(4096 - 34, 'p') + "\r\n";
    QTest::newRow("an index file on a full disk")
        << "ini"
        << "disk/代码数据.Q-DB" << page << 0666 << "failed: 磁盘空间不足" << page;
}

// The data folder belongs to another user and may not be written; the write
// is made by a process of an unprivileged user (as root, through setpriv;
// otherwise the folder is simply closed to its owner).
void SafeWritesTest::writesInPlaceWhereOnlyTheFileIsWritable() {
    QFETCH(QString, mode);
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(int, permissions);
    QFETCH(QString, outcome);
    QFETCH(QByteArray, after);
    const bool root = ::geteuid() == 0;
    const std::string path = Disk(file.toStdString());
    const std::string folder = path.substr(0, path.rfind('/'));
    if (file.startsWith("disk/")) {
        if (!root) QSKIP("a full disk needs a tmpfs mount, which needs root");
        // In a mount namespace of this thread's own (the child inherits it),
        // so nothing stays mounted whatever becomes of the test.
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
        if (!ownNamespace || ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k,mode=0755") != 0)
            QSKIP(qPrintable(QString("tmpfs mount: ") + std::strerror(errno)));
    }
    const auto unmount = qScopeGuard([&] {
        if (file.startsWith("disk/")) ::umount2(folder.c_str(), MNT_DETACH);
    });
    if (!before.isNull()) {
        WriteFile(path, rt::Utf8ToAnsi(before.toStdString()));
        QCOMPARE(::chmod(path.c_str(), static_cast<mode_t>(permissions)), 0);
    }
    if (file.startsWith("disk/")) {
        const int filler = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(1024, 'f');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
    }
    const ino_t inode = InodeOf(path);
    const std::set<std::string> names = Names(folder);
    // Searchable by the other user, writable by nobody but root.
    for (const std::string& open : {root_, folder}) QCOMPARE(::chmod(open.c_str(), root ? 0755 : 0555), 0);
    const auto reopen = qScopeGuard([&] {
        for (const std::string& open : {root_, folder}) ::chmod(open.c_str(), 0755);
    });

    QStringList arguments = {mode, QString::fromStdString(path)};
    arguments += mode == "ini" ? QStringList{"1", "代码分类", "工具"} : QStringList{"新的"};
    // A copy beside the data, so the other user need not reach the build tree.
    QString program = QString::fromStdString(Disk("elsewhere/write_once"));
    QVERIFY(QFile::copy(QStringLiteral(VARNELO_BINARY_DIR "/tests/write_once"), program));
    if (root) {
        arguments.prepend(program);
        arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--"} + arguments;
        program = "setpriv";
    }
    QProcess child;
    child.start(program, arguments);
    QVERIFY2(child.waitForFinished(20000), qPrintable(child.errorString()));
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), outcome);
    QCOMPARE(child.exitCode(), 0);

    QCOMPARE(QByteArray::fromStdString(rt::AnsiToUtf8(ReadFile(path))), after);
    QCOMPARE(Names(folder), names);  // no temp file left, nothing made
    if (!before.isNull()) QCOMPARE(InodeOf(path), inode);
}

QTEST_GUILESS_MAIN(SafeWritesTest)
#include "safe_writes_test.moc"
