// The runtime's own view of the program's start and end.
#pragma once

namespace rt {

// Forgets the end routine and that it ran. For the tests' seam.
void ForgetEndRoutine();

}  // namespace rt
