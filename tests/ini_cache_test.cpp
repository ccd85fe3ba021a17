// The INI store's parsed copies: changes made by other programs are seen from
// the next event delivery on, the store's own writes at once, and after any
// mix of writes the copy answers as a fresh parse of the file does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTest>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "runtime/codepage.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/storage/ini.hpp"
#include "support/index_folder.hpp"

using rt::Text;
using testsupport::B;
using testsupport::G;
using testsupport::T;

class IniCacheTest : public QObject, testsupport::IndexFolder {
    Q_OBJECT

private slots:
    void init() { QVERIFY(Reset()); }

    void seesOtherProgramsChangesFromNextDelivery();
    void seesAnEditThatPutsTheTimeBack();
    void seesItsOwnWritesAtOnce();
    void aListingKeptStaysAsItWas();
    void copyStaysInStepWithTheDisk_data();
    void copyStaysInStepWithTheDisk();
};

void IniCacheTest::seesOtherProgramsChangesFromNextDelivery() {
    const auto replaceByRename = [&](const std::string& bytes) {
        testsupport::WriteFile(DiskPath() + ".other", bytes);
        QCOMPARE(::rename((DiskPath() + ".other").c_str(), DiskPath().c_str()), 0);
    };
    Put(rt::Utf8ToAnsi("[1]\r\n代码名称=aaaa\r\n"));
    QCOMPARE(B(Read("1", "代码名称")), G("aaaa"));

    // Same size, new file.
    replaceByRename(rt::Utf8ToAnsi("[1]\r\n代码名称=bbbb\r\n"));
    rt::MarkEventDelivery();
    QCOMPARE(B(Read("1", "代码名称")), G("bbbb"));

    // Same size, same file, rewritten in place: only the time tells.
    struct stat before {};
    QCOMPARE(::stat(DiskPath().c_str(), &before), 0);
    Put(rt::Utf8ToAnsi("[1]\r\n代码名称=cccc\r\n"));
    const struct timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
    QCOMPARE(::utimensat(AT_FDCWD, DiskPath().c_str(), times, 0), 0);
    rt::MarkEventDelivery();
    QCOMPARE(B(Read("1", "代码名称")), G("cccc"));

    // After a write of its own, the store still notices the next change.
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("dddd")));
    replaceByRename(rt::Utf8ToAnsi("[1]\r\n代码名称=eeee\r\n[2]\r\n"));
    rt::MarkEventDelivery();
    QCOMPARE(B(Read("1", "代码名称")), G("eeee"));
    QCOMPARE(Listing(), (QList<QByteArray>{G("1"), G("2")}));

    // A write always starts from the file as it is now, so it keeps what
    // another program added even within one delivery.
    replaceByRename(rt::Utf8ToAnsi("[1]\r\n代码名称=ffff\r\n[2]\r\n[3]\r\n"));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("2"), T("代码名称"), T("二")));
    QCOMPARE(QByteArray::fromStdString(OnDisk()), G("[1]\r\n代码名称=ffff\r\n[2]\r\n代码名称=二\r\n[3]\r\n"));

    QCOMPARE(::unlink(DiskPath().c_str()), 0);
    rt::MarkEventDelivery();
    QCOMPARE(Listing(), QList<QByteArray>());
}

// An editor that rewrites the file in place, keeps its size and puts the
// modification time back: only the change time tells, and a write must not
// drop the edit.
void IniCacheTest::seesAnEditThatPutsTheTimeBack() {
    Put(rt::Utf8ToAnsi("[1]\r\n代码名称=aaaa\r\n"));
    QCOMPARE(B(Read("1", "代码名称")), G("aaaa"));
    struct stat before {};
    QCOMPARE(::stat(DiskPath().c_str(), &before), 0);
    QTest::qSleep(20);  // past the clock's grain, so the change time moves
    const int fd = ::open(DiskPath().c_str(), O_WRONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const std::string edited = rt::Utf8ToAnsi("[1]\r\n代码名称=bbbb\r\n");
    QCOMPARE(::write(fd, edited.data(), edited.size()), static_cast<ssize_t>(edited.size()));
    ::close(fd);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, DiskPath().c_str(), times, 0), 0);

    QVERIFY(rt::WriteIniValue(IndexPath(), T("2"), T("代码名称"), T("二")));
    QCOMPARE(QByteArray::fromStdString(OnDisk()), G("[1]\r\n代码名称=bbbb\r\n[2]\r\n代码名称=二\r\n"));
}

void IniCacheTest::seesItsOwnWritesAtOnce() {
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("一")));
    QCOMPARE(B(Read("1", "代码名称")), G("一"));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1")));
    QCOMPARE(Listing(), QList<QByteArray>());
    // Through the whole-file commands too.
    QVERIFY(rt::WriteFileBytes(IndexPath(), rt::ByteBlock(rt::Utf8ToAnsi("[5]\r\n代码名称=五\r\n"))));
    QCOMPARE(B(Read("5", "代码名称")), G("五"));
    QVERIFY(rt::RemoveFile(IndexPath()));
    QCOMPARE(Listing(), QList<QByteArray>());
}

// Listings share the store's names: a later write, or a change of one copy,
// must not show through another.
void IniCacheTest::aListingKeptStaysAsItWas() {
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1"), T("代码名称"), T("一")));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("2"), T("代码名称"), T("二")));
    const rt::TextArray kept = rt::ListIniSections(IndexPath());
    QVERIFY(rt::WriteIniValue(IndexPath(), T("1")));
    QVERIFY(rt::WriteIniValue(IndexPath(), T("3"), T("代码名称"), T("三")));
    QCOMPARE(kept, (rt::TextArray{T("1"), T("2")}));
    rt::TextArray changed = rt::ListIniSections(IndexPath());
    changed.set(0, T("9"));
    changed.push_back(T("4"));
    QCOMPARE(rt::ListIniSections(IndexPath()), (rt::TextArray{T("2"), T("3")}));
    QCOMPARE(changed, (rt::TextArray{T("9"), T("3"), T("4")}));
}

