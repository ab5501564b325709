#pragma once
// Exit statuses of velmora-data, so that scripts can tell a refused request from a store that
// failed.

namespace velmora::tool {

enum ExitStatus : int {
    ExitOk = 0,
    ExitFailed = 1,   // the store reported an error, or a check found damage
    ExitRefused = 2,  // the request itself is wrong; nothing was written
};

}  // namespace velmora::tool
