// What the editor remembers between runs (QSettings, organisation "Korvane",
// application "Pyrelab"; tests give their own names and folder), by key.
#pragma once

namespace PyrelabSettings {

// The window's place and size (QWidget::saveGeometry).
inline constexpr const char *Geometry = "window/geometry";
// Up to eight effects loaded or saved, the latest first (absolute paths).
inline constexpr const char *RecentFiles = "files/recent";
// The folder of the effect last loaded or saved.
inline constexpr const char *LastFolder = "files/lastFolder";
// The preview's background colour, as "#rrggbb".
inline constexpr const char *Background = "preview/background";
// Whether the wheel over the preview moves the scene the other way.
inline constexpr const char *InvertWheel = "preview/invertWheel";

}  // namespace PyrelabSettings
