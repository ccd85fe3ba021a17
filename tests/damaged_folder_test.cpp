// The program started over data folders that an older program, hand edits
// and copies across machines have damaged. In each, it lists, searches in
// every mode, shows, saves and deletes through its real windows, without a
// crash or a hang; the list shows what can be read, every entry readable
// before is still there afterwards, and a save that could not be written
// says so.
#include <QAbstractItemView>
#include <QDir>
#include <QTest>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/ids.hpp"
#include "app/storage.hpp"
#include "runtime/codepage.hpp"
#include "runtime/components.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/lists.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/storage/ini.hpp"
#include "runtime/ui/qt_text.hpp"
#include "support/fixture.hpp"
#include "support/no_write_access.hpp"
#include "support/program.hpp"

using namespace app;
using testsupport::BoxAnswers;
using testsupport::DataFolder;
using testsupport::Gbk;
using testsupport::Program;

namespace {

const std::string kSnippetIndex = "代码数据.Q-DB";
const std::string kCategoryIndex = "代码分类.Q-DB";

// ---- Laying out a library -------------------------------------------------

std::string EntryLines(const std::string& section, const std::string& title, const std::string& category) {
    return "[" + section + "]\r\n" + Gbk("代码名称=") + title + "\r\n" + Gbk("代码分类=") + category + "\r\n";
}

std::string Counter(int value) { return Gbk("[系统信息]\r\n当前编号=") + std::to_string(value) + "\r\n"; }

// One category, "A", under which most entries are filed, so that the
// category selector's first step turns the search filter on.
void WriteCategories(const DataFolder& folder) {
    folder.write(kCategoryIndex, Gbk("[1]\r\n分类名称=A\r\n[系统信息]\r\n当前编号=1\r\n"));
}

// Three sound entries, each with its content.
std::string SoundEntries(const DataFolder& folder) {
    folder.writeContent("1", "int a = 1;\r\n");
    folder.writeContent("2", "<b>alpha</b>");
    folder.writeContent("3", Gbk("// 代码 a"));
    return EntryLines("1", "first a", "A") + Counter(3) + EntryLines("2", "second", "A") +
           EntryLines("3", "third", "B");
}

// Bytes with enough line ends, brackets and equals signs among them to make
// sections and keys of random names and values.
std::string RandomBytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        const unsigned pick = random() % 100;
        byte = pick < 8 ? '\n' : pick < 13 ? '[' : pick < 18 ? ']' : pick < 23 ? '=' : static_cast<char>(random());
    }
    return bytes;
}

// Where the program looks for the content file of a section of any name:
// its GBK converted to the file system's UTF-8.
std::string DiskPathOfContent(const DataFolder& folder, const std::string& section) {
    return folder.file("代码目录/" + rt::AnsiToUtf8(section) + ".Q-Code");
}

// ---- Faults that even root cannot write through ---------------------------

