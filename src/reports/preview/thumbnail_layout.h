#pragma once
// Where the thumbnails go: across by down pages, each as large as its share of the window
// allows at the page's proportions, all in dialog units with fractions dropped.
//
// The window's width and height are those of the preview's working area, the toolbar included
// (18 units at the top); thumbnails are placed from (1,1) below the toolbar, 3 units apart.

#include <vector>

namespace velmora::reports::preview {

inline constexpr int kToolbarHeight = 18;
inline constexpr int kThumbnailGap = 3;
inline constexpr int kMaxThumbnailsAcross = 10;
inline constexpr int kMaxThumbnailsDown = 10;

struct ThumbnailPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ThumbnailPlace&) const = default;
};

// The places of thumbnails 1 .. across * down, row by row.  `pageRatio` is a page's height
// divided by its width.  A window too small for a cell gives empty places, never negative ones.
std::vector<ThumbnailPlace> layOutThumbnails(int windowWidth, int windowHeight, int across,
                                             int down, double pageRatio);

}  // namespace velmora::reports::preview
