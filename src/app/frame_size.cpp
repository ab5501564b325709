/*
 * Works out how large the frame must open from the designs of the document windows: the largest
 * extent among them, plus decoration and the frame's own bars, held to the screen.
 */
#include "app/frame_size.h"

#include <QStyle>

#include <algorithm>

#include "browse/windows/browse_designs.h"
#include "forms/windows/lookup_form_designs.h"
#include "forms/windows/model_form_design.h"
#include "reports/windows/overview_window_design.h"

namespace velmora::app {

std::vector<const ui::WindowDesign*> documentDesigns() {
    std::vector<const ui::WindowDesign*> designs = {
        &forms::UpdateroadnameDesign(), &forms::UpdaterrcatDesign(),  &forms::UpdatescalesDesign(),
        &forms::UpdateuserDesign(),     &forms::UpdaterosterDesign(),
        &reports::overviewWindowDesign(),
    };
    for (const auto& more : {browse::lookupBrowseDesigns(), browse::rosterBrowseDesigns()}) {
        designs.insert(designs.end(), more.begin(), more.end());
    }
    return designs;
}

QSize documentRoom(const ui::DialogUnits& units, const QStyle* style) {
    QSize room;
    // Width and height grow separately: extents of 200 by 100 and 150 by 180 need 200 by 180. A
    // negative place counts as 0.
    for (const ui::WindowDesign* design : documentDesigns()) {
        if (design->style != ui::WindowStyle::Document) {
            continue;
        }
        // A window designed at a place of its own (the model form) opens there.
        room = room.expandedTo(units.toPixels(QSize(std::max(0, design->x) + design->width,
                                                    std::max(0, design->y) + design->height)));
    }
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight);
    return room + QSize(2 * border, title + 2 * border);
}

// The screen bound comes last, so it wins: 800x500 designed, 900x450 room and 10x80 chrome give
// 910x530, cut to 910x520 on a 1000x520 screen.
QSize openingFrameSize(QSize designed, QSize chrome, QSize room, QSize screen) {
    return designed.expandedTo(room + chrome).boundedTo(screen);
}

}  // namespace velmora::app
