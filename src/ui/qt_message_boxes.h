#pragma once
// The standard warnings' boxes as real dialogs: a QMessageBox with exactly the warning's
// buttons, in the fixed order OK, Yes, No, Abort, Retry, Ignore, Cancel, Help, whatever order
// the desktop style would put them in.  Install one for the life of the application:
//
//   velmora::ui::QtMessageBoxes boxes;
//   velmora::data::setMessageBoxes(&boxes);

#include <memory>

#include "data/message_boxes.h"

class QMessageBox;
class QWidget;

namespace velmora::ui {

class QtMessageBoxes : public data::MessageBoxes {
  public:
    int show(const data::MessageBox& box) override;
    // Shows the "Halt" box, then ends the process.
    [[noreturn]] void halt(std::string_view text) override;

    // The dialog show() runs, built but not shown: for tests and for callers that want to
    // look at it first.  The value of each button is in its "velmoraButton" property.
    static std::unique_ptr<QMessageBox> build(const data::MessageBox& box, QWidget* parent);
};

}  // namespace velmora::ui
