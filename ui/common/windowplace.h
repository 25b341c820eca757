#pragma once

// Where a window opens: centred over the window it belongs to (or the screen), and
// wholly on a screen, title bar included, whatever the window manager has told the
// program yet. Every window and box of the program that places itself comes here.

#include <QMargins>
#include <QRect>

class QWidget;

namespace miramo::ui {

// Returns frame moved (not resized) so that it lies within area; a frame larger than
// area keeps its top-left corner in area's, so that the title bar stays reachable.
QRect FitInto(const QRect& frame, const QRect& area);

// Returns the window manager's frame around window, as far as it is known: its own
// once it has been shown, else the one around guide (a window of the same program
// that is shown), else none.
QMargins FrameMarginsOf(const QWidget* window, const QWidget* guide = nullptr);

// Returns the frame window gets when it is centred over over's frame (the available
// area of the primary screen when over is null or hidden), brought wholly onto the
// available area of the screen it is centred on.
QRect FrameCentredOver(const QWidget* window, const QWidget* over);

// Moves window to FrameCentredOver(window, over). Where the window manager's frame is
// not known yet, the window is checked again once it is: a frame that then reaches
// off the screen (a title bar above its top) is moved onto it, once.
void CentreOver(QWidget* window, const QWidget* over);

}  // namespace miramo::ui
