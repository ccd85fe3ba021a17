// Recording why a file access failed, for LastFileError.
#pragma once

namespace rt {

// Records the reason of a failure for LastFileError.
void RecordFileError(int errnoValue);
void ClearFileError();

}  // namespace rt
