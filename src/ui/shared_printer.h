#pragma once
// The one printer of the program.  "Print Setup ..." in the frame's File menu sets it up, and
// every report prints on it, so what the user chose there is what his reports come out on.

class QPrinter;

namespace velmora::ui {

// Made on first use; for the GUI thread only, like everything that prints.
QPrinter& sharedPrinter();

}  // namespace velmora::ui
