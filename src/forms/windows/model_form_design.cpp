/*
 * Lays out the model form as one constant table: a few controls on the window itself, a sheet with
 * four tabs, and the controls of each tab. Helpers build the repeated kinds of control, while
 * one-off controls are written out in place. Controls are tied together by name: a tab names the
 * sheet as its parent, and a control on a tab names that tab. In the table a parent stands before
 * its children, and the order of the rows is also the tab order. Entries and lookup buttons carry
 * the roster field they work on.
 */
#include "forms/windows/model_form_design.h"

#include "data/dictionary.h"
#include "runtime/procedure_names.h"
#include "ui/fonts.h"

namespace velmora::forms {

using namespace data;
using ui::ControlDesign;
using ui::Kind;
using ui::Place;

namespace {

constexpr ui::Rgb kBlue = 0x0000FF;
// The form's code knows this tab as kModelInformationTab, declared in the header with the same
// text, so the two have to be changed together. The other two names are used only in this table.
constexpr char kModelTab[] = "modelTab";
constexpr char kPrototypeTab[] = "prototypeTab";
constexpr char kNotesTab[] = "notesTab";

// The buddy is the name of the entry a prompt belongs to. It is given where the prompt stands
// after its entry in the table, as with "proroadPrompt" and "ROS:PROROAD"; prompts that stand
// directly before their entry leave it null.
ControlDesign prompt(const char* name, const char* text, int x, int y, const char* tab,
                     bool bold = false, const char* buddy = nullptr) {
    return {.kind = Kind::Prompt,
            .name = name,
            .at = {x, y},
            .text = text,
            .font = {.bold = bold},
            .parent = tab,
            .buddy = buddy};
}

// The label becomes the control's name, and that is the text a prompt's buddy has to match. The
// tab must be the name of a tab row of the same table.
ControlDesign entry(int field, const char* label, const char* picture, Place at, const char* tab) {
    return {.kind = Kind::Entry,
            .name = label,
            .at = at,
            .picture = picture,
            .field = field,
            .parent = tab};
}

// A lookup button names the field whose value it looks up.
ControlDesign lookupButton(const char* name, int field, const char* spoken, int x, int y,
                           const char* tab) {
    // The button shows only an icon, so the spoken text serves both as its tip and as the name
    // given to assistive tools. Its 12 by 12 size matches the height of the entries beside it: the
    // category entry ends at 68 + 124 = 192 and its button starts at 196.
    return {.kind = Kind::Button,
            .name = name,
            .at = {x, y, 12, 12},
            .icon = "LOOKUP.ICO",
            .field = field,
            .parent = tab,
            .tip = spoken,
            .accessibleName = spoken};
}

// Tabs have no place of their own, as the sheet lays them out. The spaces around a tab's text are
// part of the caption and widen it.
ControlDesign tab(const char* name, const char* text) {
    return {.kind = Kind::Tab,
            .name = name,
            .text = text,
            .font = {.bold = true},
            .parent = kModelFormSheet};
}

// The six buttons form two rows of three. Each is 60 wide and starts 64 after the one before it,
// at 138, 202 and 266, so the last ends at 326, in line with the right edge of the photo strip
// (138 + 188). The letter after & is the shortcut key; A, P, M, L, R and F are all different, and
// a new button needs another letter.
ControlDesign photoButton(const char* name, const char* text, int x, int y, const char* message) {
    return {.kind = Kind::Button,
            .name = name,
            .at = {x, y, 60, 14},
            .text = text,
            .parent = kPhotosTab,
            .message = message};
}

}  // namespace

// Returns the same object on each call. The form's code finds controls by the names in this table,
// so renaming one here means changing the code that binds it; names shared with that code are
// constants in the header.
const ui::WindowDesign& UpdaterosterDesign() {
    namespace ros = roster;
    // Places on a tab count from the window's corner, not the sheet's: the status entry ends at
    // 108 + 12 = 120, more than the sheet's height of 111 but inside its lower edge at 18 + 111 =
    // 129. The notes box takes 180 characters, the 3 lines of 60 its hint promises, and has no
    // field because the form's code binds it by name. The record number is disabled, so it is
    // shown but cannot be typed over. The prompt "Status:" belongs to the field LOCATION.
    static const ui::WindowDesign design{
        .name = runtime::names::Updateroster,
        .title = "Model information form",
        .width = 334,
        .height = 160,
        .x = 100,
        .y = 80,
        .font = {ui::kMsSansSerif, 8},
        .icon = "VLMORA.ICO",
        .statusText = "View/update model information",
        .helpKeyword = "Updating a Velmora record",
        .resizable = true,
        .controls =
            {
                {.kind = Kind::Text,
                 .name = "tabHint",
                 .at = {74, 2, 189, 12},
                 .text = "Use TAB key to move to next field ",
                 .font = {.points = 10, .bold = true},
                 .color = kBlue},
                {.kind = Kind::Entry,
                 .name = "ROS:RECORDNUMBER",
                 .at = {4, 2, 40, 10},
                 .picture = "@n6",
                 .field = ros::RECORDNUMBER,
                 .disabled = true,
                 .accessibleName = "Model Number"},
                {.kind = Kind::Sheet, .name = kModelFormSheet, .at = {1, 18, 331, 111}},
                tab(kModelTab, "   Model Information           "),
                prompt("modnumberPrompt", "Road Number:", 8, 39, kModelTab),
                entry(ros::MODNUMBER, "ROS:MODNUMBER", "@n_12", {68, 39, 72, 12}, kModelTab),
                prompt("modroadPrompt", "Railroad Reporting Marks:", 160, 39, kModelTab, true),
                entry(ros::MODROAD, "ROS:MODROAD", "@s6", {268, 39, 40, 12}, kModelTab),
                lookupButton("modroadLookup", ros::MODROAD, "Look up the Railroad Reporting Marks",
                             312, 39, kModelTab),
                prompt("categoryPrompt", "Category:", 8, 56, kModelTab, true),
                entry(ros::CATEGORY, "ROS:CATEGORY", "@s30", {68, 56, 124, 12}, kModelTab),
                lookupButton("categoryLookup", ros::CATEGORY, "Look up the Category", 196, 56,
                             kModelTab),
                prompt("modscalePrompt", "Scale:", 244, 56, kModelTab, true),
                entry(ros::MODSCALE, "ROS:MODSCALE", "@s4", {276, 56, 32, 12}, kModelTab),
                lookupButton("modscaleLookup", ros::MODSCALE, "Look up the Scale", 312, 56,
                             kModelTab),
                prompt("modmfgrPrompt", "Manufacturer:", 8, 73, kModelTab),
                entry(ros::MODMFGR, "ROS:MODMFGR", "@s20", {68, 73, 84, 12}, kModelTab),
                prompt("modmodelPrompt", "Model:", 204, 73, kModelTab),
                entry(ros::MODMODEL, "ROS:MODMODEL", "@s20", {240, 73, 84, 12}, kModelTab),
                prompt("modpaintPrompt", "Paint/Color:", 8, 90, kModelTab),
                entry(ros::MODPAINT, "ROS:MODPAINT", "@s20", {68, 90, 84, 12}, kModelTab),
                prompt("modmaterialPrompt", "Material:", 224, 90, kModelTab),
                entry(ros::MODMATERIAL, "ROS:MODMATERIAL", "@s10", {278, 90, 46, 12}, kModelTab),
                prompt("locationPrompt", "Status:", 8, 108, kModelTab),
                entry(ros::LOCATION, "ROS:LOCATION", "@s20", {52, 108, 84, 12}, kModelTab),
                entry(ros::COST, "ROS:COST", "@n9.2", {168, 108, 45, 12}, kModelTab),
                {.kind = Kind::Prompt,
                 .name = "costPrompt",
                 .at = {144, 108, 16, 12},
                 .text = "Cost:",
                 .parent = kModelTab,
                 .buddy = "ROS:COST"},
                prompt("currentvaluePrompt", "Current Value:", 220, 108, kModelTab),
                entry(ros::CURRENTVALUE, "ROS:CURRENTVALUE", "@n10.2", {280, 108, 44, 12},
                      kModelTab),
                tab(kPrototypeTab, "   Prototype Information             "),
                prompt("promfgrPrompt", "Manufacturer:", 12, 39, kPrototypeTab),
                entry(ros::PROMFGR, "ROS:PROMFGR", "@s20", {71, 39, 98, 12}, kPrototypeTab),
                {.kind = Kind::Picture,
                 .name = "trainPicture",
                 .at = {191, 35, 133, 89},
                 .icon = "TRAINPIC.BMP",
                 .parent = kPrototypeTab,
                 .accessibleName = "Prototype picture"},
                prompt("promodelPrompt", "Model:", 12, 60, kPrototypeTab),
                entry(ros::PROMODEL, "ROS:PROMODEL", "@s20", {72, 58, 97, 12}, kPrototypeTab),
                entry(ros::PROROAD, "ROS:PROROAD", "@s6", {126, 78, 43, 12}, kPrototypeTab),
                lookupButton("proroadLookup", ros::PROROAD,
                             "Look up the Prototype Railroad Reporting Marks", 172, 78,
                             kPrototypeTab),
                prompt("proroadPrompt", "Railroad Reporting Marks:", 12, 78, kPrototypeTab, true,
                       "ROS:PROROAD"),
                prompt("pronumberPrompt", "Road Number:", 11, 97, kPrototypeTab),
                entry(ros::PRONUMBER, "ROS:PRONUMBER", "@n_12", {72, 97, 97, 12}, kPrototypeTab),
                tab(kNotesTab, "     Notes           "),
                {.kind = Kind::TextBox,
                 .name = kNotesBox,
                 .at = {49, 46, 245, 33},
                 .picture = "@s180",
                 .parent = kNotesTab,
                 .accessibleName = "Notes"},
                {.kind = Kind::Text,
                 .name = "notesHint",
                 .at = {48, 84, 248, 10},
                 .text = "This field is 3 lines 60 characters each.",
                 .font = {ui::kTimesNewRoman, 12, true},
                 .color = kBlue,
                 .parent = kNotesTab},
                // Our own addition: the model's photos, after the notes.
                tab(kPhotosTab, " Photos "),
                {.kind = Kind::Picture,
                 .name = kCurrentPhoto,
                 .at = {8, 34, 124, 90},
                 .parent = kPhotosTab,
                 .message = "Enter or a double-click shows the photo in a window of its own",
                 .accessibleName = "Photo shown"},
                {.kind = Kind::List,
                 .name = kPhotoStrip,
                 .at = {138, 34, 188, 48},
                 .parent = kPhotosTab,
                 .message = "The model's photos in their order; drop image files here to add them",
                 .accessibleName = "Photos of the model"},
                photoButton(kAddPhotos, "&Add Photos...", 138, 86, "Add photos from image files"),
                photoButton(kPastePhoto, "&Paste Photo", 202, 86,
                            "Add the picture on the clipboard as a photo"),
                photoButton(kRemovePhoto, "Re&move", 266, 86, "Remove the chosen photo"),
                photoButton(kMovePhotoLeft, "Move &Left", 138, 104,
                            "Move the chosen photo one place earlier"),
                photoButton(kMovePhotoRight, "Move &Right", 202, 104,
                            "Move the chosen photo one place later"),
                photoButton(kSetPhotoFirst, "Set as &First", 266, 104,
                            "Make the chosen photo the model's first"),
                {.kind = Kind::Button,
                 .name = "okButton",
                 .at = {4, 134, 90, 25},
                 .text = "OK",
                 .font = {.points = 12, .bold = true},
                 .icon = "TICK.ICO"},
                {.kind = Kind::Button,
                 .name = "cancelButton",
                 .at = {240, 134, 90, 25},
                 .text = "Cancel",
                 .icon = "CROSS.ICO"},
                {.kind = Kind::Button,
                 .name = "helpButton",
                 .at = {286, 2, 45, 14},
                 .text = "Help",
                 .icon = "HELP1.ICO"},
            },
    };
    return design;
}

}  // namespace velmora::forms
