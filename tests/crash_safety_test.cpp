// Killing the program in the middle of its saves: a child saves snippets
// through the real windows until it gets SIGKILL at a random moment, then the
// data folder is checked against the child's journal. Whatever moment the kill
// hits, both index files must parse, every save that had finished must be
// there, and no content file may hold part of one save and part of another.
#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/storage.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/testing/testing.hpp"
#include "support/fixture.hpp"
#include "support/program.hpp"
#include "support/save_record.hpp"

namespace {

constexpr int kKills = 200;
// A fresh folder now and then, so that kills meet both a young library and
// one of some size.
constexpr int kRoundsPerFolder = 100;
const std::string kSnippetIndex = "代码数据.Q-DB";
const std::string kCategoryIndex = "代码分类.Q-DB";
const std::string kContentFolder = "代码目录";

constexpr int kShortestDelayMs = 2;
constexpr int kLongestDelayMs = 300;

int CountBegins(const std::string& journalPath) {
    const std::string all = testsupport::ReadFile(journalPath);
    int count = 0;
    for (std::size_t at = all.find("begin "); at != std::string::npos; at = all.find("begin ", at + 1))
        if (at == 0 || all[at - 1] == '\n') ++count;
    return count;
}

// Temp files are named ".<name>.<pid>.<random>.tmp".
bool HasTempFileOf(const std::string& folder, qint64 pid) {
    const std::string writer = "." + std::to_string(pid) + ".";
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name.ends_with(".tmp") && name.find(writer) != std::string_view::npos) return true;
    }
    return false;
}

// When to kill a child. Most of a save's time goes to the windows and the
// question, not to its writes, so two kills in three are aimed: one into the
// save handler, once the journal announces save k, within the time a handler
// has taken so far (which follows the build's speed and the library's size);
// one into a file write, as soon as the child's temp file shows.
class KillTiming {
public:
    explicit KillTiming(QRandomGenerator& random) : random_(random) {}

    // Waits for the moment; says what it was, for the report of a failing round.
    std::string wait(const std::string& journalPath, const std::string& folder, qint64 pid) {
        const int mode = static_cast<int>(random_.bounded(3));
        if (mode == 0) {
            // Log-uniform: kills in the first save, at the folder's first
            // writes, as often as in a long run.
            const double spread = std::log(double(kLongestDelayMs) / kShortestDelayMs);
            const int delay = static_cast<int>(kShortestDelayMs * std::exp(spread * random_.generateDouble()));
            QTest::qSleep(delay);
            return std::to_string(delay) + " ms after start-up";
        }
        const int save = static_cast<int>(random_.bounded(1, 4));
        waitUntil([&] { return CountBegins(journalPath) >= save; });
        std::string moment = "save " + std::to_string(save) + " began";
        int window = handlerMicroseconds();
        if (mode == 2) {
            const bool content = random_.bounded(2) == 0;
            const std::string where = content ? folder + "/" + kContentFolder : folder;
            waitUntil([&] { return HasTempFileOf(where, pid); });
            moment = std::string(content ? "a content" : "an index") + " temp file showed, from save " +
                     std::to_string(save) + " on";
            window = kTempFileWindowUs;
        }
        const int delay = static_cast<int>(random_.bounded(window));
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        return std::to_string(delay) + " us after " + moment;
    }

    void learn(const std::vector<std::int64_t>& handlerMicroseconds) {
        durations_.insert(durations_.end(), handlerMicroseconds.begin(), handlerMicroseconds.end());
    }

private:
    static constexpr int kTempFileWindowUs = 2000;

    // A child that never gets there (a save with a failure, say) is killed
    // all the same, and its check tells why.
    template <typename Condition>
    static void waitUntil(Condition reached) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!reached() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

    // A little over the median, so that a kill may also miss the writes.
    int handlerMicroseconds() {
        if (durations_.size() < 5) return 60000;
        std::nth_element(durations_.begin(), durations_.begin() + durations_.size() / 2, durations_.end());
        return static_cast<int>(std::clamp<std::int64_t>(durations_[durations_.size() / 2] * 5 / 4, 2000, 1000000));
    }

