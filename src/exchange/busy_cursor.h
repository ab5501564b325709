#pragma once
// While an export or an import runs the pointer says the program is busy, except over a box
// that waits for the user: a wait cursor there would look like a program that hangs.
//
//     { BusyCursor busy; exportRoster(...); }

#include "data/message_boxes.h"

namespace velmora::exchange {

class BusyCursor : public data::MessageBoxes {
  public:
    BusyCursor();
    ~BusyCursor() override;
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    int show(const data::MessageBox& box) override;
    void halt(std::string_view text) override;

  private:
    data::MessageBoxes& boxes_;
};

}  // namespace velmora::exchange
