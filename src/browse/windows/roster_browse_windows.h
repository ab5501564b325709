#pragma once
// The windows of the roster browses: browsestandad, the entire roster, from which models are
// added, changed and deleted through the model form.

#include <memory>

#include "runtime/procedure.h"

namespace velmora::browse {

std::unique_ptr<runtime::Procedure> makebrowsestandad();

}  // namespace velmora::browse
