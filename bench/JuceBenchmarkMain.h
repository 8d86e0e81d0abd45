#pragma once

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The main of a benchmark program whose cases build a processor: it runs a
// timer and reads the settings, so JUCE must be up around every case.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
