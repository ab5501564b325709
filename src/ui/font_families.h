#pragma once
// The font families our window and report designs name, as plain text: tables written where
// no Qt is linked (the browses' tables beside their headless engine) name them from here.
// fonts.h resolves them to the installed faces.

namespace velmora::ui {

inline constexpr char kMsSansSerif[] = "MS Sans Serif";
inline constexpr char kTimesNewRoman[] = "Times New Roman";
inline constexpr char kArial[] = "Arial";
// The font of a window designed without one.
inline constexpr char kSystemFontFamily[] = "System";
inline constexpr int kSystemFontPoints = 10;

}  // namespace velmora::ui
