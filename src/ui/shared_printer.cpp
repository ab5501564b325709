#include "ui/shared_printer.h"

#include <QPrinter>

namespace velmora::ui {

QPrinter& sharedPrinter() {
    // Left to the end of the process: a QPrinter must not outlive the application object's
    // print support, and nothing is printed after the frame has closed.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

}  // namespace velmora::ui
