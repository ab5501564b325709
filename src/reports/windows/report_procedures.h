#pragma once
// The seven reports, made known to the program by their procedure names.  A report can only
// be shown before it is printed, so the reports are known exactly while "PrintPreview" is:
// menu items and buttons that start a report are enabled by that.

namespace velmora::reports {

// Also removes the page images that an earlier version of the program, stopped mid-report,
// left behind.
void registerReportProcedures();

}  // namespace velmora::reports
