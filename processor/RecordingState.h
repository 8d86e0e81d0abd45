#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// THRU and CAPTURE recording: the take's beats, the sound runs and the song's
// cycles and jumps the recording machine watches, and the capture request.
// The atomics are written by the audio thread or the message side and read by
// the other; the plain values belong to the timer's recording machine.
struct ProcessorRecordingState
{
    std::atomic<double> recStartBeat { -1.0 };
    std::atomic<double> recEndBeat { -1.0 };
    std::atomic<bool> recClickedOff { false };
    std::atomic<bool> recWaitingForSound { false };
    std::atomic<double> recArmBeat { 0.0 };
    std::atomic<double> lastSoundBeat { -1.0e9 };
    std::atomic<double> soundStartBeat { -1.0e9 };
    std::atomic<double> playStartBeat { 0.0 };
    std::atomic<double> cycleBeat { 0.0 };
    std::atomic<int> cycleCount { 0 };
    std::atomic<int> cycleBars { 0 };
    std::atomic<double> cyclePhase { 0.0 };
    double recCycleTakeBeat = -1.0;
    int recCycleTakeBars = 0;
    std::atomic<int> jumpCount { 0 };
    std::atomic<double> jumpBeat { 0.0 };
    std::atomic<double> jumpPhase { 0.0 };
    int recJumpsSeen = 0;
    std::atomic<double> hostPpqEnd { 0.0 };
    int recCyclesSeen = 0;

    // Capture settings and the request in flight.
    int captureBars = 0;
    bool captureWaiting = false;
    juce::int64 captureAskedBlock = 0;
    double captureAskedMs = 0.0;
    std::atomic<bool> thru { false };
    std::atomic<bool> captureRecording { false };
    double captureTimeoutMs = 10000.0;
};
