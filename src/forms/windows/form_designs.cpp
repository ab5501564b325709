/*
 * Holds the window layouts of the four lookup forms as constant data, each built on the first call
 * and returned by reference to the same object afterwards. Every entry binds a field of the form's
 * file to its prompt, position and input picture. The entry and button values are positional, so
 * their order must follow the member order of the design types.
 */
#include "forms/windows/form_designs.h"

#include "data/dictionary.h"
#include "ui/fonts.h"

namespace velmora::forms {

using namespace data;

namespace {

// The standard Help button of the lookup forms.
ButtonDesign helpButtonAt(int x, int y) {
    // The last two values are shared, so the lookup forms differ only in where the button stands.
    return {x, y, 45, 14};
}

}  // namespace

const FormDesign& UpdateroadnameDesign() {
    // The @s6 picture agrees with the six blanks OldRptmark starts with; a wider mark needs both
    // changed.
    static const FormDesign design{
        .designedTitle = "Railroad Name information form",
        .width = 233,
        .height = 90,
        .fontFamily = ui::kMsSansSerif,
        .fontPoints = 8,
        .statusMessage = "View/update railroad information",
        .helpKeyword = "Updating Railroad Names",
        .resizable = true,
        .entries = {{roadname::ROADNAMES, "Roadname:", 12, 20, "@s40", 55, 22, 164, 10},
                    {roadname::RPTMARK, "Reporting Marks:", 12, 41, "@s6", 73, 41, 40, 10}},
        .ok = {5, 57, 90, 30, 12, true},
        .cancel = {137, 57, 90, 30, 12, true},
        .help = helpButtonAt(186, 2),
    };
    return design;
}

const FormDesign& UpdaterrcatDesign() {
    // The @s30 picture has the same length as OldCategory.
    static const FormDesign design{
        .designedTitle = "Category information form",
        .width = 194,
        .height = 84,
        .fontFamily = ui::kMsSansSerif,
        .fontPoints = 8,
        .statusMessage = "View/update a model category",
        .helpKeyword = "Updating categories",
        .resizable = true,
        .entries = {{rrcat::CATEGORY, "Category:", 14, 33, "@s30", 56, 32, 124, 10}},
        .ok = {5, 54, 90, 30, 12, true},
        .cancel = {99, 54, 90, 30, 12, true},
        .help = helpButtonAt(146, 4),
    };
    return design;
}

const FormDesign& UpdatescalesDesign() {
    // The @s4 picture has the same length as OldScale.
    static const FormDesign design{
        .designedTitle = "Scale information form",
        .width = 159,
        .height = 69,
        .fontFamily = ui::kMsSansSerif,
        .fontPoints = 8,
        .statusMessage = "View/update a model scale",
        .helpKeyword = "Updating Model Scales",
        .resizable = true,
        .entries = {{scales::SCALE, "Scale:", 43, 22, "@s4", 72, 22, 40, 10}},
        .ok = {5, 41, 70, 20, 10, true},
        .cancel = {84, 41, 70, 20, 10, true},
        .help = helpButtonAt(113, 4),
    };
    return design;
}

const FormDesign& UpdateuserDesign() {
    // This designed title is the one that stays, as UpdateuserParameters gives no titles. The
    // entries leave out the two trailing values the other forms give, so those members take their
    // defaults. The empty help goes with hasHelpButton being false in the parameters.
    static const FormDesign design{
        .designedTitle = "User information form",
        .width = 170,
        .height = 79,
        .fontFamily = nullptr,
        .fontPoints = 0,
        .statusMessage = "View/update the user information",
        .helpKeyword = "Updating the User Information",
        .resizable = false,
        .entries = {{rruser::USERNAME, "Line 1:", 6, 7, "@s30", 45, 7},
                    {rruser::ADDRESS, "Line 2:", 6, 23, "@s30", 45, 23},
                    {rruser::LOCATION, "Line 3:", 6, 39, "@s30", 45, 38}},
        .ok = {4, 51, 50, 25, 16, true},
        .cancel = {111, 51, 50, 25, 16, true},
        .help = std::nullopt,
    };
    return design;
}

}  // namespace velmora::forms