    QRandomGenerator& random_;
    std::vector<std::int64_t> durations_;
};

// What the program's line-oriented INI file may hold after any kill: whole
// lines ended by CR LF, each a section header, a key=value line or empty, no
// section twice. Empty when it is so, else what is wrong; the section names
// in file order go to *sections.
std::string StrictIniProblem(const std::string& bytes, std::vector<std::string>* sections) {
    if (!bytes.empty() && !bytes.ends_with("\r\n")) return "the file does not end with CR LF (a half line?)";
    std::set<std::string> seen;
    std::size_t start = 0;
    for (int number = 1; start < bytes.size(); ++number) {
        const std::size_t end = bytes.find("\r\n", start);
        const std::string line = bytes.substr(start, end - start);
        start = end + 2;
        const std::string where = "line " + std::to_string(number) + " \"" + line + "\": ";
        if (line.find_first_of("\r\n") != std::string::npos) return where + "a bare CR or LF";
        if (line.empty()) continue;
        if (line.front() == '[') {
            if (line.back() != ']') return where + "a broken section header";
            if (!seen.insert(line).second) return where + "the section comes twice";
            sections->push_back(line.substr(1, line.size() - 2));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) return where + "neither a section header nor key=value";
        if (seen.empty()) return where + "a key before any section";
    }
    return {};
}

// What may be on disk for one entry: each piece of an entry is written on
// its own, so a save that was cut short may have replaced some pieces and not
// others. A missing content file is nullopt.
struct Allowed {
    std::set<std::string> titles;
    std::set<std::string> categories;
    std::set<std::optional<std::uint64_t>> contents;
};

struct SaveStart {
    std::uint64_t serial = 0;
    bool overwrite = false;
    int target = 0;
    std::string title;
    std::string category;
    std::uint64_t checksum = 0;
    std::int64_t startMicroseconds = 0;
};

struct CategoryStart {
    std::uint64_t serial = 0;
    std::string name;
};

// The journal of one child's life: what finished, and what was under way
// when the kill came.
struct Journal {
    std::vector<std::pair<SaveStart, int>> finished;  // with the id it got
    std::vector<std::pair<CategoryStart, int>> finishedCategories;
    std::optional<SaveStart> cutShort;
    std::optional<CategoryStart> cutShortCategory;
    std::vector<std::int64_t> handlerMicroseconds;  // of each finished save
    std::string problem;
};

Journal ReadJournal(const std::string& path) {
    Journal journal;
    std::string all = testsupport::ReadFile(path);
    // A line the kill cut off was never written as far as the test goes.
    all.erase(all.rfind('\n') == std::string::npos ? 0 : all.rfind('\n') + 1);
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> w = testsupport::SplitWords(line);
        if (w.size() == 8 && w[0] == "begin") {
            journal.cutShort =
                SaveStart{std::stoull(w[1]),        w[2] == "over",    std::stoi(w[3]), testsupport::Unhex(w[4]),
                          testsupport::Unhex(w[5]), std::stoull(w[6]), std::stoll(w[7])};
        } else if (w.size() == 4 && w[0] == "done" && journal.cutShort &&
                   journal.cutShort->serial == std::stoull(w[1])) {
            journal.finished.emplace_back(*journal.cutShort, std::stoi(w[2]));
            journal.handlerMicroseconds.push_back(std::stoll(w[3]) - journal.cutShort->startMicroseconds);
            journal.cutShort.reset();
        } else if (w.size() == 3 && w[0] == "cat-begin") {
            journal.cutShortCategory = CategoryStart{std::stoull(w[1]), testsupport::Unhex(w[2])};
        } else if (w.size() == 3 && w[0] == "cat-done" && journal.cutShortCategory &&
                   journal.cutShortCategory->serial == std::stoull(w[1])) {
            journal.finishedCategories.emplace_back(*journal.cutShortCategory, std::stoi(w[2]));
            journal.cutShortCategory.reset();
        } else {
            journal.problem = "a journal line out of order: " + line;
        }
    }
    return journal;
}