// A tmpfs of a few pages mounted over the data folder and filled to its last
// byte, so every write fails as on a full disk. The mount lives in a mount
// namespace of this thread's own (all the program's file access runs on it),
// so nothing is left mounted elsewhere whatever becomes of the test.
class FullFileSystem {
public:
    ~FullFileSystem() {
        if (!folder_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
    }

    // The reason it cannot be had, or the empty string once mounted.
    std::string Mount(const std::string& folder) {
        static const std::string entered = EnterOwnMountNamespace();
        if (!entered.empty()) return entered;
        if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
            return std::string("mount tmpfs: ") + std::strerror(errno);
        folder_ = folder;
        return {};
    }

    // Writes a filler file until the file system refuses another byte.
    void Fill() const {
        const int fd = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
        const std::string block(4096, 'f');
        for (std::size_t size : {block.size(), std::size_t{1}})
            while (::write(fd, block.data(), size) > 0) {
            }
        ::close(fd);
    }

private:
    static std::string EnterOwnMountNamespace() {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        // Mounts made here must not travel back to the namespace we came from.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("make / private: ") + std::strerror(errno);
        return {};
    }

    std::string folder_;
};

// What a row leaves in place until its folder is removed.
struct RowFaults {
    std::unique_ptr<FullFileSystem> fullDisk;
    std::unique_ptr<testsupport::WithoutWriteAccess> noWriteAccess;
};

// ---- The damages ------------------------------------------------------------

// Lays out the damaged folder; gives the reason when the damage cannot be
// made here (the row is then skipped).
using LayDamage = std::string (*)(const DataFolder&, RowFaults&);

std::string RandomIndex(const DataFolder& folder, RowFaults&) {
    std::mt19937 random(20240601);
    folder.write(kSnippetIndex, EntryLines("1", "kept", "A") + RandomBytes(random, 64 * 1024));
    folder.write(kCategoryIndex, Gbk("[1]\r\n分类名称=A\r\n") + RandomBytes(random, 16 * 1024));
    folder.writeContent("1", "kept a");
    return {};
}

std::string NulBytesInLines(const DataFolder& folder, RowFaults&) {
    WriteCategories(folder);
    using namespace std::string_literals;
    folder.write(kSnippetIndex, "[1]\r\n"s + Gbk("代码名称=ab") + "\0cd\r\n"s + Gbk("代码分类=A") + "\r\n" +
                                    "[2]\r\n\0\0\0\r\n"s + Gbk("代码名称=two") + "\r\n" + Gbk("代码分类=A\0B"s) +
                                    "\r\n" + "[3\0x]\r\n"s + Gbk("代码\0名称=hidden\r\n代码名称=three\r\n"s) +
                                    Gbk("[系统信息]\r\n当前编号=3\0 9\r\n"s) + "\0[4]\r\n"s + Gbk("代码名称=four\r\n"));
    folder.writeContent("1", "before\0after"s);
    folder.writeContent("2", "\0hidden"s);
    folder.writeContent("3", "a"s);
    return {};
}

std::string TwentyMegabyteIndex(const DataFolder& folder, RowFaults&) {
    WriteCategories(folder);
    std::string index;
    index.reserve(21 << 20);
    int id = 0;
    // Long titles keep the entries few enough for the test to read each one
    // twice, and still many more than one listing can name.
    const std::string pad(360, 'p');
    while (index.size() < (20u << 20)) {
        ++id;
        index += EntryLines(std::to_string(id), "title " + std::to_string(id) + " a " + pad, id % 3 ? "A" : "B");
        if (id == 1) index += Counter(0);  // lags: the save must step past every entry
    }
    folder.write(kSnippetIndex, index);
    for (int content = 1; content <= 30; ++content)
        folder.writeContent(std::to_string(content), "content a " + std::to_string(content));
    return {};
}

std::string LongSectionName(const DataFolder& folder, RowFaults&) {
    WriteCategories(folder);
    std::string name;
    while (name.size() < 100 * 1024) name += "9876543210";
    folder.write(kSnippetIndex, SoundEntries(folder) + EntryLines(name, "long name a", "A"));
    return {};
}

std::string MegabyteValues(const DataFolder& folder, RowFaults&) {
    WriteCategories(folder);
    std::string title = "a";
    while (title.size() < (1u << 20)) title += Gbk("代码");
    std::string category(1u << 20, 'c');
    folder.write(kSnippetIndex, SoundEntries(folder) + EntryLines("4", title, "A") + EntryLines("5", "five", category));
    return {};
}

std::string InvalidGbk(const DataFolder& folder, RowFaults&) {
    const std::string category =
        "\xFF\xFE"
        "A\x81";
    folder.write(kCategoryIndex, "[1]\r\n" + Gbk("分类名称=") + category + "\r\n");
    folder.write(kSnippetIndex, EntryLines("1", "\xFE\xFF\x81", category) +
                                    EntryLines("2",
                                               "a\x80\x81\x7F"
                                               "b\x81",
                                               category) +
                                    EntryLines("\xFF", "lone lead \xFF", category) +
                                    EntryLines("5\x80", "a\x81\x5C", category) +
                                    EntryLines("\x81\x5C", "\x81\x5C", category) +
                                    EntryLines("3\x81", "x\xFF\xFF\xFF", category) + Counter(3));
    folder.writeContent("1", "\x81\x7F a \xFF \x80 end\x81");
    folder.writeContent("2", "\xA1");
    testsupport::WriteFile(DiskPathOfContent(folder, "\xFF"),
                           "\xFF\xFF"
                           "a");
    return {};
}

std::string FiftyMegabyteContent(const DataFolder& folder, RowFaults&) {
    WriteCategories(folder);
    // Second in the list: shown once, neither saved over nor deleted.
    const std::string sound = SoundEntries(folder);
    const std::size_t second = sound.find("[", 1);
    folder.write(kSnippetIndex, sound.substr(0, second) + EntryLines("4", "huge", "A") + sound.substr(second));
    std::string line = Gbk("<p class=\"a\">代码 the quick brown fox 变量</p>\r\n");
    std::string chunk;
    while (chunk.size() < (64u << 10)) chunk += line;
    std::string content;
    content.reserve(50u << 20);
    while (content.size() + chunk.size() <= (50u << 20)) content += chunk;
    content.append((50u << 20) - content.size(), 'z');
    folder.writeContent("4", content);
    return {};
}

std::string ContentFolderIsAFile(const DataFolder& folder, RowFaults&) {
    WriteCategories(folder);
    folder.write(kSnippetIndex, EntryLines("1", "first a", "A") + Counter(2) + EntryLines("2", "second", "A"));
    folder.write("代码目录", "a file standing where the folder should be");
    return {};
}

// Content files that are there but give no bytes: a folder, a named pipe
// nobody writes to, a link to itself, a link to nothing.
std::string UnreadableContent(const DataFolder& folder, RowFaults&) {
    WriteCategories(folder);
    folder.write(kSnippetIndex, EntryLines("1", "a folder", "A") + Counter(6) + EntryLines("2", "a pipe", "A") +
                                    EntryLines("3", "a loop", "A") + EntryLines("4", "dangling", "A") +
                                    EntryLines("5", "sound a", "A") + EntryLines("6", "a folder too", "A"));
    folder.writeContent("5", "sound a");
    QDir().mkpath(QString::fromStdString(folder.file("代码目录/1.Q-Code")));
    QDir().mkpath(QString::fromStdString(folder.file("代码目录/6.Q-Code")));
    if (::mkfifo(folder.file("代码目录/2.Q-Code").c_str(), 0666) != 0) return "mkfifo failed";
    if (::symlink("3.Q-Code", folder.file("代码目录/3.Q-Code").c_str()) != 0) return "symlink failed";
    if (::symlink("/nonexistent/4", folder.file("代码目录/4.Q-Code").c_str()) != 0) return "symlink failed";
    return {};
}

std::string FullDisk(const DataFolder& folder, RowFaults& faults) {
    faults.fullDisk = std::make_unique<FullFileSystem>();
    const std::string reason = faults.fullDisk->Mount(folder.path());
    if (!reason.empty()) {
        faults.fullDisk.reset();
        return "needs a tmpfs mount (" + reason + ")";
    }
    WriteCategories(folder);
    folder.write(kSnippetIndex, SoundEntries(folder));
    faults.fullDisk->Fill();
    return {};
}

// A data folder, its content folder and every file in them without write
// permission (and, as root, the writes made as an unprivileged user), so no
// file of the folder can be replaced or written.
std::string ReadOnlyFolder(const DataFolder& folder, RowFaults& faults) {
    WriteCategories(folder);
    folder.write(kSnippetIndex, SoundEntries(folder));
    faults.noWriteAccess = std::make_unique<testsupport::WithoutWriteAccess>(
        std::vector<std::string>{folder.path(), folder.file("代码目录")});
    return faults.noWriteAccess->failure();
}

struct Damage {
    const char* name;
    LayDamage lay;
    // Whether the snippet index can be written at all, and which of the
    // three writing actions must show the report box.
    bool indexWritable;
    bool newSaveFails;
    bool overwriteFails;
    bool deleteFails;
};

const Damage kDamages[] = {
    {"an index of random bytes", RandomIndex, true, false, false, false},
    {"an index with NUL bytes inside lines", NulBytesInLines, true, false, false, false},
    {"a 20 MB index", TwentyMegabyteIndex, true, false, false, false},
    {"a section name of 100 KB", LongSectionName, true, false, false, false},
    {"values of 1 MB", MegabyteValues, true, false, false, false},
    {"invalid GBK in names, values and content", InvalidGbk, true, false, false, false},
    {"a content file of 50 MB", FiftyMegabyteContent, true, false, false, false},
    {"the content folder is a file", ContentFolderIsAFile, true, true, true, false},
    // The first row's content is a folder (no file can replace it), the last
    // row's too (it cannot be removed).
    {"content files that cannot be read", UnreadableContent, true, false, true, true},
    {"a data folder on a full disk", FullDisk, false, true, true, true},
    {"a data folder whose files cannot be replaced", ReadOnlyFolder, false, true, true, true},
};

// ---- Reading what the folder holds ------------------------------------------

struct Entry {
    std::string title;
    std::string category;
    std::string content;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Section names as a plain scan of the lines finds them: each line whose
// first non-blank byte is '[' and that holds a ']' later on.
std::set<std::string> ScannedSectionNames(const std::string& bytes) {
    std::set<std::string> names;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + at, end - at);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        const std::size_t close = line.rfind(']');
        if (!line.empty() && line.front() == '[' && close != std::string_view::npos && close > 0)
            names.emplace(line.substr(1, close - 1));
        at = end + 1;
    }
    return names;
}

