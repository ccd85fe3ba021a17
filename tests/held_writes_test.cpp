// Index writes made during one event delivery: every read sees them at once,
// the disk gets them as one replace at the latest when the handler returns,
// and earlier whenever something could depend on the disk (another file
// written, a listing, a message box, the end of a lock); a change another
// copy made meanwhile is kept, and a commit that fails is reported.
#include <sys/stat.h>
#include <unistd.h>

#include <QMessageBox>
#include <QTest>

#include <functional>
#include <string>

#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/message_box.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/storage/delivery_scope.hpp"
#include "runtime/testing/testing.hpp"
#include "support/index_folder.hpp"
#include "support/no_write_access.hpp"

using rt::Text;
using testsupport::B;
using testsupport::G;
using testsupport::T;

namespace {

const std::string kBefore = rt::Utf8ToAnsi("[1]\r\n代码名称=一\r\n[系统信息]\r\n当前编号=1\r\n");
const std::string kAfter =
    rt::Utf8ToAnsi("[1]\r\n代码名称=一\r\n[系统信息]\r\n当前编号=2\r\n[2]\r\n代码名称=二\r\n代码分类=工具\r\n");

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

class HeldWritesTest : public QObject, testsupport::IndexFolder {
    Q_OBJECT

    // A new snippet's writes, as the save makes them.
    void SaveSecond() const {
        QVERIFY(rt::WriteIniValue(IndexPath(), T("2"), T("代码名称"), T("二")));
        QVERIFY(rt::WriteIniValue(IndexPath(), T("2"), T("代码分类"), T("工具")));
        QVERIFY(rt::WriteIniValue(IndexPath(), T("系统信息"), T("当前编号"), T("2")));
    }

private slots:
    void init() {
        QVERIFY(Reset());
        Put(kBefore);
        rt::MarkEventDelivery();
    }
    void cleanup() { rt::SetModalBoxHookForTesting(nullptr); }

    void heldUntilTheHandlerReturns() {
        const ino_t before = InodeOf(DiskPath());
        {
            const rt::EventDeliveryScope delivery;
            SaveSecond();
            // Read back at once, not yet written.
            QCOMPARE(B(Read("2", "代码分类")), G("工具"));
            QCOMPARE(B(Read("系统信息", "当前编号")), G("2"));
            QCOMPARE(OnDisk(), kBefore);
            QCOMPARE(InodeOf(DiskPath()), before);
        }
        QCOMPARE(OnDisk(), kAfter);
        // Outside a delivery a write goes to the disk at once.
        QVERIFY(rt::WriteIniValue(IndexPath(), T("2")));
        QCOMPARE(OnDisk(), kBefore.substr(0, kBefore.size() - 3) + "2\r\n");
    }

    void writtenFirstWhereTheDiskCounts_data() {
        QTest::addColumn<std::function<void(const HeldWritesTest&)>>("step");
        using Step = std::function<void(const HeldWritesTest&)>;
        // Content files follow their entry on disk, as the handlers order them.
        QTest::newRow("a content file written")
            << Step([](const HeldWritesTest& t) { rt::WriteFileBytes(t.ContentPath(), rt::ByteBlock("text")); });
        QTest::newRow("a content file removed")
            << Step([](const HeldWritesTest& t) { rt::RemoveFile(t.ContentPath()); });
        QTest::newRow("a folder made") << Step(
            [](const HeldWritesTest&) { rt::MakeDirectory(rt::GetRunDirectory() + T("\\代码目录\\")); });
        // A deletion decides by the listing whether the content may go.
        QTest::newRow("the index listed") << Step([](const HeldWritesTest& t) { t.Listing(); });
        // Writes that depend on what was read under the lock.
        QTest::newRow("the end of a lock")
            << Step([](const HeldWritesTest& t) { rt::IniFileLock lock(t.IndexPath()); });
        // The user may leave the program while a box waits.
        QTest::newRow("a message box") << Step([](const HeldWritesTest& t) {
            std::string shown;
            rt::SetModalBoxHookForTesting([&](QMessageBox& box) {
                shown = t.OnDisk();
                box.done(0);
            });
            rt::ShowMessageBox(T("?"), rt::MB_OK);
            QCOMPARE(shown, kAfter);
        });
    }

    void writtenFirstWhereTheDiskCounts() {
        QFETCH(std::function<void(const HeldWritesTest&)>, step);
        const rt::EventDeliveryScope delivery;
        SaveSecond();
        QCOMPARE(OnDisk(), kBefore);
        step(*this);
        QCOMPARE(OnDisk(), kAfter);
    }

    // Another copy (or an editor) replaces the file between the writes and
    // their commit: its change stays, and the held writes are made over it.
    void keepsAChangeMadeMeanwhile() {
        {
            const rt::EventDeliveryScope delivery;
            SaveSecond();
            testsupport::WriteFile(DiskPath() + ".other", kBefore + rt::Utf8ToAnsi("[9]\r\n代码名称=九\r\n"));
            QCOMPARE(::rename((DiskPath() + ".other").c_str(), DiskPath().c_str()), 0);
        }
        QCOMPARE(OnDisk(), rt::Utf8ToAnsi("[1]\r\n代码名称=一\r\n[系统信息]\r\n当前编号=2\r\n[9]\r\n代码名称=九\r\n"
                                          "[2]\r\n代码名称=二\r\n代码分类=工具\r\n"));
        QCOMPARE(B(Read("9", "代码名称")), G("九"));
    }

    // A held-back commit that fails is handed to the report, and reads see
    // the disk as it stayed.
    void aFailedCommitIsReported() {
        const rt::EventDeliveryScope delivery;
        SaveSecond();
        {
            const testsupport::WithoutWriteAccess noAccess({Folder().toStdString()});
            if (!noAccess.failure().empty()) QSKIP(noAccess.failure().c_str());
            const std::vector<rt::IniWriteFailure> failures = rt::CommitIniWrites();
            QCOMPARE(failures.size(), std::size_t{1});
            QCOMPARE(B(failures[0].path), B(IndexPath()));
            QVERIFY(!failures[0].reason.empty());
        }
        QCOMPARE(OnDisk(), kBefore);
        QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("系统信息")}));
        QCOMPARE(B(Read("系统信息", "当前编号")), G("1"));
        QVERIFY(rt::CommitIniWrites().empty());
    }

public:
    Text ContentPath() const { return rt::GetRunDirectory() + T("\\1.Q-Code"); }
};

QTEST_MAIN(HeldWritesTest)
#include "held_writes_test.moc"
