/*
 * Describes four small update windows as constant tables of sizes, texts and controls, with no
 * window code of their own. Helpers fill in one ControlDesign each for a prompt, an entry or a
 * button, and the design functions string the results together in tab order. A design is built the
 * first time its function is called and the same object is returned from then on, so callers may
 * keep the reference. The entries tie the screen to the data through the field constants of
 * data/dictionary.h.
 */
#include "forms/windows/lookup_form_designs.h"

#include "data/dictionary.h"
#include "runtime/procedure_names.h"
#include "ui/fonts.h"

namespace velmora::forms {

using namespace data;
using ui::ControlDesign;
using ui::FontDesign;
using ui::Kind;
using ui::Place;

namespace {

const FontDesign kLookupFormFont{ui::kMsSansSerif, 8};

ControlDesign prompt(const char* name, const char* text, int x, int y) {
    return {.kind = Kind::Prompt, .name = name, .at = {x, y}, .text = text};
}

// The label, such as "ROA:ROADNAMES", becomes the control's name, so code that finds the entry by
// name must use exactly this text. The field is passed as a plain int, so a constant of another
// record would compile just as well.
ControlDesign entry(int field, const char* label, const char* picture, Place at) {
    return {.kind = Kind::Entry, .name = label, .at = at, .picture = picture, .field = field};
}

// The point size goes with the size of the button: 12 for 90 by 30, 10 for 70 by 20, 16 for 50 by
// 25.
ControlDesign okButton(Place at, double points) {
    return {.kind = Kind::Button,
            .name = "okButton",
            .at = at,
            .text = "OK",
            .font = {.points = points, .bold = true},
            .icon = "TICK.ICO"};
}

ControlDesign cancelButton(Place at, double points) {
    return {.kind = Kind::Button,
            .name = "cancelButton",
            .at = at,
            .text = "Cancel",
            .font = {.points = points, .bold = true},
            .icon = "CROSS.ICO"};
}

// The standard Help button of the lookup forms.
ControlDesign helpButton(int x, int y) {
    return {.kind = Kind::Button,
            .name = "helpButton",
            .at = {x, y, 45, 14},
            .text = "Help",
            .icon = "HELP1.ICO"};
}

}  // namespace

const ui::WindowDesign& UpdateroadnameDesign() {
    // Designated initialisers must keep the order in which the struct declares its members, so a
    // new one goes in at its declared place. Moving a control within the list changes the tab
    // order.
    static const ui::WindowDesign design{
        .name = runtime::names::Updateroadname,
        .title = "Railroad Name information form",
        .width = 233,
        .height = 90,
        .font = kLookupFormFont,
        .icon = "VLMORA.ICO",
        .statusText = "View/update railroad information",
        .helpKeyword = "Updating Railroad Names",
        .resizable = true,
        .controls = {prompt("roadnamePrompt", "Roadname:", 12, 20),
                     entry(roadname::ROADNAMES, "ROA:ROADNAMES", "@s40", {55, 22, 164, 10}),
                     prompt("reportingMarksPrompt", "Reporting Marks:", 12, 41),
                     entry(roadname::RPTMARK, "ROA:RPTMARK", "@s6", {73, 41, 40, 10}),
                     okButton({5, 57, 90, 30}, 12), cancelButton({137, 57, 90, 30}, 12),
                     helpButton(186, 2)},
    };
    return design;
}

// The big buttons end exactly at the lower edge, 54 + 30 = 84, so moving them down needs a greater
// height as well.
const ui::WindowDesign& UpdaterrcatDesign() {
    static const ui::WindowDesign design{
        .name = runtime::names::Updaterrcat,
        .title = "Category information form",
        .width = 194,
        .height = 84,
        .font = kLookupFormFont,
        .icon = "VLMORA.ICO",
        .statusText = "View/update a model category",
        .helpKeyword = "Updating categories",
        .resizable = true,
        .controls = {prompt("categoryPrompt", "Category:", 14, 33),
                     entry(rrcat::CATEGORY, "CAT:CATEGORY", "@s30", {56, 32, 124, 10}),
                     okButton({5, 54, 90, 30}, 12), cancelButton({99, 54, 90, 30}, 12),
                     helpButton(146, 4)},
    };
    return design;
}

// The two big buttons leave 5 units on either side: the left one starts at 5 and the right one
// ends at 84 + 70 = 154 of 159.
const ui::WindowDesign& UpdatescalesDesign() {
    static const ui::WindowDesign design{
        .name = runtime::names::Updatescales,
        .title = "Scale information form",
        .width = 159,
        .height = 69,
        .font = kLookupFormFont,
        .icon = "VLMORA.ICO",
        .statusText = "View/update a model scale",
        .helpKeyword = "Updating Model Scales",
        .resizable = true,
        .controls = {prompt("scalePrompt", "Scale:", 43, 22),
                     entry(scales::SCALE, "SCA:SCALE", "@s4", {72, 22, 40, 10}),
                     okButton({5, 41, 70, 20}, 10), cancelButton({84, 41, 70, 20}, 10),
                     helpButton(113, 4)},
    };
    return design;
}

const ui::WindowDesign& UpdateuserDesign() {
    // Designed without a font of its own, and without a Help button.
    static const ui::WindowDesign design{
        .name = runtime::names::Updateuser,
        .title = "User information form",
        .width = 170,
        .height = 79,
        .icon = "VLMORA.ICO",
        .statusText = "View/update the user information",
        .helpKeyword = "Updating the User Information",
        .resizable = false,
        .controls = {prompt("line1Prompt", "Line 1:", 6, 7),
                     entry(rruser::USERNAME, "RRU:USERNAME", "@s30", {45, 7}),
                     prompt("line2Prompt", "Line 2:", 6, 23),
                     entry(rruser::ADDRESS, "RRU:ADDRESS", "@s30", {45, 23}),
                     prompt("line3Prompt", "Line 3:", 6, 39),
                     entry(rruser::LOCATION, "RRU:LOCATION", "@s30", {45, 38}),
                     okButton({4, 51, 50, 25}, 16), cancelButton({111, 51, 50, 25}, 16)},
    };
    return design;
}

}  // namespace velmora::forms