void IniCacheTest::copyStaysInStepWithTheDisk_data() {
    QTest::addColumn<int>("largeKeys");
    // A deleted section's records are dropped from the index only while no
    // section is large; with one, the index is rebuilt.
    QTest::newRow("small sections only") << 0;
    QTest::newRow("with a large section") << 12;
}

// The store edits its parsed copy in place after each write (a value shifted,
// lines appended, a section's records dropped, or the index rebuilt). After
// any mix of writes the file must hold what the writes say, and the copy must
// answer exactly as a fresh parse of the file does.
void IniCacheTest::copyStaysInStepWithTheDisk() {
    QFETCH(int, largeKeys);
    // What the file should hold: sections in order, each with its keys in
    // order, names compared as the store does (these have no other letters).
    using Keys = std::vector<std::pair<std::string, std::string>>;
    std::vector<std::pair<std::string, Keys>> model;
    const auto fold = [](std::string name) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    const auto sectionOf = [&](const std::string& name) {
        return std::find_if(model.begin(), model.end(), [&](const auto& entry) { return entry.first == name; });
    };
    // A large section (its keys in a table of their own), a section without
    // keys, a key line that begins with '[', and a last line without a line
    // end.
    std::string start = rt::Utf8ToAnsi("[大]\r\n");
    model.push_back({rt::Utf8ToAnsi("大"), {}});
    for (int k = 0; k < largeKeys; ++k) {
        start += "Key" + std::to_string(k) + "=v\r\n";
        model.back().second.push_back({"key" + std::to_string(k), "v"});
    }
    start += "[2]\r\n";  // no keys yet
    model.push_back({"2", {}});
    start += rt::Utf8ToAnsi("[1]\r\n[x=1\r\n代码名称=一");
    model.push_back({"1", {{"[x", "1"}, {rt::Utf8ToAnsi("代码名称"), rt::Utf8ToAnsi("一")}}});
    Put(start);

    const std::vector<std::string> sections = {rt::Utf8ToAnsi("大"), "1", "2", "3", rt::Utf8ToAnsi("系统信息")};
    std::vector<std::string> keys = {rt::Utf8ToAnsi("代码名称"), rt::Utf8ToAnsi("代码分类"), "[x", "KEY3"};
    // Without the large section, at most seven keys a section: none grows large.
    for (int k = 0; k < (largeKeys > 0 ? 14 : 3); ++k) keys.push_back("key" + std::to_string(k));
    const auto everything = [&] {
        QList<QByteArray> seen;
        for (const Text& name : rt::ListIniSections(IndexPath())) seen.append(B(name));
        for (const std::string& section : sections)
            for (const std::string& key : keys) seen.append(B(rt::ReadIniValue(IndexPath(), Text(section), Text(key))));
        return seen;
    };
    const auto expected = [&] {
        QList<QByteArray> seen;
        for (const auto& [name, entries] : model) seen.append(QByteArray::fromStdString(name));
        for (const std::string& section : sections) {
            const auto found = sectionOf(section);
            for (const std::string& key : keys) {
                QByteArray value;
                if (found != model.end())
                    for (const auto& [name, stored] : found->second)
                        if (name == fold(key)) value = QByteArray::fromStdString(stored);
                seen.append(value);
            }
        }
        return seen;
    };

    std::uint32_t random = 12345;
    const auto next = [&](std::uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 16) % below;
    };
    const auto write = [&](const std::string& section, const std::string& key, const std::string& value) {
        QVERIFY(rt::WriteIniValue(IndexPath(), Text(section), Text(key), Text(value)));
        auto found = sectionOf(section);
        if (found == model.end()) found = model.insert(model.end(), {section, {}});
        Keys& entries = found->second;
        const auto stored =
            std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == fold(key); });
        if (stored != entries.end())
            stored->second = value;
        else
            entries.push_back({fold(key), value});
    };
    const auto remove = [&](const std::string& section) {
        QVERIFY(rt::WriteIniValue(IndexPath(), Text(section)));
        if (const auto found = sectionOf(section); found != model.end()) model.erase(found);
    };
    // First a value that shifts everything after it, then a key for the
    // section without keys, placed by its header's end.
    write(rt::Utf8ToAnsi("大"), "key0", "a longer value");
    write("2", rt::Utf8ToAnsi("代码名称"), "x");
    QCOMPARE(everything(), expected());
    for (int step = 0; step < 300; ++step) {
        const std::string& section = sections[next(static_cast<std::uint32_t>(sections.size()))];
        if (next(8) == 0) {
            remove(section);
        } else {
            const std::string& key = keys[next(static_cast<std::uint32_t>(keys.size()))];
            write(section, key, std::string(next(40), static_cast<char>('a' + next(26))));
        }
        QVERIFY2(everything() == expected(), qPrintable(QString("step %1").arg(step)));
        // Now and then a fresh parse of the file, which must agree too; in
        // between, the edited copy lives on through many writes.
        if (step % 7 == 6) {
            rt::ForgetAllCachedIniFiles();
            QVERIFY2(everything() == expected(), qPrintable(QString("step %1, parsed afresh").arg(step)));
        }
    }
}

QTEST_GUILESS_MAIN(IniCacheTest)
#include "ini_cache_test.moc"
