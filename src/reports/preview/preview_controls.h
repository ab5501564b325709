#pragma once
// The numbers of the preview's menu items and controls: its design table gives them, and its
// code and tests find the items and controls by them (PreviewWindow::menuItem, control).

namespace velmora::reports::preview {

inline constexpr int kItemPrint = 2;
inline constexpr int kItemExit = 3;
inline constexpr int kMenuView = 4;
inline constexpr int kItemNext = 5;
inline constexpr int kItemPrevious = 6;
inline constexpr int kItemJump = 7;
inline constexpr int kItemChangeDisplay = 8;
inline constexpr int kMenuZoom = 9;
// Items 10 to 16 are the zoom modes, No Zoom first (zoomMenuNumber).
inline constexpr int kFirstZoomItem = 10;

inline constexpr int kButtonPrint = 17;
inline constexpr int kButtonExit = 18;
inline constexpr int kButtonZoom = 19;
inline constexpr int kPageBox = 20;
inline constexpr int kAcrossBox = 21;
inline constexpr int kDownBox = 22;

// The File menu's "&Save as PDF...", after the numbers the window was first designed with.
inline constexpr int kItemSaveAsPdf = 23;

// The zoomed page, and thumbnail k's box (103 + k) and page image (203 + k).
inline constexpr int kZoomedImage = 102;
inline constexpr int kThumbnailBoxBase = 103;
inline constexpr int kThumbnailImageBase = 203;

}  // namespace velmora::reports::preview
