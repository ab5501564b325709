/*
 * Swaps itself in as the program's message boxes and puts the previous ones back at the end, so
 * nested instances must end in reverse order.
 */
#include "support/scripted_message_boxes.h"

#include <iostream>

namespace velmora::test {

ScriptedMessageBoxes::ScriptedMessageBoxes() : previous_(&data::messageBoxes()) {
    data::setMessageBoxes(this);
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
    data::setMessageBoxes(previous_);
}

int ScriptedMessageBoxes::show(const data::MessageBox& box) {
    shown_.push_back(box);
    if (echo_)
        std::cerr << box.caption << ": " << box.text << std::endl;
    // Comes after the recording, so a box answered by default is in shown() too.
    if (answers_.empty())
        return box.defaultButton;
    const int button = answers_.front();
    answers_.pop_front();
    return button;
}

void ScriptedMessageBoxes::halt(std::string_view text) {
    halts_.emplace_back(text);
    std::cerr << "Halt: " << text << std::endl;
}

}  // namespace velmora::test
