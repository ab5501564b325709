/*
 * Chooses where message boxes go and supplies the command-line way of showing them. messageBoxes
 * looks at the installed pointer on each call, so a change takes effect with the next box. A halt
 * takes two steps: halt shows the text, then the caller runs endProcessAfterHalt if control comes
 * back.
 */
#include "data/message_boxes.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "data/codepage.h"

namespace velmora::data {
namespace {

// Yes and No (2 | 4 = 6) with default 4 give "Yes [No]": the brackets mark the answer that show
// returns. Bits outside AllButtons are skipped.
std::string buttonList(int buttons, int defaultButton) {
    std::string list;
    for (MessageButton button : AllButtons) {
        if (!(buttons & button))
            continue;
        if (!list.empty())
            list += ' ';
        std::string label;
        for (char c : buttonLabel(button)) {
            if (c != '&')
                label += c;
        }
        list += button == defaultButton ? "[" + label + "]" : label;
    }
    return list;
}

// Without windows the box is written where a user of the command line sees it; the default
// button is the answer nobody had to give.
class StderrMessageBoxes : public MessageBoxes {
  public:
    int show(const MessageBox& box) override {
        std::cerr << cp1252ToUtf8(box.caption) << ": " << cp1252ToUtf8(box.text) << "  "
                  << buttonList(box.buttons, box.defaultButton) << std::endl;
        return box.defaultButton;
    }
    void halt(std::string_view text) override {
        MessageBox box = haltBox(text);
        // The caption is the plain ASCII "Halt" from haltBox, so only the text needs converting.
        std::cerr << box.caption << ": " << cp1252ToUtf8(box.text) << std::endl;
    }
};

StderrMessageBoxes fallback;
MessageBoxes* installed = nullptr;

}  // namespace

// Matches single values only: a set such as 6 reaches the default and gives an empty label.
std::string_view buttonLabel(int button) {
    switch (button) {
        case ButtonOk:
            return "OK";
        case ButtonYes:
            return "&Yes";
        case ButtonNo:
            return "&No";
        case ButtonAbort:
            return "&Abort";
        case ButtonRetry:
            return "&Retry";
        case ButtonIgnore:
            return "&Ignore";
        case ButtonCancel:
            return "Cancel";
        case ButtonHelp:
            return "&Help";
        default:
            return {};
    }
}

MessageBox haltBox(std::string_view text) {
    return MessageBox{"Halt", MessageIcon::Stop, ButtonOk, ButtonOk, std::string(text)};
}

void setMessageBoxes(MessageBoxes* boxes) {
    installed = boxes;
}

MessageBoxes& messageBoxes() {
    return installed ? *installed : fallback;
}

void endProcessAfterHalt() {
    // _Exit need not flush anything, so buffered output would be lost without these three calls.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace velmora::data
