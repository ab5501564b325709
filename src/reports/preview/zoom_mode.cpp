/*
 * Translates a zoom mode to and from the forms it takes in the window: a menu item number, a
 * status text, a factor and an entry of the pop-up menu. One table is indexed by the mode's value;
 * the other holds the pop-up's order with its separator, and both the menu text and the reading of
 * a selection use it, so the two stay in step.
 */
#include "reports/preview/zoom_mode.h"

#include <cstddef>

#include "reports/preview/preview_controls.h"

namespace velmora::reports::preview {

namespace {

struct ZoomModeFacts {
    const char* zoneText;
    const char* popupText;
    double factor;  // 0: not fixed
};

// Rows stand in the order of ZoomMode, since factsOf() indexes by the enumerator's value; a mode
// added or moved there needs its row here.
constexpr std::array<ZoomModeFacts, 7> kFacts = {{
    {"No Zoom", "No Zoom", 0.0},
    {"Zoom (Page Width)", "Page Width", 0.0},
    {"Zoom (50%)", "50%", 0.5},
    {"Zoom (75%)", "75%", 0.75},
    {"Zoom (100%)", "100%", 1.0},
    {"Zoom (200%)", "200%", 2.0},
    {"Zoom (300%)", "300%", 3.0},
}};

const ZoomModeFacts& factsOf(ZoomMode mode) {
    return kFacts[static_cast<std::size_t>(mode)];
}

// The pop-up menu's entries in order; a separator stands after No Zoom.  Entry numbers count
// separators, as the menu reports its choice.
constexpr std::array<std::optional<ZoomMode>, 8> kPopupEntries = {
    ZoomMode::NoZoom,    std::nullopt,         ZoomMode::PageWidth,  ZoomMode::Percent50,
    ZoomMode::Percent75, ZoomMode::Percent100, ZoomMode::Percent200, ZoomMode::Percent300,
};

}  // namespace

int zoomMenuNumber(ZoomMode mode) {
    return kFirstZoomItem + static_cast<int>(mode);
}

std::optional<ZoomMode> zoomModeOfMenuNumber(int number) {
    // Item 12 gives index 2, Percent50. The range is checked before the cast, which would turn a
    // negative index into a huge one.
    const int index = number - kFirstZoomItem;
    if (index < 0 || index >= static_cast<int>(kZoomModes.size())) {
        return std::nullopt;
    }
    return kZoomModes[static_cast<std::size_t>(index)];
}

std::optional<double> fixedZoomFactor(ZoomMode mode) {
    const double factor = factsOf(mode).factor;
    if (factor == 0.0) {
        return std::nullopt;
    }
    return factor;
}

double pageWidthFactor(double windowWidth, double pageImageWidth) {
    // A page that could not be measured has no width; show it at its own size then.
    return pageImageWidth > 0.0 ? windowWidth / pageImageWidth : 1.0;
}

std::string zoomZoneText(ZoomMode mode) {
    return factsOf(mode).zoneText;
}

std::string zoomPopupMenu(ZoomMode current) {
    std::string menu;
    for (const std::optional<ZoomMode>& entry : kPopupEntries) {
        if (!menu.empty()) {
            menu += '|';
        }
        if (!entry) {
            menu += '-';
            continue;
        }
        menu += *entry == current ? '+' : '-';
        menu += factsOf(*entry).popupText;
    }
    return menu;
}

std::optional<ZoomMode> zoomModeOfPopupSelection(int selection) {
    if (selection < 1 || selection > static_cast<int>(kPopupEntries.size())) {
        return std::nullopt;
    }
    // Selection 3 is index 2, Page Width; selection 2 is the separator, whose empty entry comes
    // back as no choice.
    return kPopupEntries[static_cast<std::size_t>(selection - 1)];
}

}  // namespace velmora::reports::preview
