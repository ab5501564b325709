#pragma once
// The windows of the roster browses: browsestandad, the entire roster, from which models are
// added, changed and deleted through the model form; Browseroster and PickInsCat, the models
// of a chosen railroad, category, scale or maker.

#include <memory>

#include "runtime/procedure.h"

namespace velmora::browse {

std::unique_ptr<runtime::Procedure> makebrowsestandad();
// The models of the railroad, category or scale chosen on each tab, or every model with a
// maker; each tab prints its list.
// `openingTab` (1 to 4) is the tab it opens on.
std::unique_ptr<runtime::Procedure> makeBrowseroster(int openingTab = 1);
// The models of the chosen category with their current value, for the insurance listing.
std::unique_ptr<runtime::Procedure> makePickInsCat();
// The models that have the words typed in its search box (Edit > Find...).
std::unique_ptr<runtime::Procedure> makeFindModels();

}  // namespace velmora::browse
