#pragma once
// The pages of a finished report, handed from the report runner to the print preview.
//
// Each entry names one page image, in page order: a QPicture file in the run's private
// temporary folder, its path at most 80 characters long.  A page image is drawn in thousandths
// of an inch with the page's top-left corner at 0,0, and its bounding rectangle is set to the
// whole sheet (QPicture::setBoundingRect), so that whoever shows or prints it can scale the
// sheet to its target from the picture alone.
//
// The runner owns the list and the files: it fills the list while it prints, hands it to the
// preview through the calling thread's local item (the preview reads it and changes neither),
// and afterwards prints or discards the images and empties the list.
//
//     thread().local<reports::PageImageList>() = pages;
//     call("PrintPreview", 0, [this](CallResult r) { printPages = r.response == ResponseCompleted;
//     });

#include <string>
#include <vector>

namespace velmora::reports {

inline constexpr int kPageImageNameLimit = 80;

using PageImageList = std::vector<std::string>;

}  // namespace velmora::reports
