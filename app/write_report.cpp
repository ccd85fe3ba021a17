/*
 * Gathers the failures of one save or removal as lines of text and shows them in a single box. The
 * checks run straight after the operation they judge, because the reason is taken from the
 * runtime's last file error. ShowIfFailed comes last: it first commits the held-back index writes,
 * whose failures join the same list.
 */
#include "write_report.hpp"

#include "literal.hpp"
#include "runtime/file_errors.hpp"
#include "runtime/files.hpp"
#include "runtime/ini.hpp"
#include "runtime/message_box.hpp"

namespace app {
namespace {

const AnsiLiteral kHeading{"以下内容未能保存到磁盘："};
const AnsiLiteral kReason{"原因："};
const AnsiLiteral kNewLine{"\n"};

}  // namespace

void WriteReport::CheckWrite(bool succeeded, const rt::Text& path) {
    if (!succeeded) Record("无法写入文件：", path, rt::LastFileError());
}

void WriteReport::CheckFolder(bool succeeded, const rt::Text& path) {
    if (!succeeded) Record("无法创建文件夹：", path, rt::LastFileError());
}

void WriteReport::CheckRemoval(bool succeeded, const rt::Text& path) {
    if (succeeded) return;
    // Read before the existence test, so that nothing done by that test can replace the reason.
    const rt::Text reason = rt::LastFileError();
    // A file that is already gone is no failure.
    if (rt::FileExists(path)) Record("无法删除文件：", path, reason);
}

void WriteReport::Record(const char* utf8What, const rt::Text& path, const rt::Text& reason) {
    rt::Text line = rt::Ansi(utf8What) + rt::DisplayPath(path);
    if (!reason.empty()) line += kNewLine.text() + kReason.text() + reason;
    lines_.push_back(std::move(line));
}

void WriteReport::ShowIfFailed() {
    for (const rt::IniWriteFailure& failure : rt::CommitIniWrites())
        Record("无法写入文件：", failure.path, failure.reason);
    if (lines_.empty()) return;
    rt::Text message = kHeading;
    for (const rt::Text& line : lines_) message += kNewLine.text() + line;
    rt::ShowMessageBox(message, rt::MB_OK | rt::MB_ICONWARNING);
}

}  // namespace app
