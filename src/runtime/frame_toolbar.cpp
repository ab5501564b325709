/*
 * Holds an enabled flag and a tooltip for each toolbar control, and emits changed with the
 * control's number so that a display can follow. The setters drop numbers outside the range and
 * values already held, so a repeated call sends no signal.
 */
#include "runtime/frame_toolbar.h"

namespace velmora::runtime {

namespace {

// Callers check the range first: 2000 gives 0, but a smaller number would wrap to a huge index.
size_t indexOf(int control) {
    return static_cast<size_t>(control - kFirstToolbarControl);
}

}  // namespace

FrameToolbar& FrameToolbar::instance() {
    // Never deleted, so the reference stays valid even while static objects are destroyed at exit.
    static FrameToolbar* toolbar = new FrameToolbar;
    return *toolbar;
}

FrameToolbar::FrameToolbar() {
    reset();
}

void FrameToolbar::reset() {
    for (int control = kFirstToolbarControl; control <= kLastToolbarControl; ++control) {
        const ToolbarButtonDef* def = toolbarButtonDef(control);
        // The help text is not a button: it shows until a window says otherwise.
        states_[indexOf(control)] =
            State{control == ToolbarHelp, def ? QString::fromLatin1(def->toolTip) : QString()};
        // Sent even when the state is the same as before, unlike in the setters.
        emit changed(control);
    }
}

void FrameToolbar::setEnabled(int control, bool enabled) {
    if (!isToolbarControl(control) || states_[indexOf(control)].enabled == enabled) {
        return;
    }
    states_[indexOf(control)].enabled = enabled;
    emit changed(control);
}

void FrameToolbar::setEnabled(int first, int last, bool enabled) {
    for (int control = first; control <= last; ++control) {
        setEnabled(control, enabled);
    }
}

bool FrameToolbar::isEnabled(int control) const {
    return isToolbarControl(control) && states_[indexOf(control)].enabled;
}

void FrameToolbar::setToolTip(int control, const QString& toolTip) {
    if (!isToolbarControl(control) || states_[indexOf(control)].toolTip == toolTip) {
        return;
    }
    states_[indexOf(control)].toolTip = toolTip;
    emit changed(control);
}

QString FrameToolbar::toolTip(int control) const {
    return isToolbarControl(control) ? states_[indexOf(control)].toolTip : QString();
}

}  // namespace velmora::runtime
