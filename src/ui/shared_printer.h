#pragma once
// The one printer of the program.  "Print Setup ..." in the frame's File menu sets it up, and
// every report prints on it, so what the user chose there is what his reports come out on.
//
// Nothing paints on the shared printer itself: each print runs on a printer of its own made
// from the shared one's settings (jobPrinter).  A QPrinter whose painting could not begin
// stays "active" for good and refuses every later setting, so one failed print would
// otherwise spoil every print after it.

#include <QString>

#include <memory>

class QPrinter;
class QWidget;

namespace velmora::ui {

// Made on first use; for the GUI thread only, like everything that prints.
QPrinter& sharedPrinter();

// Whether the printer has somewhere to print: a printer by name, or a file to print into.
// A fresh printer on a system without printers has neither.
bool printerIsSetUp(const QPrinter& printer);

// "Print Setup": the printer dialog on the shared printer, over `parent`.  True when the user
// chose OK.  A printer with nowhere to print yet offers `suggestedFile` for printing to a
// file, and is left without it when the user cancels.
bool setUpSharedPrinter(QWidget* parent, const QString& suggestedFile = {});

// Where a report of this name is offered to be written as PDF: the user's documents folder,
// or his home folder where he has none; never the data folder, which other stations may share.
QString suggestedPdfPath(const QString& name);

// A printer for one print, set up as `setup` is.
std::unique_ptr<QPrinter> jobPrinter(const QPrinter& setup);

}  // namespace velmora::ui
