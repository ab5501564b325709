#include "data/restore_marker.h"

#include <sys/stat.h>

#include "data/errors.h"

namespace velmora::data {

bool restorePending(const std::string& directory) {
    struct stat st;
    const std::string marker = directory + "/" + RestoreMarkerName;
    // lstat: a link or anything else of that name counts, and nothing is opened or followed.
    return ::lstat(marker.c_str(), &st) == 0;
}

int32_t refuseWhileRestorePending(const std::string& directory) {
    if (!restorePending(directory))
        return NoError;
    setError(RestoreNotFinishedErr);
    return RestoreNotFinishedErr;
}

}  // namespace velmora::data
