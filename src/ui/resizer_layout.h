#pragma once
// The arithmetic of the window resizer, apart from any widget: how one control's designed place
// becomes its place in a window of a new size.  Positions are in the window's own coordinates
// (pixels here); factors are exact decimals of four places.

#include <QRect>
#include <QSize>

#include <cstdint>

namespace velmora::ui {

// The kinds of control the resizer tells apart.  None, Menu and MenuItem are never resized.
enum class ControlKind : int32_t {
    None,
    Menu,
    MenuItem,
    Button,
    CheckBox,
    RadioButton,
    Entry,
    SpinBox,
    ComboBox,
    Prompt,
    String,
    List,
    Sheet,
    Tab,
    Image,
    Group,
    Box,
    Line,
    Panel,
    TextBox,
    Other,
};

// A strategy word: the horizontal strategy in the low byte, the vertical one (the same values
// times 256) in the high byte.
enum ResizeStrategy : uint16_t {
    StrategyDefault = 0,
    StrategyFixed = 1,
    StrategyFromFarEdge = 2,
    StrategyFromNearEdge = 4,
    StrategyFromCentre = 8,
    StrategyNearestEdge = 16,
};
constexpr uint16_t verticalStrategy(uint16_t horizontal) {
    return horizontal << 8;
}

enum FixedSizeFlags : uint16_t {
    FixedWidth = 1,
    FixedHeight = 2,
};

// One control as the resizer records it when the window opens.
struct ControlRecord {
    int32_t control = 0;  // its number in the window, in creation order
    ControlKind kind = ControlKind::Other;
    uint16_t strategy = 0;
    uint16_t fixedSize = 0;
    QRect designed;
    // The control takes the width its content needs instead of a computed one.
    bool sizesItself = false;
};

// The strategy and fixed-size flags of a kind: buttons keep their size and stay with the
// nearest edges, check boxes and radio buttons keep their size, one-line entries their height,
// everything else stretches.
ControlRecord controlRecord(int32_t control, ControlKind kind, const QRect& designed);

// A factor in ten-thousandths: new / designed, rounded half up at the fifth place.
using ResizeFactor = int32_t;
inline constexpr ResizeFactor kUnitFactor = 10000;
ResizeFactor resizeFactor(int newExtent, int designedExtent);

struct ResizeFactors {
    ResizeFactor horizontal = kUnitFactor;
    ResizeFactor vertical = kUnitFactor;
};
ResizeFactors resizeFactors(QSize newWindow, QSize designedWindow);

struct ControlPlacement {
    QRect rect;
    bool widthFromContent = false;  // leave the width to the control (rect's width unused)
};

// Where `control` goes in a window that was designed `designedWindow` and now is `newWindow`.
// Every value is cut to a whole number at the end.
ControlPlacement placeControl(const ControlRecord& control, QSize designedWindow, QSize newWindow,
                              ResizeFactors factors);

}  // namespace velmora::ui
