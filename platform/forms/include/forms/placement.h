// Where a window centred at its first show goes when the user is looking at
// something on the screen: clear of it where the screen has room.
#pragma once
#include <QPoint>
#include <QRect>
#include <functional>

namespace forms {

// The screen area (global pixels) that windows centred on their owner or on
// the screen keep clear of at their first show, asked at that moment; an
// empty rectangle (or no function) keeps them centred. Returns the function
// it replaces.
std::function<QRect()> SetCentredWindowsKeepClear(std::function<QRect()> area);

// The top-left corner for the window frame `centred` on the screen area
// `screen` so that it covers as little of `view` as it can: where it stands
// when it covers none of it; else the nearest of the places beside the view
// (right, left, below, above, each moved back onto the screen) that covers
// the least of it, and where it stands when none covers less.
QPoint PlaceClearOf(const QRect& screen, const QRect& centred, const QRect& view);

}  // namespace forms
