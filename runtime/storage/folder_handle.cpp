#include "runtime/storage/folder_handle.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "runtime/storage/delivery_epoch.hpp"

namespace rt {

namespace {

struct HeldFolder {
    int fd = -1;
    std::uint64_t epoch = 0;
    std::string fsFolder;
};

HeldFolder& Held() {
    static HeldFolder held;
    return held;
}

}  // namespace

int HeldFolderHandle(std::string_view fsFolder) {
    if (!InEventDelivery()) return -1;
    HeldFolder& held = Held();
    // A delivery begun inside this one (its epoch is new) may follow changes
    // made since the handle was opened.
    if (held.fd >= 0 && held.epoch == CurrentDeliveryEpoch() && held.fsFolder == fsFolder) return held.fd;
    ReleaseFolderHandle();
    held.fsFolder.assign(fsFolder);
    held.fd = ::open(held.fsFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    held.epoch = CurrentDeliveryEpoch();
    return held.fd;
}

void ReleaseFolderHandle() {
    HeldFolder& held = Held();
    if (held.fd >= 0) ::close(held.fd);
    held.fd = -1;
}

}  // namespace rt
