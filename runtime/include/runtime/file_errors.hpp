// Why a file access failed, in words the user is told.
#pragma once

#include "runtime/text.hpp"

namespace rt {

// Why the last failing call of this family (or of the INI store) failed, as
// FileErrorReason words it; the empty text when the last call succeeded.
Text LastFileError();
// The reason of a failed file access as the user is told it: short Chinese
// for the causes a user meets (a full disk, no permission, a read-only disk,
// a folder or a file in the way, a file too large, a disk error), the
// system's own text for the rest.
Text FileErrorReason(int errnoValue);

}  // namespace rt
