#pragma once
// How each small update form's window is designed: size, font, texts and the place of every
// control, in dialog units, in tab order.

#include <optional>
#include <vector>

namespace velmora::forms {

struct EntryDesign {
    int field;           // of the form's record
    const char* prompt;  // "Roadname:"
    int promptX, promptY;
    const char* picture;  // "@s40"
    int x, y;
    int width = 0, height = 0;  // 0: the size the picture needs
};

struct ButtonDesign {
    int x, y, width, height;
    int points = 0;  // 0: the window's font
    bool bold = false;
};

struct FormDesign {
    const char* designedTitle;
    int width, height;       // centred
    const char* fontFamily;  // nullptr: the default (system) font
    int fontPoints;
    const char* statusMessage;
    const char* helpKeyword;
    bool resizable;  // through the window resizer, no smaller than designed
    std::vector<EntryDesign> entries;
    ButtonDesign ok;
    ButtonDesign cancel;
    std::optional<ButtonDesign> help;
};

const FormDesign& UpdateroadnameDesign();
const FormDesign& UpdaterrcatDesign();
const FormDesign& UpdatescalesDesign();
const FormDesign& UpdateuserDesign();

}  // namespace velmora::forms
