#pragma once
// The window "Collection Overview" as designed (dialog units): the whole collection's figures
// at the top, a sheet of one tab per grouping, over every tab the table of groups and a sheet of
// the two charts, and the buttons below.

#include "ui/window_design.h"

namespace velmora::reports {

const ui::WindowDesign& overviewWindowDesign();

// The names of the controls the window's code binds.
namespace overview {
inline constexpr char kGroupingSheet[] = "groupingSheet";
inline constexpr char kTable[] = "groupTable";
inline constexpr char kChartSheet[] = "chartSheet";
inline constexpr char kValueChart[] = "valueChart";
inline constexpr char kCostValueChart[] = "costValueChart";
inline constexpr char kHint[] = "hint";
inline constexpr char kPrintButton[] = "printButton";
inline constexpr char kSaveChartButton[] = "saveChartButton";
inline constexpr char kHelpButton[] = "helpButton";
inline constexpr char kCloseButton[] = "closeButton";
// The figures of the whole collection: "totalModels", "totalCost", "totalValue", "totalGain",
// "totalGainPercent".
inline constexpr const char* kTotals[] = {"totalModels", "totalCost", "totalValue", "totalGain",
                                          "totalGainPercent"};
}  // namespace overview

}  // namespace velmora::reports
