// Two copies of the program saving into one data folder at the same moment:
// neither loses the other's entries, no identifier is taken twice, and a
// question left open in one copy does not hold up the other.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/storage.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/storage/ini.hpp"
#include "runtime/testing/testing.hpp"

using namespace app;

namespace {

// One copy, as a child process (tests/helpers/concurrent_saver.cpp).
class Copy {
public:
    Copy(const QString& folder, const QString& name, int count, bool askSlowly = false) {
        QStringList arguments = {folder, name, QString::number(count)};
        if (askSlowly) arguments << "ask-slowly";
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(VARNELO_BINARY_DIR "/tests/concurrent_saver"), arguments);
    }
    ~Copy() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Waits for the line; false when it does not come in time.
    bool says(const char* line, int milliseconds = 30000) {
        QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) {
            if (process_.canReadLine()) {
                if (process_.readLine().trimmed() == line) return true;
                continue;
            }
            if (!process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) break;
        }
        return false;
    }
    // Sent at once, not when the test next waits on this child.
    void tell() {
        process_.write("go\n");
        process_.waitForBytesWritten(5000);
    }
    bool endsWell() { return process_.waitForFinished(30000) && process_.exitCode() == 0; }

private:
    QProcess process_;
};

struct Library {
    std::map<std::string, std::string> snippets;  // title -> content
    std::set<std::string> categories;
    int snippetEntries = 0;
    int categoryEntries = 0;
    int snippetCounter = 0;
    int categoryCounter = 0;
};

// The folder as the runtime reads it now.
Library ReadLibrary(const QString& folder) {
    rt::SetRunDirectoryForTesting(folder.toStdString());
    rt::ForgetAllCachedIniFiles();
    Library library;
    ForEachEntry(SnippetIndexPath(), [&](const rt::Text& section) {
        ++library.snippetEntries;
        library.snippets[rt::ReadIniValue(SnippetIndexPath(), section, kSnippetTitleKey).bytes()] =
            ReadContentFile(section).bytes();
    });
    ForEachCategory([&](const rt::Text& name, std::int32_t) {
        ++library.categoryEntries;
        library.categories.insert(name.bytes());
    });
    library.snippetCounter = rt::ToInteger(rt::ReadIniValue(SnippetIndexPath(), kSystemInfoSection, kCounterKey));
    library.categoryCounter = rt::ToInteger(rt::ReadIniValue(CategoryIndexPath(), kSystemInfoSection, kCounterKey));
    rt::SetRunDirectoryForTesting("");
    return library;
}

// What copies of these names and counts must have left together.
void ExpectEverySave(const Library& library, const std::map<std::string, int>& copies) {
    int snippets = 0, categories = 0;
    for (const auto& [name, count] : copies) {
        for (int i = 1; i <= count; ++i) {
            const std::string title = name + "-" + std::to_string(i);
            const auto found = library.snippets.find(title);
            QVERIFY2(found != library.snippets.end(), ("lost snippet " + title).c_str());
            QCOMPARE(found->second, title + " text");
            if (i % 3 == 0) QVERIFY2(library.categories.count(name + "-c" + std::to_string(i)), "lost category");
        }
        snippets += count;
        categories += count / 3;
    }
    // One entry per save, and the counters at the last identifiers taken.
    QCOMPARE(library.snippetEntries, snippets);
    QCOMPARE(library.snippetCounter, snippets);
    QCOMPARE(library.categoryEntries, categories);
    QCOMPARE(library.categoryCounter, categories);
}

}  // namespace

class TwoCopiesTest : public QObject {
    Q_OBJECT

private slots:
    void savingAtOnceLosesNothing() {
        for (int round = 0; round < 2; ++round) {
            QTemporaryDir folder;
            const std::map<std::string, int> copies = {{"a", 40}, {"b", 40}};
            std::vector<std::unique_ptr<Copy>> running;
            for (const auto& [name, count] : copies)
                running.push_back(std::make_unique<Copy>(folder.path(), QString::fromStdString(name), count));
            for (auto& copy : running) QVERIFY(copy->says("ready"));
            for (auto& copy : running) copy->tell();
            for (auto& copy : running) QVERIFY(copy->says("done", 120000));
            for (auto& copy : running) QVERIFY(copy->endsWell());
            ExpectEverySave(ReadLibrary(folder.path()), copies);
            if (QTest::currentTestFailed()) {
                qInfo("in round %d", round);
                return;
            }
        }
    }

    void anOpenQuestionHoldsNoOneUp() {
        QTemporaryDir folder;
        Copy asking(folder.path(), "a", 1, true);
        Copy other(folder.path(), "b", 6);
        QVERIFY(asking.says("ready"));
        QVERIFY(other.says("ready"));
        asking.tell();
        QVERIFY(asking.says("asking"));
        // While the first copy's question waits, the other saves in full.
        other.tell();
        QVERIFY(other.says("done"));
        asking.tell();
        QVERIFY(asking.says("done"));
        QVERIFY(asking.endsWell() && other.endsWell());
        ExpectEverySave(ReadLibrary(folder.path()), {{"a", 1}, {"b", 6}});
    }
};

QTEST_GUILESS_MAIN(TwoCopiesTest)
#include "two_copies_test.moc"
