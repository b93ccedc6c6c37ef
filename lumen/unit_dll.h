// UnitDll: the logo splash window, shown by OpenL, closed by CloseL or by itself after 4 s.
#pragma once

#include <QEvent>
#include <QWidget>

#include "lumen/proc_window.h"

namespace lumen::UnitDll {

inline constexpr std::string_view kClassName = "LogoQOR";
inline constexpr const char* kWindowTitle = "VEDuvur";
inline constexpr int kWindowSize = 160;
inline constexpr int kCloseTimer = 1;
inline constexpr int kCloseAfterMs = 4000;
inline constexpr int kRepaintTimer = 2;
inline constexpr int kRepaintEveryMs = 200;

// Shows the splash centred on the primary screen and returns at once; the window belongs to
// the calling thread and lives while that thread runs its event loop. Makes the application
// object when the host has none. A splash that is still shown is closed first.
void OpenL();

// Destroys the splash; nothing when it has gone already, or when called from a thread other
// than the one the splash belongs to.
void CloseL();

// Draws the logo bitmap at the window's origin; only valid while the window paints.
void PaintLogo(QWidget& window);

// The window procedure of the splash window class.
bool SplashWindowProc(ProcWindow& window, QEvent* event);

}  // namespace lumen::UnitDll
