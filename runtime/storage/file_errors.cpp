// The reason of the last failing file access, and its wording.
#include "runtime/file_errors.hpp"

#include <cerrno>
#include <cstring>

#include "runtime/codepage.hpp"
#include "runtime/storage/file_errors.hpp"

namespace rt {

namespace {

Text g_lastError;

}  // namespace

Text FileErrorReason(int errnoValue) {
    const char* reason = nullptr;
    switch (errnoValue) {
    case ENOSPC:
    case EDQUOT: reason = "磁盘空间不足"; break;
    case EACCES:
    case EPERM: reason = "没有权限"; break;
    case EROFS: reason = "磁盘是只读的"; break;
    case EISDIR: reason = "此处是文件夹，不是文件"; break;
    case ENOTDIR: reason = "路径中有文件挡住了文件夹"; break;
    case EEXIST: reason = "已有同名的文件或文件夹"; break;
    case ENOENT: reason = "找不到文件或文件夹"; break;
    case EFBIG: reason = "文件太大"; break;
    case EIO: reason = "磁盘读写出错"; break;
    case EWOULDBLOCK: reason = "文件正被另一个程序使用"; break;
    default: {
        char buffer[256];
        // The GNU strerror_r returns its text, not always in the buffer.
        return Text(Utf8ToAnsi(::strerror_r(errnoValue, buffer, sizeof buffer)));
    }
    }
    return Ansi(reason);
}

void RecordFileError(int errnoValue) {
    g_lastError = FileErrorReason(errnoValue);
    detail::g_fileErrorRecorded = true;
}

namespace detail {

bool g_fileErrorRecorded = false;

void ForgetFileError() {
    g_lastError = Text();
    g_fileErrorRecorded = false;
}

}  // namespace detail

Text LastFileError() { return g_lastError; }

}  // namespace rt
