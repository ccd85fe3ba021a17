#include "storage.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/run_directory.hpp"

namespace app {
namespace {

const AnsiLiteral kCategoryIndexName{"\\代码分类.Q-DB"};
const AnsiLiteral kSnippetIndexName{"\\代码数据.Q-DB"};
const AnsiLiteral kContentFolderName{"\\代码目录\\"};
const AnsiLiteral kContentSuffix{".Q-Code"};

bool CouldLeaveContentFolder(const rt::Text& name) {
    // One walk by characters, by FindInText's rule: a byte of 0x80 or above
    // starts a double-byte character, so a GBK trail byte 0x5C is not taken
    // for a backslash. A content search checks the name of each of thousands
    // of files, and three FindInText calls for each made it measurably slower.
    const std::string_view bytes = name.view();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (static_cast<unsigned char>(byte) >= 0x80) {
            ++i;
        } else if (byte == '\\' || byte == '/' || (byte == '.' && i + 1 < bytes.size() && bytes[i + 1] == '.')) {
            return true;
        }
    }
    return false;
}

// A file's path, joined again whenever the run directory answers otherwise
// than at the last access: every access still asks for the run directory,
// but a listing of 100,000 entries does not build 200,000 equal paths.
class RunDirectoryPath {
public:
    explicit RunDirectoryPath(const AnsiLiteral& relative) : relative_(relative) {}

    const rt::Text& Get() {
        const rt::Text& runDirectory = rt::GetRunDirectory();
        if (joined_ && runDirectory == runDirectory_) return path_;
        return Join(runDirectory);
    }

private:
    // Apart, so the usual answer costs no more than the comparison.
    [[gnu::noinline]] const rt::Text& Join(const rt::Text& runDirectory) {
        runDirectory_ = runDirectory;
        path_ = runDirectory + relative_;
        joined_ = true;
        return path_;
    }

    const AnsiLiteral& relative_;
    bool joined_ = false;
    rt::Text runDirectory_;
    rt::Text path_;
};

}  // namespace

const rt::Text& CategoryIndexPath() {
    static RunDirectoryPath path(kCategoryIndexName);
    return path.Get();
}

const rt::Text& SnippetIndexPath() {
    static RunDirectoryPath path(kSnippetIndexName);
    return path.Get();
}

const rt::Text& ContentFolderPath() {
    static RunDirectoryPath path(kContentFolderName);
    return path.Get();
}

rt::Text ContentFilePath(const rt::Text& idText) {
    if (CouldLeaveContentFolder(idText)) return {};
    const rt::Text& folder = ContentFolderPath();
    const rt::Text& suffix = kContentSuffix;
    std::string path;
    path.reserve(folder.size() + idText.size() + suffix.size());
    path.append(folder.view()).append(idText.view()).append(suffix.view());
    return rt::Text(std::move(path));
}

bool IsListed(const rt::Text& indexPath, const rt::Text& section) {
    const rt::TextArray sections = rt::ListIniSections(indexPath);
    return std::find(sections.begin(), sections.end(), section) != sections.end();
}

void ForEachCategory(const std::function<void(const rt::Text& name, std::int32_t id)>& visit) {
    ForEachCategorySection([&](const rt::Text& name, std::int32_t id, const rt::Text&) { visit(name, id); });
}

void ForEachCategorySection(
    const std::function<void(const rt::Text& name, std::int32_t id, const rt::Text& section)>& visit) {
    ForEachEntry(CategoryIndexPath(), [&](const rt::Text& section) {
        const rt::Text name = rt::ReadIniValue(CategoryIndexPath(), section, kCategoryNameKey);
        visit(name, rt::ToInteger(section), section);
    });
}

std::int32_t NextIdentifier(std::int32_t counter) {
    const double sum = static_cast<double>(counter) + 1.0;
    const auto wide = static_cast<std::int64_t>(std::trunc(sum));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

std::int32_t NewIdentifier(const rt::Text& indexPath, const rt::Text& nameKey, bool isSnippet) {
    const rt::Text counter = rt::ReadIniValue(indexPath, kSystemInfoSection, kCounterKey);
    std::int32_t id = NextIdentifier(rt::ToInteger(counter));

    const rt::TextArray listed = rt::ListIniSections(indexPath);
    // The next identifier is almost always free, and one pass over the names
    // tells so; a set of them is built only once a candidate is taken.
    std::unordered_set<std::string_view> taken;
    const auto isListed = [&](const rt::Text& name) {
        if (taken.empty()) {
            if (std::find(listed.begin(), listed.end(), name) == listed.end()) return false;
            for (const rt::Text& each : listed) taken.insert(each.view());
        }
        return taken.count(name.view()) != 0;
    };
    const auto inUse = [&](std::int32_t candidate) {
        const rt::Text name = rt::ToText(candidate);
        if (isListed(name)) return true;
        // A second look beside the listing: a section shows by its keys too.
        if (!rt::ReadIniValue(indexPath, name, nameKey).empty()) return true;
        if (!isSnippet) return false;
        if (!rt::ReadIniValue(indexPath, name, kSnippetCategoryKey).empty()) return true;
        return rt::FileExists(ContentFilePath(name));
    };
    // Each section or stray content file blocks one candidate at most, so the
    // walk ends by itself. The bound is the whole identifier range, not one
    // drawn from the listing: stray content files block candidates too.
    for (std::uint64_t step = 0; step <= UINT32_MAX && inUse(id); ++step) id = NextIdentifier(id);
    return id;
}

rt::Text ReadContentFile(const rt::Text& idText) { return rt::ToText(rt::ReadFileBytes(ContentFilePath(idText))); }

}  // namespace app
