#pragma once
// Printing page images: each one on a sheet of its own, drawn from the sheet's top-left
// corner at the printer's resolution.  The print runs on a printer of its own set up as
// `setup` is, which is left as it was whatever happens.

#include "reports/page_image_list.h"

class QPrinter;

namespace velmora::reports {

// False when the printer cannot be started or a page image cannot be read.
bool printPageImages(const PageImageList& pages, const QPrinter& setup);

}  // namespace velmora::reports
