/*
 * Computes a control's new rectangle one direction at a time in integer arithmetic. placeControl
 * splits the record into a horizontal and a vertical Axis, positionOf and extentOf work each out
 * in fine units, and cut turns the results into whole pixels. The factors come from resizeFactors
 * beforehand, and controlRecord derives strategies and fixed sizes from the control's kind. No
 * state is kept between calls.
 */
#include "ui/resizer_layout.h"

#include <algorithm>
#include <limits>

namespace velmora::ui {

namespace {

// Values in units of 1/20000: whole numbers, halves and products with a four-place factor are
// all exact, so nothing is rounded before the final cut.
using Exact = int64_t;
constexpr Exact kExactScale = 20000;

Exact whole(int value) {
    return Exact(value) * kExactScale;
}
// The scale is twice kUnitFactor, hence the 2: 15 at factor 12500 gives 375000 units, which is
// 18.75 and is cut to 18.
Exact scaled(int value, ResizeFactor factor) {
    return Exact(value) * factor * 2;
}
int cut(Exact value) {
    return static_cast<int>(value / kExactScale);
}  // drops the fraction

// One direction of the layout: across (left, width) or down (top, height).
struct Axis {
    int designedPosition;
    int designedExtent;
    int designedWindow;
    int newWindow;
    ResizeFactor factor;
    bool fixedExtent;
    uint8_t strategy;
};

// Picks the edge with the smaller designed gap: in a window 400 wide, a control at 300 with width
// 80 has 20 beyond it and goes with the far edge. Equal gaps choose the near one.
uint8_t resolvedStrategy(const Axis& axis) {
    if (axis.strategy != StrategyNearestEdge) {
        return axis.strategy;
    }
    const int farGap = axis.designedWindow - (axis.designedPosition + axis.designedExtent);
    return farGap < axis.designedPosition ? StrategyFromFarEdge : StrategyFromNearEdge;
}

Exact extentOf(const Axis& axis) {
    return axis.fixedExtent ? whole(axis.designedExtent) : scaled(axis.designedExtent, axis.factor);
}

Exact positionOf(const Axis& axis) {
    const Exact proportional = scaled(axis.designedPosition, axis.factor);
    // An unchanged factor gives back the designed position whatever the strategy.
    if (axis.factor == kUnitFactor) {
        return proportional;
    }
    switch (resolvedStrategy(axis)) {
        case StrategyFixed:
            return whole(axis.designedPosition);
        case StrategyFromFarEdge: {
            // The gap starts at the control's near side and so includes its own extent: with a
            // fixed extent, at 300 in a window growing from 400 to 500, it lands at 500 - 100 =
            // 400.
            const int gap = axis.designedWindow - axis.designedPosition;
            return whole(axis.newWindow) -
                   (axis.fixedExtent ? whole(gap) : scaled(gap, axis.factor));
        }
        case StrategyFromNearEdge:
            return axis.fixedExtent ? whole(axis.designedPosition) : proportional;
        case StrategyFromCentre: {
            // Twice the offset from the centre keeps a window of odd width exact.
            const int doubleOffset = 2 * axis.designedPosition - axis.designedWindow;
            // At 150 in a window of 400 the doubled offset is -100; with a fixed extent and a new
            // window of 500 that gives 250 - 50 = 200.
            const Exact offset = axis.fixedExtent ? Exact(doubleOffset) * (kExactScale / 2)
                                                  : Exact(doubleOffset) * axis.factor;
            return Exact(axis.newWindow) * (kExactScale / 2) + offset;
        }
        default:
            return proportional;
    }
}

}  // namespace

ControlRecord controlRecord(int32_t control, ControlKind kind, const QRect& designed) {
    ControlRecord record;
    record.control = control;
    record.kind = kind;
    record.designed = designed;
    switch (kind) {
        case ControlKind::Button:
            record.strategy = StrategyNearestEdge | verticalStrategy(StrategyNearestEdge);
            record.fixedSize = FixedWidth | FixedHeight;
            break;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            // The strategy stays at its default, so these move in proportion though their size is
            // fixed.
            record.fixedSize = FixedWidth | FixedHeight;
            break;
        case ControlKind::Entry:
        case ControlKind::SpinBox:
        case ControlKind::ComboBox:
            record.fixedSize = FixedHeight;
            break;
        default:
            break;
    }
    return record;
}

ResizeFactor resizeFactor(int newExtent, int designedExtent) {
    if (designedExtent <= 0) {
        return kUnitFactor;
    }
    // Adding half the divisor does the rounding: 500 over 300 gives 10000300 / 600 = 16667. A
    // negative extent counts as 0.
    const Exact numerator = Exact(std::max(newExtent, 0)) * 2 * kUnitFactor + designedExtent;
    const Exact factor = numerator / (Exact(designedExtent) * 2);
    return static_cast<ResizeFactor>(
        std::min<Exact>(factor, std::numeric_limits<ResizeFactor>::max()));
}

ResizeFactors resizeFactors(QSize newWindow, QSize designedWindow) {
    return {resizeFactor(newWindow.width(), designedWindow.width()),
            resizeFactor(newWindow.height(), designedWindow.height())};
}

ControlPlacement placeControl(const ControlRecord& control, QSize designedWindow, QSize newWindow,
                              ResizeFactors factors) {
    const QRect& designed = control.designed;
    const Axis across{designed.x(),
                      designed.width(),
                      designedWindow.width(),
                      newWindow.width(),
                      factors.horizontal,
                      (control.fixedSize & FixedWidth) != 0,
                      static_cast<uint8_t>(control.strategy & 0xff)};
    const Axis down{designed.y(),
                    designed.height(),
                    designedWindow.height(),
                    newWindow.height(),
                    factors.vertical,
                    (control.fixedSize & FixedHeight) != 0,
                    static_cast<uint8_t>(control.strategy >> 8)};
    ControlPlacement placement;
    // Position and extent are cut separately, so the far side can miss its own scaled place by a
    // pixel: 15 and 15 at factor 12500 give 18 + 18 = 36, while 30 would give 37.
    placement.rect = QRect(cut(positionOf(across)), cut(positionOf(down)), cut(extentOf(across)),
                           cut(extentOf(down)));
    placement.widthFromContent = control.sizesItself;
    return placement;
}

}  // namespace velmora::ui