// Temp files left by kills in the middle of a write.
struct Strays {
    int indexFiles = 0;
    int contentFiles = 0;
    std::int64_t bytes = 0;
};

// One data folder's life over several kills: what the test knows must be on
// disk, from the journals and from what earlier checks found.
class Library {
public:
    explicit Library(const std::string& folder) : folder_(folder) {}
    const std::string& folder() const { return folder_; }

    // Takes in one child's journal; afterwards the folder must match.
    void apply(const Journal& journal) {
        for (const auto& [save, id] : journal.finished) {
            if (!save.overwrite && snippets_.count(id) != 0)
                journalProblems_ += "new snippet " + std::to_string(id) + " took the identifier of one on disk\n";
            snippets_[id] = Allowed{{save.title}, {save.category}, {save.checksum}};
        }
        for (const auto& [category, id] : journal.finishedCategories) {
            if (categories_.count(id) != 0)
                journalProblems_ += "new category " + std::to_string(id) + " took the identifier of one on disk\n";
            categories_[id] = {category.name};
        }
        cutShort_ = journal.cutShort;
        if (cutShort_ && cutShort_->overwrite) {
            // The overwrite may have got through any of its writes, or none.
            Allowed& allowed = snippets_[cutShort_->target];
            allowed.titles.insert(cutShort_->title);
            allowed.categories.insert(cutShort_->category);
            allowed.contents.insert(cutShort_->checksum);
        }
        cutShortCategory_ = journal.cutShortCategory;
    }

    // Everything wrong with the folder now, each on a line; empty when sound.
    // Afterwards the library expects the folder to stay as it was found.
    std::string check();

    const Strays& strays() const { return strays_; }

private:
    struct ContentLook {
        struct stat stamp {};
        std::uint64_t checksum = 0;
        bool whole = false;
    };
    // A content file read and hashed, or nothing when it is missing. A file
    // not replaced since the last look (same inode, size and time: each save
    // makes a new file) is not read again.
    std::optional<ContentLook> lookAtContent(const std::string& path);
    std::string checkSnippets(std::map<int, Allowed>& found);
    std::string checkCategories(std::map<int, std::set<std::string>>& found);
    std::string checkFolderNames();

    std::string folder_;
    std::map<int, Allowed> snippets_;
    std::map<int, std::set<std::string>> categories_;
    std::optional<SaveStart> cutShort_;
    std::optional<CategoryStart> cutShortCategory_;
    std::map<std::string, ContentLook> contentLooks_;
    std::string journalProblems_;
    Strays strays_;
};

std::string Library::check() {
    std::string problems = std::exchange(journalProblems_, {});
    rt::SetRunDirectoryForTesting(folder_);
    rt::MarkEventDelivery();
    for (const auto& [name, indexPath] :
         {std::pair(kSnippetIndex, app::SnippetIndexPath()), std::pair(kCategoryIndex, app::CategoryIndexPath())}) {
        std::vector<std::string> sections;
        if (const std::string problem = StrictIniProblem(testsupport::ReadFile(folder_ + "/" + name), &sections);
            !problem.empty())
            problems += name + ": " + problem + "\n";
        // The store must see the very sections that are on disk.
        std::vector<std::string> listed;
        for (const rt::Text& section : rt::ListIniSections(indexPath)) listed.push_back(section.bytes());
        if (!rt::LastFileError().empty()) problems += name + " cannot be read: " + rt::LastFileError().bytes() + "\n";
        if (listed != sections) problems += name + ": the INI store lists other sections than the file holds\n";
    }
    std::map<int, Allowed> foundSnippets;
    std::map<int, std::set<std::string>> foundCategories;
    problems += checkSnippets(foundSnippets);
    problems += checkCategories(foundCategories);
    problems += checkFolderNames();
    rt::SetRunDirectoryForTesting("");
    snippets_ = std::move(foundSnippets);
    categories_ = std::move(foundCategories);
    return problems;
}

