#pragma once
// Window position memory: every window reopens where the user left it.  Each window procedure
// keeps its window's normal position and size, in the window's dialog units, and whether it was
// maximised, in a section of the settings file named after the procedure:
//
//     RestoreWindowPosition(window, kSettingsFileName, "Browseroadname");   // after opening
//     ...
//     SaveWindowPosition(window, kSettingsFileName, "Browseroadname");      // before closing
//
// `window` is the procedure's top-level window or, in the frame's MDI area, its QMdiSubWindow
// or the widget inside it; a document window's place is relative to the MDI client area and its
// size is that of the widget inside.  A top-level window's place is that of its client area.
// Nothing here ever reports a failure: a settings file that cannot be read reads as empty, one
// that cannot be written is left alone.

#include <QString>

class QWidget;

namespace velmora::ui {

inline constexpr char kSettingsFileName[] = "vlmoraw.INI";

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
QString configDirectory();
// Where a settings file named without a folder lives: in the configuration folder.
QString settingsFilePath(const QString& settingsFile);

// Writes "Maximize", "XPosit", "YPosit", "Width" and "Height" of the window's normal state
// into `section`; the window leaves the maximised state.  A minimised window writes nothing.
void SaveWindowPosition(QWidget* window, const QString& settingsFile, const QString& section);

// Moves and sizes the window as saved (a window of fixed size is only moved) and maximises it
// if it was.  A left edge of 0 stands for nothing saved: then nothing changes at all.
void RestoreWindowPosition(QWidget* window, const QString& settingsFile, const QString& section);

}  // namespace velmora::ui
