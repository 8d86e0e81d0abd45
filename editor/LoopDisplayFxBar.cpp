#include "editor/LoopDisplay.h"

// The effect bar reads the open slice from the display and repaints it after
// a click changed the slice's rules (the outline of the open slice and the
// step marks follow them).

LoopDisplay::FxBar::FxBar (LoopDisplay& owner) : SliceFxBar (owner.proc, owner.owner), display (&owner)
{
    openSlice = [this] { return display->fxSlice; };
    onChange = [this] { display->repaint(); };
}

LoopDisplay::FxBar::~FxBar() = default;
