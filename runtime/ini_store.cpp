// The INI store: one parsed copy per index file, checked against the disk at
// its first use after each event delivery begins and kept up to date by the
// store's own writes, which replace the whole file atomically.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "runtime/delivery_epoch.hpp"
#include "runtime/file_io.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/ini_cache.hpp"
#include "runtime/ini_document.hpp"
#include "runtime/ini_encoding.hpp"

namespace rt {

namespace {

// Control characters and the blank at the start of a path or a name are
// passed over, as the Windows profile functions do.
std::string_view SkipLeadingControls(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) >= 1 &&
           static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    return text;
}

// A section or key name as it is looked up and written. Blanks after it are
// dropped too: the file cannot keep them (a name in the file stands without
// the blanks around it), so a name written with them could not be read back.
std::string_view NameArgument(const Text& name) {
    std::string_view text = SkipLeadingControls(name.view());
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A name or value of the program as the file's text holds it: the bytes
// themselves for an ANSI file, converted for a Unicode one.
class InFileText {
public:
    InFileText(const IniFileForm& form, std::string_view ansi) {
        if (form.encoding == IniEncoding::Ansi) {
            view_ = ansi;
        } else {
            converted_ = IniTextOfAnsi(ansi);
            view_ = converted_;
        }
    }
    InFileText(const InFileText&) = delete;
    InFileText& operator=(const InFileText&) = delete;
    operator std::string_view() const { return view_; }

private:
    std::string converted_;
    std::string_view view_;
};

struct CachedIniFile {
    std::string fsPath;
    IniDocument document;
    IniFileForm form;
    FileStamp stamp;          // of the file the document was read from or written to
    bool loaded = false;
    int readError = 0;        // why a file that is there could not be read
    // The section names as the program gets them, made at the first listing
    // after each change of the document: a listing is copied from it.
    std::optional<TextArray> names;
    std::uint64_t checkedEpoch = 0;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <typename Value>
using StringMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

class IniStore {
public:
    // The file behind a path text. For a read, the disk is looked at once per
    // event delivery; a write always looks, since it rewrites the whole file.
    CachedIniFile& Locate(std::string_view path, bool forWrite) {
        // A listing reads one file over and over: the last path, already
        // looked at in this delivery, needs nothing more.
        if (!forWrite && lastEpoch_ == CurrentDeliveryEpoch() && lastFile_->loaded && lastFile_->readError == 0 &&
            path == lastPath_)
            return *lastFile_;
        return LocateAfresh(path, forWrite);
    }

    CachedIniFile& LocateAfresh(std::string_view path, bool forWrite) {
        const std::uint64_t epoch = CurrentDeliveryEpoch();
        CachedIniFile* file = nullptr;
        if (auto memo = memo_.find(path); memo != memo_.end() && memo->second.epoch == epoch) {
            file = memo->second.file;
        } else {
            // The mapping to a file-system name involves the run directory
            // and a code-page conversion: done once per delivery, not per call.
            std::string fsPath = ToFileSystemPath(Text(path));
            file = &files_.try_emplace(fsPath).first->second;
            file->fsPath = std::move(fsPath);
            memo_.insert_or_assign(std::string(path), PathMemo{file, epoch});
        }
        if (forWrite || !file->loaded || file->readError != 0 || file->checkedEpoch != epoch) {
            Refresh(*file);
            file->checkedEpoch = epoch;
        }
        lastPath_.assign(path);
        lastFile_ = file;
        lastEpoch_ = epoch;
        return *file;
    }

    void Forget(const std::string& fsPath) {
        const auto found = files_.find(fsPath);
        if (found != files_.end()) Unload(found->second);
    }

    void ForgetAll() {
        for (auto& [fsPath, file] : files_) Unload(file);
    }

private:
    struct PathMemo {
        CachedIniFile* file;
        std::uint64_t epoch;
    };

    static void Unload(CachedIniFile& file) {
        file.names.reset();
        file.document = IniDocument();
        file.form = IniFileForm();
        file.stamp = FileStamp();
        file.loaded = false;
    }

    static void Refresh(CachedIniFile& file) {
        int statError = 0;
        const FileStamp now = StampOfPath(file.fsPath, &statError);
        if (file.loaded && file.readError == 0 && now == file.stamp) return;
        file.loaded = true;
        file.readError = 0;
        file.stamp = now;
        file.names.reset();
        file.document = IniDocument();
        file.form = IniFileForm();
        if (!now.exists) {
            // A missing file is an empty one; a folder that cannot be
            // searched is a failure.
            if (statError != ENOENT && statError != ENOTDIR) file.readError = statError;
            return;
        }
        std::string bytes;
        if (ReadWholeFile(file.fsPath, bytes, &file.stamp, file.readError)) {
            file.form = DecodeIniFile(bytes);
            file.document = IniDocument(std::move(bytes));
        }
    }

    StringMap<CachedIniFile> files_;  // by file-system name
    StringMap<PathMemo> memo_;        // by the program's path text
    std::string lastPath_;
    CachedIniFile* lastFile_ = nullptr;
    std::uint64_t lastEpoch_ = 0;
};

IniStore g_store;

IniStore& Store() { return g_store; }

// The names of a Unicode file in the ANSI code page.
TextArray AnsiSectionNames(const IniDocument& document) {
    TextArray names;
    for (std::string_view name : document.SectionNames()) names.emplace_back(AnsiOfIniText(name));
    return names;
}

// Writes the edited document over the file and keeps the copy in step, with
// the stamp of what was written, so the next read needs no second parse.
bool Commit(CachedIniFile& file, const IniEdit& edit) {
    if (file.document.bytes().size() - edit.removed + edit.inserted.size() >= IniDocument::kSizeLimit) {
        RecordFileError(EFBIG);
        return false;
    }
    std::string_view pieces[IniDocument::kEditPieces];
    file.document.PiecesAfter(edit, pieces);
    std::string encoded;  // the whole file, when it is not ANSI bytes
    if (!EncodeIniFile(file.form.encoding, pieces, encoded)) {
        RecordFileError(EFBIG);
        return false;
    }
    FileStamp written;
    if (!WriteWholeFileAtomically(file.fsPath, pieces, &written)) return false;
    file.document.Apply(edit);
    file.names.reset();
    file.stamp = written;
    return true;
}

// The lock a write holds from its look at the disk to its rename.
std::string LockedPathOf(std::string_view path) { return ToFileSystemPath(Text(path)); }

// The file for a write, looked at afresh under the lock, or null (with the
// reason recorded) when another copy holds the lock too long, or when the
// file is there but could not be read, or is not in a form it could be
// written back in: rewriting it would lose what it holds.
CachedIniFile* FileForWrite(std::string_view path, const FolderLock& lock) {
    if (lock.error() != 0) {
        RecordFileError(lock.error());
        return nullptr;
    }
    CachedIniFile& file = Store().Locate(path, true);
    if (file.readError != 0) {
        RecordFileError(file.readError);
        return nullptr;
    }
    if (!file.form.writable) {
        RecordFileError(EILSEQ);
        return nullptr;
    }
    return &file;
}

}  // namespace

TextArray ListIniSections(const Text& path) {
    const std::string_view filePath = SkipLeadingControls(path.view());
    TextArray names;
    if (filePath.empty()) return names;
    CachedIniFile& file = Store().Locate(filePath, false);
    if (file.readError != 0) {
        RecordFileError(file.readError);
        return names;
    }
    if (!file.names) {
        if (file.form.encoding != IniEncoding::Ansi) {
            file.names = AnsiSectionNames(file.document);
        } else {
            const std::vector<std::string_view> found = file.document.SectionNames();
            file.names.emplace();
            file.names->reserve(found.size());
            for (std::string_view name : found) file.names->emplace_back(name);
        }
    }
    ClearFileError();
    return *file.names;
}

Text ReadIniValue(const Text& path, const Text& section, const Text& key) {
    const std::string_view filePath = SkipLeadingControls(path.view());
    const std::string_view sectionName = NameArgument(section);
    const std::string_view keyName = NameArgument(key);
    if (filePath.empty() || sectionName.empty() || keyName.empty()) return Text();
    const CachedIniFile& file = Store().Locate(filePath, false);
    if (file.readError != 0) {
        RecordFileError(file.readError);
        return Text();
    }
    ClearFileError();
    if (file.form.encoding == IniEncoding::Ansi) {
        const std::optional<std::string_view> value = file.document.Value(sectionName, keyName);
        return value ? Text(*value) : Text();
    }
    // Cut as the program gets it: in ANSI bytes.
    const std::optional<std::string_view> value = file.document.Value(
        InFileText(file.form, sectionName), InFileText(file.form, keyName), std::string_view::npos);
    return value ? Text(IniDocument::CutValue(AnsiOfIniText(*value))) : Text();
}

bool WriteIniValue(const Text& path, const Text& section, const Text& key, const Text& value) {
    const std::string_view filePath = SkipLeadingControls(path.view());
    const std::string_view sectionName = NameArgument(section);
    const std::string_view keyName = NameArgument(key);
    if (filePath.empty() || sectionName.empty() || keyName.empty()) {
        RecordFileError(EINVAL);
        return false;
    }
    const FolderLock lock(LockedPathOf(filePath));
    CachedIniFile* file = FileForWrite(filePath, lock);
    if (!file) return false;
    // A line break inside a value would end its line and could forge keys or
    // sections of its own.
    std::string oneLine(value.view());
    std::replace_if(oneLine.begin(), oneLine.end(), [](char byte) { return byte == '\r' || byte == '\n'; }, ' ');
    const IniFileForm& form = file->form;
    return Commit(*file, file->document.PlanSetValue(InFileText(form, sectionName), InFileText(form, keyName),
                                                     InFileText(form, oneLine)));
}

bool WriteIniValue(const Text& path, const Text& section) {
    const std::string_view filePath = SkipLeadingControls(path.view());
    const std::string_view sectionName = NameArgument(section);
    if (filePath.empty() || sectionName.empty()) {
        RecordFileError(EINVAL);
        return false;
    }
    const FolderLock lock(LockedPathOf(filePath));
    CachedIniFile* file = FileForWrite(filePath, lock);
    if (!file) return false;
    const std::optional<IniEdit> edit = file->document.PlanDeleteSection(InFileText(file->form, sectionName));
    if (!edit) {
        ClearFileError();
        return true;  // nothing to delete: the file stays untouched
    }
    return Commit(*file, *edit);
}

IniFileLock::IniFileLock(const Text& path) : lock_(LockedPathOf(SkipLeadingControls(path.view()))) {
    // What was read before the lock was had may be out of date already.
    const std::string_view filePath = SkipLeadingControls(path.view());
    if (!filePath.empty()) Store().LocateAfresh(filePath, true);
}

void ForgetCachedIniFile(const std::string& fsPath) { Store().Forget(fsPath); }

void ForgetAllCachedIniFiles() { Store().ForgetAll(); }

}  // namespace rt
