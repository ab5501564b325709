#pragma once
// Message boxes for tests: answers come from a queue (the default button once it is empty)
// and every box shown is recorded.  Installs itself for its lifetime.
//
//   ScriptedMessageBoxes boxes;
//   boxes.answer(ButtonNo);
//   ... code that shows a warning ...
//   EXPECT_EQ(boxes.shown().at(0).caption, "Invalid Key");
//
// A halt is recorded and written to stderr as "Halt: <text>", so that a death test can match
// it; the caller then ends the process.  With echo on, every box is also written to stderr as
// "<caption>: <text>" (what a death test sees of the boxes before the halt).

#include <deque>
#include <string>
#include <vector>

#include "data/message_boxes.h"

namespace velmora::test {

class ScriptedMessageBoxes : public data::MessageBoxes {
  public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes() override;

    // Queues the answer to the next box not yet answered.
    void answer(int button) { answers_.push_back(button); }
    void setEcho(bool on) { echo_ = on; }

    int show(const data::MessageBox& box) override;
    void halt(std::string_view text) override;

    const std::vector<data::MessageBox>& shown() const { return shown_; }
    const std::vector<std::string>& halts() const { return halts_; }
    void clear() {
        shown_.clear();
        halts_.clear();
    }

  private:
    data::MessageBoxes* previous_;
    bool echo_ = false;
    std::deque<int> answers_;
    std::vector<data::MessageBox> shown_;
    std::vector<std::string> halts_;
};

}  // namespace velmora::test
