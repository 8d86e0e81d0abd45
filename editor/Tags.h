#pragma once

// The small clickable labels of the window: the loop name over the display,
// the kind tag under it, the MIX source tag and the FILL pills.
#include "editor/FillTag.h"
#include "editor/KindTag.h"
#include "editor/LoopName.h"
#include "editor/MixWithTag.h"
