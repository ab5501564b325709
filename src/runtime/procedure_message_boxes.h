#pragma once
// The standard warnings' boxes for the program's windows: while a box is open, the procedures
// of the thread that shows it take no input of any kind (mouse, keys, the accessibility
// interface, the frame's toolbar) and cannot be closed, because their code waits inside the
// box for its answer.  Install one for the life of the program:
//
//     velmora::runtime::ProcedureMessageBoxes boxes;
//     velmora::data::setMessageBoxes(&boxes);

#include "ui/qt_message_boxes.h"

namespace velmora::runtime {

class ProcedureMessageBoxes : public ui::QtMessageBoxes {
  public:
    int show(const data::MessageBox& box) override;
};

}  // namespace velmora::runtime
