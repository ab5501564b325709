#pragma once
// What a report hands its print preview besides its pages: how to print them while the
// preview is still open, so that a print that fails leaves them in front of the user to set up
// and print again, and the name a saved copy of the report is offered under.
//
//     makePreview(pages, {[this](QWidget* preview) { return print(preview); },
//                         "Complete Roster by Model RailRoad Name"});

#include <functional>
#include <string>

class QWidget;

namespace velmora::reports {

struct PreviewPrinting {
    // Prints the pages, over the preview's window for anything it asks.  False when nothing
    // was printed (the user was told why, or he left the printer set-up): the preview stays.
    // Without it the preview only answers, and its caller prints.
    std::function<bool(QWidget* preview)> print;
    // The report's title (UTF-8), for the file a saved copy is offered under and for the
    // frame's list of windows.
    std::string documentName;
};

}  // namespace velmora::reports
