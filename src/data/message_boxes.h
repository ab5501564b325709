#pragma once
// The port through which the record handling shows its message boxes.  The windows install
// an implementation over real dialogs; tests install one that answers from a script.  With
// none installed the box goes to stderr and is answered with its default button, which is
// what the command-line tools want.

#include <string>
#include <string_view>

namespace velmora::data {

enum class MessageIcon { None, Exclamation, Question, Stop };

// Button values; a box's button set is their bitwise or.  Shown left to right in this order.
enum MessageButton : int {
    ButtonOk = 1,
    ButtonYes = 2,
    ButtonNo = 4,
    ButtonAbort = 8,
    ButtonRetry = 16,
    ButtonIgnore = 32,
    ButtonCancel = 64,
    ButtonHelp = 128,
};

inline constexpr MessageButton AllButtons[] = {ButtonOk,    ButtonYes,    ButtonNo,     ButtonAbort,
                                               ButtonRetry, ButtonIgnore, ButtonCancel, ButtonHelp};

// "OK", "&Yes", ... with the mnemonic marker; empty for a value that is not one button.
std::string_view buttonLabel(int button);

// Texts are in the record buffers' single-byte character set (Windows-1252), since they are
// made of file names, field values and the error texts.
struct MessageBox {
    std::string caption;
    MessageIcon icon = MessageIcon::Exclamation;
    int buttons = ButtonOk;
    int defaultButton = ButtonOk;
    std::string text;
};

// The last box before the process ends: caption "Halt", stop icon, one OK button.
MessageBox haltBox(std::string_view text);

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally and returns the value of the button pressed.
    virtual int show(const MessageBox& box) = 0;
    // Shows haltBox(text).  An implementation may end the process itself; when it returns,
    // the caller ends it.
    virtual void halt(std::string_view text) = 0;
};

// Not owned; nullptr puts the stderr fallback back.
void setMessageBoxes(MessageBoxes* boxes);
MessageBoxes& messageBoxes();

// Ends the process after a halt: stdio flushed, nothing else run (no destructors, no atexit
// handlers: open files and windows are abandoned as they stand).  A halt is a failure, so the
// exit status is 1.
[[noreturn]] void endProcessAfterHalt();

}  // namespace velmora::data
