#pragma once
// The mapping last chosen for a file of the same header line, kept in the settings file, so
// that the next export of the same spreadsheet or program is mapped the way the user left it.

#include <optional>
#include <string>
#include <vector>

#include "exchange/import_mapping.h"

namespace velmora::exchange {

// Nothing when no mapping is kept for this header line (or what is kept no longer reads).
std::optional<std::vector<ImportTarget>> rememberedMapping(const std::vector<std::string>& header);
void rememberMapping(const std::vector<std::string>& header,
                     const std::vector<ImportTarget>& mapping);

}  // namespace velmora::exchange
