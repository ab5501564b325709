/*
 * Works out a grid of equal thumbnails: the window less toolbar and gaps is shared into cells, the
 * page is fitted into one cell, and that size is repeated row by row.
 */
#include "reports/preview/thumbnail_layout.h"

#include <algorithm>

namespace velmora::reports::preview {

namespace {

// The outer gaps are 1 unit on each side and 3 between neighbours.
int gapsFor(int count) {
    return (count - 1) * kThumbnailGap + 2;
}

}  // namespace

std::vector<ThumbnailPlace> layOutThumbnails(int windowWidth, int windowHeight, int across,
                                             int down, double pageRatio) {
    across = std::clamp(across, 1, kMaxThumbnailsAcross);
    down = std::clamp(down, 1, kMaxThumbnailsDown);
    // A window of 400 by 300 with 3 across and 2 down has cells of 392 / 3 = 130 by 277 / 2 = 138;
    // a page of ratio 1.3 then becomes 106 by 138.
    const int cellWidth = std::max(0, (windowWidth - gapsFor(across)) / across);
    const int cellHeight = std::max(0, (windowHeight - kToolbarHeight - gapsFor(down)) / down);

    int width = cellWidth;
    int height = cellHeight;
    if (cellWidth > 0 && pageRatio > 0.0) {
        if (pageRatio > static_cast<double>(cellHeight) / cellWidth) {
            width = static_cast<int>(cellHeight / pageRatio);
        } else {
            height = static_cast<int>(cellWidth * pageRatio);
        }
    }

    std::vector<ThumbnailPlace> places;
    places.reserve(static_cast<std::size_t>(across * down));
    for (int row = 0; row < down; ++row) {
        for (int column = 0; column < across; ++column) {
            // Steps follow the fitted size, not the cell, so spare room is left at the right and
            // bottom.
            places.push_back({1 + column * (width + kThumbnailGap),
                              1 + row * (height + kThumbnailGap), width, height});
        }
    }
    return places;
}

}  // namespace velmora::reports::preview
