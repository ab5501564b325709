#include "data/folder_guard.h"

#include "data/errors.h"
#include "data/restore_marker.h"

namespace velmora::data {

int32_t FolderGuard::admit(const std::string& directory) {
    // Present first, then the marker: a restore that starts after this waits for us to leave,
    // and one cut short before it has left its marker for us to see.
    const bool wasPresent = presence_.entered();
    if (int32_t code = presence_.enter(directory))
        return code;
    if (int32_t code = refuseWhileRestorePending(directory)) {
        // Someone must be able to finish or undo it while this store lives on.
        if (!wasPresent)
            presence_.leave();
        return code;
    }
    return NoError;
}

}  // namespace velmora::data
