#pragma once
// Printing a report's pages: each one on a sheet of its own, drawn as it is printed, from the
// sheet's top-left corner at the printer's resolution.  The print runs on a printer of its own
// set up as `setup` is, which is left as it was whatever happens.

#include "reports/report_pages.h"

class QPrinter;

namespace velmora::reports {

// False when the printer cannot be started or a page cannot be drawn.
bool printPages(ReportPages& pages, const QPrinter& setup);

}  // namespace velmora::reports
