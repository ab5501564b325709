/*
 * Shows a small dialog with the product name, four lines of description and a Close button. The
 * layout is one static table; createWindow() turns it into widgets and beforeShow() centres the
 * result over the frame. Close does not destroy the window itself: it records a cancelled response
 * and posts a request for the procedure to end.
 */
#include "app/about_window.h"

#include <QPushButton>

#include "runtime/procedure_names.h"
#include "ui/fonts.h"
#include "ui/window_design.h"
#include "ui/window_placement.h"

namespace velmora::app {

using runtime::ResponseCancelled;
using ui::centreOverFrame;

namespace {

using ui::Kind;

constexpr ui::Rgb kNight = 0x1f3553;
constexpr ui::Rgb kRule = 0x7a8699;
constexpr ui::Rgb kWhite = 0xffffff;

// Makes one row of the description. `line` indexes both the control names and About::kLines, so it
// must be 0 to 3. The callers place the rows 9 units apart (73, 82, 91, 100) for a height of 8,
// which leaves one unit between them.
ui::ControlDesign descriptionLine(int line, int x, int y) {
    static const char* const names[] = {"line1", "line2", "line3", "line4"};
    return {.kind = Kind::Text,
            .name = names[line],
            .at = {x, y, 284, 8},
            .text = About::kLines[line],
            .font = {ui::kTimesNewRoman, 8}};
}

// Designed without a font of its own: the system font's units.
const ui::WindowDesign& aboutDesign() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for createWindow() and for the design checks.
    static const ui::WindowDesign design{
        .name = runtime::names::About,
        .width = 309,
        .height = 179,
        .accessibleName = "About Velmora",
        .style = ui::WindowStyle::Dialog,
        .controls =
            {
                {.kind = Kind::Panel, .name = "namePanel", .at = {1, 2, 304, 37}, .fill = kNight},
                {.kind = Kind::Text,
                 .name = "productName",
                 .at = {3, 3, 300, 32},
                 .text = "Velmora",
                 .font = {ui::kTimesNewRoman, 36, true, true},
                 .color = kWhite,
                 .align = ui::Align::Centre},
                {.kind = Kind::Box,
                 .name = "descriptionBox",
                 .at = {2, 41, 304, 134},
                 .color = kRule},
                descriptionLine(0, 10, 73),
                descriptionLine(1, 10, 82),
                descriptionLine(2, 10, 91),
                descriptionLine(3, 9, 100),
                {.kind = Kind::Button,
                 .name = "closeButton",
                 .at = {4, 148, 300, 24},
                 .text = "    Close",
                 .font = {ui::kTimesNewRoman, 20, true},
                 .icon = "DOOROUT.ICO",
                 .isDefault = true},
            },
    };
    return design;
}

}  // namespace

// Adjacent literals join, so only the commas end a line: the first entry runs on to "You can". A
// comma lost or added inside the text changes which words stand on which row.
const char* const About::kLines[4] = {
    "Velmora will help you catalog and keep track of all your model railroad equipment.   You "
    "can",
    "track your model inventory by model railroad name, category or scale.   You can also print "
    "lists of your models by",
    "railroad name, category or scale.  Velmora will also print an insurance list for a selected "
    "category",
    "and a summary for your entire model railroad collection.",
};

About::About() : Procedure(QLatin1String(runtime::names::About)) {}

QWidget* About::createWindow() {
    built_ = ui::buildWindow(aboutDesign());
    connect(built_.require<QPushButton>("closeButton"), &QPushButton::clicked, this, [this] {
        // The response is set before the close is requested, so it is already in place when the
        // request is handled.
        setLocalResponse(ResponseCancelled);
        postCloseRequest();
    });
    return built_.window();
}

void About::beforeShow() {
    centreOverFrame(content());
}

const ui::WindowDesign& aboutWindowDesign() {
    return aboutDesign();
}

}  // namespace velmora::app
