// Recording why a file access failed, for LastFileError.
#pragma once

namespace rt {

// Records the reason of a failure for LastFileError.
void RecordFileError(int errnoValue);

namespace detail {
// Whether a reason stands; read by every value read, so inline.
extern bool g_fileErrorRecorded;
void ForgetFileError();
}  // namespace detail

inline void ClearFileError() {
    if (detail::g_fileErrorRecorded) detail::ForgetFileError();
}

}  // namespace rt