std::optional<Library::ContentLook> Library::lookAtContent(const std::string& path) {
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) return std::nullopt;
    const auto seen = contentLooks_.find(path);
    if (seen != contentLooks_.end()) {
        const struct stat& then = seen->second.stamp;
        if (then.st_ino == now.st_ino && then.st_size == now.st_size && then.st_mtim.tv_sec == now.st_mtim.tv_sec &&
            then.st_mtim.tv_nsec == now.st_mtim.tv_nsec)
            return seen->second;
    }
    const std::string bytes = testsupport::ReadFile(path);
    ContentLook look{now, testsupport::Fnv1a64(bytes), testsupport::WholeSaveSerial(bytes).has_value()};
    contentLooks_[path] = look;
    return look;
}

std::string Library::checkSnippets(std::map<int, Allowed>& found) {
    std::string problems;
    const auto say = [&](int id, const std::string& what) {
        problems += "snippet " + std::to_string(id) + ": " + what + "\n";
    };
    std::set<int> listed;
    app::ForEachEntry(app::SnippetIndexPath(), [&](const rt::Text& section) { listed.insert(rt::ToInteger(section)); });

    for (const auto& [id, allowed] : snippets_)
        if (listed.count(id) == 0) say(id, "lost from the index");
    for (const int id : listed) {
        const rt::Text section = rt::ToText(id);
        const std::string title = rt::ReadIniValue(app::SnippetIndexPath(), section, app::kSnippetTitleKey).bytes();
        const std::string category =
            rt::ReadIniValue(app::SnippetIndexPath(), section, app::kSnippetCategoryKey).bytes();
        const std::string contentPath = folder_ + "/" + kContentFolder + "/" + std::to_string(id) + ".Q-Code";
        const std::optional<ContentLook> look = lookAtContent(contentPath);
        if (look && !look->whole) say(id, "the content file is not one whole save");
        const std::optional<std::uint64_t> content = look ? std::optional(look->checksum) : std::nullopt;
        found[id] = Allowed{{title}, {category}, {content}};

        const auto known = snippets_.find(id);
        if (known == snippets_.end()) {
            // Only the new snippet being saved at the kill may have appeared
            // unannounced, and only with the pieces it had got to.
            const SaveStart* save = cutShort_ && !cutShort_->overwrite ? &*cutShort_ : nullptr;
            if (!save || title != save->title) {
                say(id, "in the index, but no save made it");
            } else {
                if (!category.empty() && category != save->category) say(id, "the category of no save");
                if (content && *content != save->checksum) say(id, "content of another save");
            }
            cutShort_.reset();  // one new snippet at most
            continue;
        }
        if (known->second.titles.count(title) == 0) say(id, "the title of no save: " + title);
        if (known->second.categories.count(category) == 0) say(id, "the category of no save: " + category);
        if (known->second.contents.count(content) == 0)
            say(id, content ? "content that is not the last finished save" : "the content file is lost");
    }

    // A content file with no entry would be one the title list can never reach.
    QDir contents(QString::fromStdString(folder_ + "/" + kContentFolder));
    for (const QString& name : contents.entryList(QDir::Files)) {
        const std::string file = name.toStdString();
        if (file.ends_with(".Q-Code") && listed.count(std::atoi(file.c_str())) == 0)
            problems += "content file " + file + " belongs to no entry\n";
    }
    return problems;
}

