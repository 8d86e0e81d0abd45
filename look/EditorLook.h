#pragma once

// Everything the windows take from the look in one include.
#include "look/Card.h"
#include "look/KnobLook.h"
#include "look/Layout.h"
#include "look/LookFont.h"
#include "look/LookOwner.h"
#include "look/MenuLook.h"
#include "look/SrButton.h"
#include "look/Theme.h"
#include "look/ThemeSetting.h"
#include "look/ValueBox.h"