// Every entry by its section name as the program can name it (cut at a zero
// byte), read through the runtime from the disk as it stands now.
std::map<std::string, Entry> ReadLibrary(const DataFolder& folder) {
    rt::ForgetAllCachedIniFiles();
    rt::MarkEventDelivery();
    std::set<std::string> names = ScannedSectionNames(folder.snippetIndex());
    for (const rt::Text& listed : rt::ListIniSections(SnippetIndexPath())) names.insert(listed.bytes());
    std::map<std::string, Entry> library;
    for (const std::string& name : names) {
        const rt::Text section(name);
        if (section == kSystemInfoSection) continue;
        library[section.bytes()] = Entry{rt::ReadIniValue(SnippetIndexPath(), section, kSnippetTitleKey).bytes(),
                                         rt::ReadIniValue(SnippetIndexPath(), section, kSnippetCategoryKey).bytes(),
                                         ReadContentFile(section).bytes()};
    }
    return library;
}

// What the title list must show: each listed entry's title, in file order,
// as the list box can show it (bytes that are no GBK as U+FFFD).
std::vector<std::string> ListedTitles() {
    std::vector<std::string> titles;
    for (const rt::Text& section : rt::ListIniSections(SnippetIndexPath())) {
        if (section == kSystemInfoSection) continue;
        const rt::Text title = rt::ReadIniValue(SnippetIndexPath(), section, kSnippetTitleKey);
        titles.push_back(rt::FromQString(rt::ToQString(title)).bytes());
    }
    return titles;
}

