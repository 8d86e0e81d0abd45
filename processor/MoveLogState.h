#pragma once

#include <juce_core/juce_core.h>

#include <map>

// The move logger's record of one parameter.
struct SeenParam
{
    juce::String logged;
    juce::String latest;
    juce::uint32 changedAtMs = 0;
};

// A "Move:" line waiting for its key to rest before it is logged.
struct PendingMove
{
    juce::String text;
    juce::uint32 ms = 0;
};

// What the timer has logged and what waits to be: moves filed by key until
// they rest, each parameter's last logged value, and the states whose change
// gets one line. Message side only.
struct ProcessorLogState
{
    std::map<juce::String, PendingMove> pendingMoves;
    std::map<juce::String, SeenParam> seenParams;
    bool quietMoves = true;
    bool advancedLogged = false;
    juce::String shownLogged;
    bool playingLogged = false;
    bool playStraightLogged = false;
    bool thruLogged = false;
};
