#pragma once

#include "look/Theme.h"

// What the look's widgets need of the window that holds them: only whether it
// shows the dark palette. They ask at every paint, so a theme switch is one
// repaint away. Message thread only.
class LookOwner
{
public:
    virtual ~LookOwner() = default;

    [[nodiscard]] virtual bool showsDark() const = 0;

    [[nodiscard]] const Theme& theme() const { return showsDark() ? Theme::dark() : Theme::light(); }
};
