#pragma once
// The model form's window, Updateroster, as a table: three tabs of entries with the lookup
// buttons of the railroad, category, scale and prototype railroad, the prototype picture, the
// notes, and OK, Cancel and Help.

#include "ui/window_design.h"

namespace velmora::forms {

const ui::WindowDesign& UpdaterosterDesign();

// Names of the controls the form's code binds beyond its entries.
inline constexpr char kModelFormSheet[] = "sheet";
inline constexpr char kModelInformationTab[] = "modelTab";
inline constexpr char kNotesBox[] = "ROS:NOTES";
// The photos tab: the photo shown large, the strip of all of them, and their buttons.
inline constexpr char kPhotosTab[] = "photosTab";
inline constexpr char kCurrentPhoto[] = "currentPhoto";
inline constexpr char kPhotoStrip[] = "photoStrip";
inline constexpr char kAddPhotos[] = "addPhotos";
inline constexpr char kPastePhoto[] = "pastePhoto";
inline constexpr char kRemovePhoto[] = "removePhoto";
inline constexpr char kMovePhotoLeft[] = "movePhotoLeft";
inline constexpr char kMovePhotoRight[] = "movePhotoRight";
inline constexpr char kSetPhotoFirst[] = "setPhotoFirst";

}  // namespace velmora::forms
