// The INI store: one parsed copy per index file, checked against the disk at
// its first use after each event delivery begins and kept up to date by the
// store's own writes, which replace the whole file atomically.
#include "runtime/ini.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/file_errors.hpp"
#include "runtime/storage/delivery_epoch.hpp"
#include "runtime/storage/file_errors.hpp"
#include "runtime/storage/file_io.hpp"
#include "runtime/storage/file_lock.hpp"
#include "runtime/storage/ini.hpp"
#include "runtime/storage/ini_document.hpp"
#include "runtime/storage/ini_encoding.hpp"
#include "runtime/storage/run_directory.hpp"

namespace rt {

namespace {

// Control characters and the blank at the start of a path or a name are
// passed over, as the Windows profile functions do.
std::string_view SkipLeadingControls(std::string_view text) {
    if (text.empty() || static_cast<unsigned char>(text.front()) > 32) return text;  // the usual case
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

// A write made to the parsed copy whose rewrite of the file is held back:
// the program's own texts, so it can be made again over a newer file.
struct HeldWrite {
    std::string section;
    std::string key;  // empty for the deletion of the section
    std::string value;
};

struct CachedIniFile {
    std::string fsPath;
    IniDocument document;
    IniFileForm form;
    FileStamp stamp;  // of the file the document was read from or written to
    bool loaded = false;
    int readError = 0;  // why a file that is there could not be read
    // The section names as the program gets them, made at the first listing
    // after each change of the document: a listing shares it, uncopied.
    std::optional<TextArray> names;
    std::vector<std::uint32_t> nameRecords;  // each listed name's section record
    std::uint64_t checkedEpoch = 0;
    std::vector<HeldWrite> held;  // in the document, not yet on disk
    std::string heldPath;         // the program's path text, for a report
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
        if (!forWrite) {
            if (CachedIniFile* file = LastFile(path)) return *file;
        }
        return LocateAfresh(path, forWrite);
    }

    // A listing reads one file over and over: the last path, already looked
    // at in this delivery and readable, needs nothing more. Null otherwise.
    CachedIniFile* LastFile(std::string_view path) const {
        if (lastEpoch_ != CurrentDeliveryEpoch() || !lastFile_->loaded || lastFile_->readError != 0 ||
            !detail::SameBytes(path, lastPath_))
            return nullptr;
        return lastFile_;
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

    // Held writes are written first: dropping them would lose them.
    void Forget(const std::string& fsPath) {
        const auto found = files_.find(fsPath);
        if (found == files_.end()) return;
        CommitFile(found->second);
        Unload(found->second);
    }

    void ForgetAll() {
        CommitAll();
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

    void Refresh(CachedIniFile& file) {
        int statError = 0;
        FileStamp now = StampOfPath(file.fsPath, &statError);
        if (file.loaded && file.readError == 0 && now == file.stamp) return;
        // Another program changed the file under writes still held back:
        // they are made again over its change and written now.
        if (!file.held.empty()) {
            if (CommitHeld(file, true)) return;
            now = StampOfPath(file.fsPath, &statError);
        }
        Load(file, now, statError);
    }

    static void Load(CachedIniFile& file, const FileStamp& now, int statError) {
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

public:
    // A write to the parsed copy. Within an event delivery the rewrite of
    // the file is held back, so that the writes of one handler reach the
    // disk as one replace; otherwise it is written at once.
    bool Write(std::string_view path, HeldWrite change) {
        CachedIniFile& file = Locate(path, true);
        if (const int error = WriteError(file)) {
            RecordFileError(error);
            return false;
        }
        bool changed = false;
        if (!Change(file, change, changed)) return false;
        ClearFileError();
        if (!changed) return true;  // nothing to delete: the file stays untouched
        if (file.held.empty()) {
            file.heldPath.assign(path);
            heldFiles_.push_back(&file);
        }
        file.held.push_back(std::move(change));
        if (InEventDelivery()) return true;
        return CommitHeld(file, false);
    }

    // Writes every file with held writes, in the order of their first write.
    void CommitAll() {
        while (!heldFiles_.empty()) CommitHeld(*heldFiles_.front(), true);
    }

    void CommitFile(CachedIniFile& file) {
        if (!file.held.empty()) CommitHeld(file, true);
    }

    std::vector<IniWriteFailure> TakeFailures() { return std::exchange(failures_, {}); }
    void DiscardFailures() { failures_.clear(); }

private:
    // Why the file must not be written: it could not be read, or it is not
    // in a form it could be written back in; rewriting it would lose what it
    // holds.
    static int WriteError(const CachedIniFile& file) {
        if (file.readError != 0) return file.readError;
        return file.form.writable ? 0 : EILSEQ;
    }

    // Plans the change on the document and makes it there. False, with the
    // reason recorded, when the file would grow too large.
    static bool Change(CachedIniFile& file, const HeldWrite& change, bool& changed) {
        const IniFileForm& form = file.form;
        std::optional<IniEdit> edit;
        if (change.key.empty())
            edit = file.document.PlanDeleteSection(InFileText(form, change.section));
        else
            edit = file.document.PlanSetValue(InFileText(form, change.section), InFileText(form, change.key),
                                              InFileText(form, change.value));
        changed = edit.has_value();
        if (!edit) return true;
        if (file.document.bytes().size() - edit->removed + edit->inserted.size() >= IniDocument::kSizeLimit) {
            RecordFileError(EFBIG);
            return false;
        }
        file.document.Apply(*edit);
        file.names.reset();
        return true;
    }

    // Writes the document with its held writes over the file, under the
    // lock, and takes the new file's stamp. When another program replaced
    // the file since it was read, its content is read again and the held
    // writes are made over it, so neither change is lost. On failure the
    // copy is dropped (the next read sees the disk) and, for a held-back
    // commit, the failure is kept for the handler's report.
    bool CommitHeld(CachedIniFile& file, bool reportLater) {
        const std::vector<HeldWrite> changes = std::exchange(file.held, {});
        std::erase(heldFiles_, &file);
        const FolderLock lock(file.fsPath);
        bool ok = lock.error() == 0;
        if (!ok) RecordFileError(lock.error());
        int statError = 0;
        const FileStamp now = ok ? StampOfPath(file.fsPath, &statError) : FileStamp();
        if (ok && now != file.stamp) {
            Load(file, now, statError);
            const int error = WriteError(file);
            if (error != 0) RecordFileError(error);
            ok = error == 0;
            for (const HeldWrite& change : changes) {
                bool changed = false;
                ok = ok && Change(file, change, changed);
            }
        }
        ok = ok && WriteDocument(file);
        if (ok) {
            ClearFileError();
            return true;
        }
        Unload(file);
        if (reportLater) failures_.push_back(IniWriteFailure{Text(file.heldPath), LastFileError()});
        return false;
    }

    static bool WriteDocument(CachedIniFile& file) {
        std::string_view pieces[] = {file.document.bytes()};
        std::string encoded;  // the whole file, when it is not ANSI bytes
        if (!EncodeIniFile(file.form.encoding, pieces, encoded)) {
            RecordFileError(EFBIG);
            return false;
        }
        FileStamp written;
        if (!WriteWholeFileAtomically(file.fsPath, pieces, &written)) return false;
        file.stamp = written;
        return true;
    }

    StringMap<CachedIniFile> files_;  // by file-system name
    StringMap<PathMemo> memo_;        // by the program's path text
    std::vector<CachedIniFile*> heldFiles_;
    std::vector<IniWriteFailure> failures_;  // of held-back commits, not yet reported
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

// The file whose folder an IniFileLock locks.
std::string LockedPathOf(std::string_view path) { return ToFileSystemPath(Text(path)); }

}  // namespace

TextArray ListIniSections(const Text& path) {
    const std::string_view filePath = SkipLeadingControls(path.view());
    TextArray names;
    if (filePath.empty()) return names;
    // A listing decides what the program does next (a deletion, whether a
    // content file may go): it shows what is on disk, held writes written
    // first, and after a failed write the file as it stayed.
    Store().CommitFile(Store().Locate(filePath, false));
    CachedIniFile& file = Store().Locate(filePath, false);
    if (file.readError != 0) {
        RecordFileError(file.readError);
        return names;
    }
    if (!file.names) {
        if (file.form.encoding != IniEncoding::Ansi) {
            file.names = AnsiSectionNames(file.document);
            file.nameRecords.clear();
        } else {
            const std::vector<std::string_view> found = file.document.SectionNames();
            file.names.emplace();
            file.names->reserve(found.size());
            for (std::string_view name : found) file.names->emplace_back(name);
            file.nameRecords = file.document.SectionRecords();
        }
    }
    ClearFileError();
    return *file.names;
}

namespace {

constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;

// A listing hands out the store's own names, and the program reads the
// values of each by that very text: its place in the listing tells its
// section without a lookup. Only while the names are the file's current
// ones, and only for a name read as it stands.
std::uint32_t ListedNameRecord(const CachedIniFile& file, const Text& section, std::string_view sectionName) {
    if (!file.names || sectionName.size() != section.size()) return kNoRecord;
    const Text* const first = file.names->data();
    const std::less<const Text*> before;  // a total order, whatever the text is part of
    if (before(&section, first) || !before(&section, first + file.nameRecords.size())) return kNoRecord;
    return file.nameRecords[static_cast<std::size_t>(&section - first)];
}

[[gnu::noinline]] const CachedIniFile& LocateToRead(std::string_view filePath) {
    return Store().Locate(filePath, false);
}

// Cut as the program gets it: in ANSI bytes.
[[gnu::noinline]] Text UnicodeFileValue(const CachedIniFile& file, std::string_view sectionName,
                                        std::string_view keyName) {
    const std::optional<std::string_view> value =
        file.document.Value(InFileText(file.form, sectionName), InFileText(file.form, keyName), std::string_view::npos);
    return value ? Text(IniDocument::CutValue(AnsiOfIniText(*value))) : Text();
}

}  // namespace

// A listing makes hundreds of thousands of these reads from the file it
// read last: that path is flattened, as its calls would cost more than
// their work.
[[gnu::flatten]] Text ReadIniValue(const Text& path, const Text& section, const Text& key) {
    const std::string_view filePath = SkipLeadingControls(path.view());
    const std::string_view sectionName = NameArgument(section);
    const std::string_view keyName = NameArgument(key);
    if (filePath.empty() || sectionName.empty() || keyName.empty()) return Text();
    const CachedIniFile* found = Store().LastFile(filePath);
    const CachedIniFile& file = found ? *found : LocateToRead(filePath);
    if (file.readError != 0) {
        RecordFileError(file.readError);
        return Text();
    }
    ClearFileError();
    if (file.form.encoding != IniEncoding::Ansi) return UnicodeFileValue(file, sectionName, keyName);
    const IniDocument& document = file.document;
    const std::uint32_t record = ListedNameRecord(file, section, sectionName);
    const std::optional<std::string_view> value =
        record != kNoRecord ? document.ValueInRecord(record, keyName) : document.Value(sectionName, keyName);
    if (!value) return Text();
    return document.HoldsZeroByte() ? Text(*value) : Text(*value, detail::HoldsNoZero{});
}

bool WriteIniValue(const Text& path, const Text& section, const Text& key, const Text& value) {
    const std::string_view filePath = SkipLeadingControls(path.view());
    const std::string_view sectionName = NameArgument(section);
    const std::string_view keyName = NameArgument(key);
    if (filePath.empty() || sectionName.empty() || keyName.empty()) {
        RecordFileError(EINVAL);
        return false;
    }
    // A line break inside a value would end its line and could forge keys or
    // sections of its own.
    std::string oneLine(value.view());
    std::replace_if(
        oneLine.begin(), oneLine.end(), [](char byte) { return byte == '\r' || byte == '\n'; }, ' ');
    return Store().Write(filePath, HeldWrite{std::string(sectionName), std::string(keyName), std::move(oneLine)});
}

bool WriteIniValue(const Text& path, const Text& section) {
    const std::string_view filePath = SkipLeadingControls(path.view());
    const std::string_view sectionName = NameArgument(section);
    if (filePath.empty() || sectionName.empty()) {
        RecordFileError(EINVAL);
        return false;
    }
    return Store().Write(filePath, HeldWrite{std::string(sectionName), {}, {}});
}

std::vector<IniWriteFailure> CommitIniWrites() {
    Store().CommitAll();
    return Store().TakeFailures();
}

IniFileLock::IniFileLock(const Text& path)
    : lock_(std::make_unique<FolderLock>(LockedPathOf(SkipLeadingControls(path.view())))) {
    // What was read before the lock was had may be out of date already.
    const std::string_view filePath = SkipLeadingControls(path.view());
    if (!filePath.empty()) Store().LocateAfresh(filePath, true);
}

// The writes that depend on what was read under the lock reach the disk
// before another copy may read (the lock itself goes after this body).
IniFileLock::~IniFileLock() { Store().CommitAll(); }

void CommitHeldIniWrites() { Store().CommitAll(); }

void DiscardIniWriteFailures() { Store().DiscardFailures(); }

void ForgetCachedIniFile(const std::string& fsPath) { Store().Forget(fsPath); }

void ForgetAllCachedIniFiles() { Store().ForgetAll(); }

}  // namespace rt
