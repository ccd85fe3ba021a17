// Child process for the crash-safety test: the program started up in-process
// over a data folder, saving snippets through its own windows until it is
// killed.
//   save_loop_child <data folder> <journal file> <seed> <first serial>
// Mostly new snippets, some overwrites of a listed title, now and then a new
// category. Around each save it appends to the journal, with write() and
// fsync() before going on:
//   begin <serial> new|over <target id> <title> <category> <checksum> <time>
//   done <serial> <id> <time>
//   cat-begin <serial> <name>
//   cat-done <serial> <id>
// (texts as hex of their GBK bytes; times in microseconds of the monotonic
// clock, which the test shares). "done" means the handler returned.
// Prints "ready" once MainWindow is open; ends by itself only on a fault.
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "app/ids.hpp"
#include "app/storage.hpp"
#include "runtime/code_edit.hpp"
#include "runtime/components.hpp"
#include "runtime/ini.hpp"
#include "runtime/lists.hpp"
#include "support/program.hpp"
#include "support/save_record.hpp"

using namespace app;
using testsupport::BoxAnswers;
using testsupport::Gbk;
using testsupport::Hex;
using testsupport::Program;

namespace {

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "save_loop_child: %s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(3);
}

class Journal {
public:
    explicit Journal(const char* path) : fd_(::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {
        if (fd_ < 0) Fail("cannot open the journal");
    }
    void add(const std::string& line) const {
        const std::string whole = line + "\n";
        if (::write(fd_, whole.data(), whole.size()) != static_cast<ssize_t>(whole.size()) || ::fsync(fd_) != 0)
            Fail("cannot write the journal");
    }

private:
    int fd_;
};

std::string Now() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

// Clicks a button whose routine asks the question, answering it.
void ClickAndAnswer(rt::ComponentRef button, const QString& answer, const char* question) {
    BoxAnswers answers({answer});
    testsupport::Click(button);
    if (answers.texts() != QStringList{QString::fromUtf8(question)})
        Fail("unexpected boxes: " + answers.texts().join(" | ").toStdString());
}

class SaveLoop {
public:
    SaveLoop(const char* journal, unsigned seed, std::uint64_t firstSerial)
        : journal_(journal), random_(seed), serial_(firstSerial), gbkWord_(Gbk(kWord)) {}

    void step() {
        const int roll = pick(0, 99);
        if (roll < 8) {
            addCategory();
        } else {
            saveSnippet(roll < 30);
        }
        ++serial_;
    }

private:
    static constexpr const char* kWord = "代码片段";

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Mostly small texts, some large ones, so that kills also land in the
    // middle of a long write.
    std::size_t pickLength() {
        const int roll = pick(0, 99);
        if (roll < 60) return static_cast<std::size_t>(pick(0, 4000));
        if (roll < 85) return static_cast<std::size_t>(pick(4000, 100000));
        return static_cast<std::size_t>(pick(100000, 1000000));
    }

    void addCategory() {
        if (!Program::window(kCategoryWindow)) testsupport::Click(main_window::kManageButton);
        if (!Program::window(kCategoryWindow)) Fail("CategoryWindow did not open");
        const std::string name = Gbk("分类") + std::to_string(serial_);
        rt::WriteComponentProperty(category_window::kNameBox, rt::kCaption, rt::Text(name));
        journal_.add("cat-begin " + std::to_string(serial_) + " " + Hex(name));
        ClickAndAnswer(category_window::kSaveButton, "是", "提示: 您是要 [新增分类](按是) 还是 [修改分类](按否) ?");
        const std::vector<std::string> names = testsupport::ListTexts(category_window::kCategoryList);
        const std::vector<int> ids = testsupport::ListItemData(category_window::kCategoryList);
        int id = -1;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) id = ids[i];
        if (id < 0) Fail("the new category is not listed");
        journal_.add("cat-done " + std::to_string(serial_) + " " + std::to_string(id));
        if (pick(0, 3) == 0) Program::window(kCategoryWindow)->close();
    }

    void saveSnippet(bool overwrite) {
        int target = 0;
        if (overwrite) {
            // The list shows new titles only after a refresh: the category
            // selector's click gives one.
            testsupport::Click(main_window::kCategoryLabel);
            const std::vector<int> listed = testsupport::ListItemData(main_window::kTitleList);
            if (listed.empty()) {
                overwrite = false;
            } else {
                const int row = pick(0, static_cast<int>(listed.size()) - 1);
                testsupport::SelectRow(main_window::kTitleList, row);
                if (rt::ReadComponentProperty(main_window::kTitleList, rt::kListSelection).ToInt() != row)
                    Fail("the title list did not take the click");
                target = listed[static_cast<std::size_t>(row)];
            }
        }
        // A reopened window lists the categories added since.
        if (QWidget* open = Program::window(kSnippetWindow); open && pick(0, 7) == 0) open->close();
        testsupport::Click(main_window::kAddButton);
        if (!Program::window(kSnippetWindow)) Fail("SnippetWindow did not open");

        const std::string title = Gbk("第") + std::to_string(serial_) + Gbk("次保存");
        rt::WriteComponentProperty(snippet_window::kTitleBox, rt::kCaption, rt::Text(title));
        const int categories = qobject_cast<QComboBox*>(Program::widget(snippet_window::kCategoryCombo))->count();
        const int chosen = categories == 0 ? 0 : pick(0, categories - 1);
        rt::WriteComponentProperty(snippet_window::kCategoryCombo, rt::kComboSelection, chosen);
        const std::string category = rt::ComboBoxGetItemText(snippet_window::kCategoryCombo, chosen).bytes();

        const testsupport::SaveText text = testsupport::MakeSaveText(serial_, pickLength(), kWord, gbkWord_);
        rt::CodeEditClearAll(main_window::kCodeViewer);
        rt::CodeEditAddText(main_window::kCodeViewer, rt::Text(text.utf8), -1);

        journal_.add("begin " + std::to_string(serial_) + (overwrite ? " over " : " new ") + std::to_string(target) +
                     " " + Hex(title) + " " + Hex(category) + " " + std::to_string(text.checksum) + " " + Now());
        ClickAndAnswer(snippet_window::kSaveButton, overwrite ? "否" : "是",
                       "提示: 您是要 [新增代码](按是) 还是 [修改代码](按否) ?");
        int id = target;
        if (!overwrite) id = rt::ToInteger(rt::ReadIniValue(SnippetIndexPath(), kSystemInfoSection, kCounterKey));
        journal_.add("done " + std::to_string(serial_) + " " + std::to_string(id) + " " + Now());
    }

    Journal journal_;
    std::mt19937 random_;
    std::uint64_t serial_;
    std::string gbkWord_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    QApplication application(argc, argv);
    Program program{std::string(argv[1])};
    SaveLoop loop(argv[2], static_cast<unsigned>(std::stoul(argv[3])), std::stoull(argv[4]));
    std::puts("ready");
    std::fflush(stdout);
    // A child whose parent never kills it stops by itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) loop.step();
    Fail("never killed");
}