std::string Library::checkCategories(std::map<int, std::set<std::string>>& found) {
    std::string problems;
    const auto say = [&](int id, const std::string& what) {
        problems += "category " + std::to_string(id) + ": " + what + "\n";
    };
    std::set<int> listed;
    app::ForEachCategory([&](const rt::Text& name, std::int32_t id) {
        listed.insert(id);
        found[id] = {name.bytes()};
    });
    for (const auto& [id, names] : categories_) {
        if (listed.count(id) == 0) {
            say(id, "lost from the index");
        } else if (names.count(*found[id].begin()) == 0) {
            say(id, "a name no save gave it: " + *found[id].begin());
        }
    }
    for (const int id : listed) {
        if (categories_.count(id) != 0) continue;
        if (!cutShortCategory_ || *found[id].begin() != cutShortCategory_->name)
            say(id, "in the index, but no save made it");
        cutShortCategory_.reset();
    }
    return problems;
}

// The folder holds the program's files and, from killed writes, temp files
// ".<name>.<pid>.<random>.tmp" that nothing may take for data (the next
// child removes those of the children killed before it); nothing else.
std::string Library::checkFolderNames() {
    std::string problems;
    strays_ = Strays();
    const auto sweep = [&](const std::string& folder, const std::regex& own, const std::regex& temp, int& strays) {
        const QDir dir(QString::fromStdString(folder));
        const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QFileInfo& entry : dir.entryInfoList(everything)) {
            const std::string name = entry.fileName().toStdString();
            if (std::regex_match(name, own)) continue;
            if (std::regex_match(name, temp)) {
                ++strays;
                strays_.bytes += entry.size();
            } else {
                problems += "unexpected file " + folder + "/" + name + "\n";
            }
        }
    };
    sweep(folder_, std::regex("代码数据\\.Q-DB|代码分类\\.Q-DB|代码目录"),
          std::regex("\\.(代码数据|代码分类)\\.Q-DB\\.[0-9]+\\.[0-9a-f]{12}\\.tmp"), strays_.indexFiles);
    sweep(folder_ + "/" + kContentFolder, std::regex("[0-9]+\\.Q-Code"),
          std::regex("\\.[0-9]+\\.Q-Code\\.[0-9]+\\.[0-9a-f]{12}\\.tmp"), strays_.contentFiles);
    return problems;
}

// One child's life: started over the folder, killed at a random moment.
// Empty failure when it was still saving when the kill came.
struct KilledChild {
    std::string moment;
    std::string failure;
    double startUpSeconds = 0;
};

KilledChild StartAndKill(QRandomGenerator& random, KillTiming& timing, const std::string& folder,
                         const QString& journalPath, std::uint64_t firstSerial) {
    KilledChild run;
    const QString errors = journalPath + ".stderr";
    QProcess process;
    process.setStandardErrorFile(errors);
    const auto started = std::chrono::steady_clock::now();
    process.start(QStringLiteral(VARNELO_BINARY_DIR "/tests/save_loop_child"),
                  {QString::fromStdString(folder), journalPath, QString::number(random.generate()),
                   QString::number(firstSerial)});
    if (!process.waitForStarted(10000) || !process.waitForReadyRead(60000)) {
        run.failure = "the child never got ready: " + process.errorString().toStdString();
        return run;
    }
    run.startUpSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.moment = timing.wait(journalPath.toStdString(), folder, process.processId());
    // A child that died before the kill, by a sanitizer's abort say, would
    // look just like a killed one afterwards.
    const bool endedByItself = process.waitForFinished(0);
    process.kill();
    if (!process.waitForFinished(10000)) {
        run.failure = "the killed child did not end";
    } else if (endedByItself || process.exitStatus() != QProcess::CrashExit) {
        run.failure = "the child ended by itself: " + testsupport::ReadFile(errors.toStdString());
    } else if (const std::string said = testsupport::ReadFile(errors.toStdString());
               said.find("Sanitizer") != std::string::npos || said.find("runtime error") != std::string::npos) {
        run.failure = "the child reported: " + said;
    }
    return run;
}

