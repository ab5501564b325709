#pragma once
// The seven ways the preview can show its pages: No Zoom is the thumbnail view, the other six
// show one page enlarged by a factor.  Each mode has its check item in the "&Zoom" menu (items
// 10 to 16, in this order) and its text in the third zone of the status bar.

#include <array>
#include <optional>
#include <string>

namespace velmora::reports::preview {

enum class ZoomMode { NoZoom, PageWidth, Percent50, Percent75, Percent100, Percent200, Percent300 };

inline constexpr std::array<ZoomMode, 7> kZoomModes = {
    ZoomMode::NoZoom,     ZoomMode::PageWidth,  ZoomMode::Percent50,  ZoomMode::Percent75,
    ZoomMode::Percent100, ZoomMode::Percent200, ZoomMode::Percent300,
};

// The menu number of the mode's check item: 10 for No Zoom up to 16 for 300%.
int zoomMenuNumber(ZoomMode mode);
// The mode whose check item has this number; none outside 10..16.
std::optional<ZoomMode> zoomModeOfMenuNumber(int number);

// The fixed factor of a mode: 0.5, 0.75, 1, 2, 3; none for No Zoom and Page Width, whose
// factor is not fixed (Page Width follows the window's width).
std::optional<double> fixedZoomFactor(ZoomMode mode);

// Page Width: the window's width divided by the page image's width, both in the same units.
double pageWidthFactor(double windowWidth, double pageImageWidth);

// The status bar's third zone: "No Zoom", "Zoom (Page Width)", "Zoom (50%)", ...
std::string zoomZoneText(ZoomMode mode);

// The zoom button's pop-up menu, entries separated by "|": each entry starts with "-", the
// current mode's with "+" (its check mark); a lone "-" is a separator.
//     "-No Zoom|-|+Page Width|-50%|-75%|-100%|-200%|-300%"
std::string zoomPopupMenu(ZoomMode current);
// The mode chosen as entry `selection` of that menu (1-based, separators counted); none when
// the menu was dismissed (0) or the entry is a separator or out of range.
std::optional<ZoomMode> zoomModeOfPopupSelection(int selection);

}  // namespace velmora::reports::preview
