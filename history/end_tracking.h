#pragma once
// EndTracking: finishes an interrupted mouse drag before the history moves.
//
// When a view holds the mouse capture, the views layer releases it and sends that view a
// mouse-up at the current cursor position with the cancelled flag set. The views layer owns the
// capture, so it installs the handler; until it does, EndTracking does nothing.
//
// Host thread only.

namespace framework {

using EndTrackingHandler = void (*)();

// Installs the handler (null: none) and returns the previous one.
EndTrackingHandler SetEndTrackingHandler(EndTrackingHandler handler);

void EndTracking();

} // namespace framework