struct Tally {
    int finishedSaves = 0;
    int finishedCategories = 0;
    int cutShortSaves = 0;  // kills between a save's begin and its end
    int cutShortCategories = 0;
    int killsInIndexWrites = 0;  // kills that left a temp file
    int killsInContentWrites = 0;
    Strays mostStrays;  // in one folder
    double startUpSeconds = 0;
    double checkSeconds = 0;

    void add(const Journal& journal) {
        finishedSaves += static_cast<int>(journal.finished.size());
        finishedCategories += static_cast<int>(journal.finishedCategories.size());
        cutShortSaves += journal.cutShort ? 1 : 0;
        cutShortCategories += journal.cutShortCategory ? 1 : 0;
    }
    void add(const Strays& before, const Strays& after) {
        killsInIndexWrites += after.indexFiles > before.indexFiles ? 1 : 0;
        killsInContentWrites += after.contentFiles > before.contentFiles ? 1 : 0;
        if (after.indexFiles + after.contentFiles > mostStrays.indexFiles + mostStrays.contentFiles) mostStrays = after;
    }
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void killedSavesLeaveASoundLibrary() {
        const QByteArray seedText = qgetenv("VARNELO_CRASH_SEED");
        const quint32 seed = seedText.isEmpty() ? QRandomGenerator::global()->generate() : seedText.toUInt();
        qInfo("seed %u (VARNELO_CRASH_SEED repeats it)", seed);
        QRandomGenerator random(seed);
        KillTiming timing(random);
        QTemporaryDir journals;
        QVERIFY(journals.isValid());

        const auto began = std::chrono::steady_clock::now();
        Tally tally;
        std::unique_ptr<testsupport::DataFolder> folder;
        std::unique_ptr<Library> library;
        for (int round = 0; round < kKills; ++round) {
            if (round % kRoundsPerFolder == 0) {
                library.reset();
                folder = std::make_unique<testsupport::DataFolder>();
                library = std::make_unique<Library>(folder->path());
            }
            const QString journalPath = journals.filePath(QString("journal-%1").arg(round));
            const std::uint64_t firstSerial = std::uint64_t(round + 1) * 1000000;
            const KilledChild run = StartAndKill(random, timing, library->folder(), journalPath, firstSerial);
            const std::string context =
                "round " + std::to_string(round) + " (seed " + std::to_string(seed) + ", killed " + run.moment + "): ";
            QVERIFY2(run.failure.empty(), qPrintable(QString::fromStdString(context + run.failure)));
            tally.startUpSeconds += run.startUpSeconds;

            const Journal journal = ReadJournal(journalPath.toStdString());
            QVERIFY2(journal.problem.empty(), qPrintable(QString::fromStdString(context + journal.problem)));
            tally.add(journal);
            timing.learn(journal.handlerMicroseconds);
            library->apply(journal);
            const Strays before = library->strays();
            const auto checking = std::chrono::steady_clock::now();
            const std::string problems = library->check();
            tally.checkSeconds += SecondsSince(checking);
            QVERIFY2(problems.empty(), qPrintable(QString::fromStdString(context + "\n" + problems)));
            tally.add(before, library->strays());
        }
        qInfo(
            "%d kills in %.1f s (%.1f s in start-ups, %.1f s in checks): %d saves and %d categories finished, "
            "%d saves and %d categories cut short; %d kills inside an index write, %d inside a content write; "
            "temp files left in one folder: up to %d of the indexes and %d of content files, %lld bytes",
            kKills, SecondsSince(began), tally.startUpSeconds, tally.checkSeconds, tally.finishedSaves,
            tally.finishedCategories, tally.cutShortSaves, tally.cutShortCategories, tally.killsInIndexWrites,
            tally.killsInContentWrites, tally.mostStrays.indexFiles, tally.mostStrays.contentFiles,
            static_cast<long long>(tally.mostStrays.bytes));
        // Kills that all fell outside the saves would prove nothing.
        QVERIFY(tally.cutShortSaves > 0);
        QVERIFY(tally.killsInIndexWrites + tally.killsInContentWrites > 0);
    }
};

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "crash_safety_test.moc"
