#include "app/entry.hpp"

namespace app {

int ProgramEntry() { return 0; }

}  // namespace app
