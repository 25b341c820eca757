#pragma once

// A top-level window's place on the desktop: taken from the window for the
// settings file, and given back to it at the next start.

#include <QList>
#include <QRect>

#include "settingsfile.h"

class QWidget;

namespace miramo::ui {

// Returns frame brought onto screens (their available areas): made no larger than
// the screen it lies on most and, when part of it lies on no screen, moved wholly
// onto that screen; a frame that meets no screen goes to the centre of primary (no
// larger than it). Without screens the frame stays.
QRect KeepOnScreens(const QRect& frame, const QList<QRect>& screens, const QRect& primary);

// Returns a frame of the window's present size centred in the primary screen's
// available area.
QRect CentredFrame(const QWidget* window);

// Returns the window's placement: its normal frame geometry and its state.
WindowPlacement PlacementOf(const QWidget* window);

// Puts the window's frame at placement.normal (on the primary screen when that lies
// on no screen; the window's present size when it has no area) and sets its state
// from placement.state. The frame's size holds once the window manager's frame
// is known, after the window is first shown.
void ApplyPlacement(QWidget* window, const WindowPlacement& placement);

}  // namespace miramo::ui
