// Collects the writes of one handler that failed, so the user learns that a
// save did not reach the disk instead of losing the text silently.
#pragma once

#include <vector>

#include "runtime/text.hpp"

namespace app {

class WriteReport {
public:
    // Records a failed write of an index value or a content file.
    void CheckWrite(bool succeeded, const rt::Text& path);
    // Records a content folder that could not be made.
    void CheckFolder(bool succeeded, const rt::Text& path);
    // Records a content file that is still there after its removal.
    void CheckRemoval(bool succeeded, const rt::Text& path);
    // Has the index writes that the runtime holds back made, then shows one
    // message box listing every failure; nothing when all went well.
    void ShowIfFailed();

private:
    void Record(const char* utf8What, const rt::Text& path, const rt::Text& reason);
    std::vector<rt::Text> lines_;
};

}  // namespace app