// ---- Driving the windows ------------------------------------------------------

void Click(rt::ComponentRef ref) {
    QWidget* widget = Program::widget(ref);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void TypeInto(rt::ComponentRef ref, const QString& text) {
    QWidget* widget = Program::inputWidget(ref);
    widget->setFocus();
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void SelectRow(int row) {
    auto* view = qobject_cast<QAbstractItemView*>(Program::widget(main_window::kTitleList));
    (void)testsupport::ListItemData(main_window::kTitleList);
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

// The section of the selected row. The list is unfiltered where this is
// asked, so its rows are the entries that the store lists, in order.
rt::Text SelectedSection() {
    const std::int32_t row = rt::ReadComponentProperty(main_window::kTitleList, rt::kListSelection).ToInt();
    std::int32_t at = 0;
    for (const rt::Text& section : rt::ListIniSections(SnippetIndexPath())) {
        if (section == kSystemInfoSection) continue;
        if (at++ == row) return section;
    }
    return rt::ToText(rt::ListBoxGetItemData(main_window::kTitleList, row));
}

// The viewer must show the selected entry's content, as far as it can be read.
bool ShowsSelectedContent() {
    const rt::Text content = ReadContentFile(SelectedSection());
    return testsupport::ViewerBytes(main_window::kCodeViewer) == rt::AnsiToUtf8(content.view());
}

// Whether something stands where the entry's content file should be that
// cannot be read as one; showing the entry must say so.
bool ContentStandsUnreadable(const DataFolder& folder, const rt::Text& section) {
    if (ContentFilePath(section).empty()) return false;
    struct stat info {};
    if (::stat(DiskPathOfContent(folder, section.bytes()).c_str(), &info) == 0)
        return !S_ISREG(info.st_mode) || info.st_size > 0x7FFFFFFF;
    return errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
}

// Clicks a button that asks Yes/No and gives the answer; the report box, when
// one comes, is closed. Gives the texts of every box shown.
QStringList ClickAndAnswer(rt::ComponentRef button, const QString& answer) {
    BoxAnswers answers({answer, "确定"});
    Click(button);
    return answers.texts();
}

// Whether the items of part stand in whole in the same order.
bool IsPartOf(const std::vector<int>& part, const std::vector<int>& whole) {
    auto at = whole.begin();
    for (int item : part) {
        at = std::find(at, whole.end(), item);
        if (at == whole.end()) return false;
        ++at;
    }
    return true;
}

bool Reports(const QStringList& boxes) { return boxes.size() == 2 && boxes[1].startsWith("以下内容未能保存到磁盘："); }

}  // namespace

class DamagedFolderTest : public QObject {
    Q_OBJECT

private slots:
    void everyActionKeepsWhatCouldBeRead_data() {
        QTest::addColumn<int>("damage");
        for (int i = 0; i < static_cast<int>(std::size(kDamages)); ++i) QTest::newRow(kDamages[i].name) << i;
    }

    void everyActionKeepsWhatCouldBeRead() {
        QFETCH(int, damage);
        const Damage& row = kDamages[damage];
        DataFolder folder;
        RowFaults faults;
        const std::string skip = row.lay(folder, faults);
        if (!skip.empty()) QSKIP(skip.c_str());
        const std::string indexBefore = folder.snippetIndex();

        Program program(folder);
        const std::map<std::string, Entry> before = ReadLibrary(folder);
        QVERIFY(!before.empty());
        QCOMPARE(testsupport::ListTexts(main_window::kTitleList), ListedTitles());
        const std::vector<int> listed = testsupport::ListItemData(main_window::kTitleList);
        const int rows = static_cast<int>(listed.size());
        QVERIFY(rows > 0);

        // Searching: the first category, a search text, then every mode in
        // turn and back; each step rebuilds the list from what can be read.
        Click(main_window::kCategoryLabel);
        TypeInto(main_window::kSearchBox, "a");
        for (int mode = 0; mode < 3; ++mode) {
            Click(main_window::kSearchModeLabel);
            QVERIFY(IsPartOf(testsupport::ListItemData(main_window::kTitleList), listed));
        }
        QTest::keyClick(Program::inputWidget(main_window::kSearchBox), Qt::Key_Backspace);
        QCOMPARE(testsupport::ListItemData(main_window::kTitleList), listed);

        // Showing: the first rows, the last, then the first again.
        std::vector<int> shown;
        for (int r = 0; r < std::min(rows, 8); ++r) shown.push_back(r);
        if (rows > 8) shown.push_back(rows - 1);
        shown.push_back(0);
        for (int r : shown) {
            BoxAnswers answers({"确定"});
            SelectRow(r);
            const QString where = QString("row %1").arg(r);
            QVERIFY2(ShowsSelectedContent(), qPrintable(where));
            const bool told = !answers.texts().isEmpty() && answers.texts()[0].startsWith("无法读取代码文件：");
            QVERIFY2(told == ContentStandsUnreadable(folder, SelectedSection()), qPrintable(where));
        }

        // Saving as a new snippet, then over the first row's.
        TypeInto(main_window::kCodeViewer, "+");
        Click(main_window::kAddButton);
        QVERIFY(Program::window(kSnippetWindow));
        TypeInto(snippet_window::kTitleBox, "saved here");
        const QStringList added = ClickAndAnswer(snippet_window::kSaveButton, "是");
        QCOMPARE(Reports(added), row.newSaveFails);
        QVERIFY2(added.size() == (row.newSaveFails ? 2 : 1), qPrintable(added.join(" | ")));
        const rt::Text overwritten = SelectedSection();
        const QStringList changed = ClickAndAnswer(snippet_window::kSaveButton, "否");
        QCOMPARE(Reports(changed), row.overwriteFails);
        QVERIFY2(changed.size() == (row.overwriteFails ? 2 : 1), qPrintable(changed.join(" | ")));

        // Deleting the last row; showing it may say that it cannot be read.
        {
            BoxAnswers answers({"确定"});
            SelectRow(rows - 1);
        }
        const rt::Text deleted = SelectedSection();
        const QStringList removal = ClickAndAnswer(main_window::kDeleteButton, "是");
        QCOMPARE(Reports(removal), row.deleteFails);
        QVERIFY2(removal.size() == (row.deleteFails ? 2 : 1), qPrintable(removal.join(" | ")));

        // Everything that could be read is still there, but for what the
        // test itself overwrote and deleted.
        const std::map<std::string, Entry> after = ReadLibrary(folder);
        const std::set<std::string> touched{overwritten.bytes(), deleted.bytes()};
        for (const auto& [section, entry] : before) {
            if (touched.count(section) != 0) continue;
            const auto found = after.find(section);
            QVERIFY2(found != after.end(),
                     qPrintable("lost section " + QString::fromStdString(rt::AnsiToUtf8(section))));
            QVERIFY2(found->second == entry,
                     qPrintable("changed section " + QString::fromStdString(rt::AnsiToUtf8(section))));
        }
        const bool saved = std::any_of(after.begin(), after.end(), [&](const auto& item) {
            return before.count(item.first) == 0 && item.second.title == "saved here";
        });
        QCOMPARE(saved, row.indexWritable);
        if (!row.indexWritable) QVERIFY(folder.snippetIndex() == indexBefore);
        // A deletion that found nothing to delete leaves the list as it was:
        // a search typed and taken back rebuilds it.
        TypeInto(main_window::kSearchBox, "a");
        QTest::keyClick(Program::inputWidget(main_window::kSearchBox), Qt::Key_Backspace);
        QCOMPARE(testsupport::ListTexts(main_window::kTitleList), ListedTitles());
    }
};

QTEST_MAIN(DamagedFolderTest)
#include "damaged_folder_test.moc"
