#pragma once
// The browses over ROSTER.  browsestandad lists the entire roster in railroad order and is
// where models are added: thumb stops and the step locator on the model's railroad marks.

#include "browse/browse_spec.h"

namespace velmora::browse {

// ROSTER by ROS:STANDARD (railroad, category, model, road number), unrestricted.
BrowseSpec browsestandadSpec();

}  // namespace velmora::browse
