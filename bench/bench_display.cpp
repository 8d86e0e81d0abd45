// One paint of the loop display at its heaviest: a 60-second loop cut into
// 256 slices, ADVANCED, drawn at scale 2 while the playhead moves. The window
// repaints it up to 30 times a second, so it must stay far below 33 ms.
#include "editor/LoopDisplay.h"
#include "engine/Log.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
// Gives the display its light or dark answer without an editor window. The flag is set before the
// display is built.
struct Owner : LookOwner
{
    bool dark = false;
    bool showsDark() const override { return dark; }
};

// Makes a fresh loop on each call. Noise bursts restart every 11250 samples, which is one of 256
// equal parts of 60 * 48000, so each slice starts on a loud attack and decays. The fixed seed
// gives every run the same waveform to draw.
std::shared_ptr<LoopData> minuteLoop()
{
    auto loop = std::make_shared<LoopData>();
    loop->name = "Minute";
    loop->category = "Your loop";
    loop->sampleRate = 48000.0;
    const int n = 60 * 48000;
    loop->audio.setSize (2, n);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            loop->audio.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-(float) (i % 11250) / 3000.0f));
    loop->beats = loop->beatsOrig = 64; // 64 BPM; a slice per sixteenth: 256
    loop->computePeaks (8192);
    loop->keepAsFull();
    return loop;
}

void paintDisplay (benchmark::State& state, bool dark)
{
    // Declared first so that it is destroyed last: the processor and the display need JUCE up for
    // their whole lives.
    juce::ScopedJuceInitialiser_GUI gui;
    Log::fileForTests = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bench_display.log");
    VantorikProcessor proc (false);
    proc.setPlain ("cut", 1.0f);
    proc.setLoop (minuteLoop(), {});
    proc.advanced = true;
    Owner owner;
    owner.dark = dark;
    LoopDisplay display (proc, owner);
    display.setBounds (0, 0, 672, 236);
    // Set by hand, as no mouse moves over the display here.
    display.hoverSlice = 100;
    proc.diceRunning = true;

    // Twice the display's bounds, to match the scale of 2 set on each Graphics below.
    juce::Image image (juce::Image::ARGB, 672 * 2, 236 * 2, true);
    double beat = 0.0;
    for (auto _ : state)
    {
        // Wraps at the loop's 64 beats, so the slice worked out from it stays within 0 to 255:
        // beat 10.3 gives slice 41.
        beat = std::fmod (beat + 0.1, 64.0);
        proc.shuffler.playingBeat = beat;
        proc.shuffler.playingSlice = (int) (beat * 4.0);
        proc.shuffler.playingStep = (int) (beat * 4.0);
        // A new context for each paint, or the scale would multiply from one pass to the next.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        display.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (300, 200));
    }
    state.counters["slices"] = proc.sliceMapCopy() != nullptr ? proc.sliceMapCopy()->slices() : 0;
    // The count as it stands after the last paint, not a figure per paint.
    state.counters["waveRedraws"] = display.wave.redraws;
    Log::fileForTests = juce::File();
}
} // namespace

static void BM_DisplayPaint256SlicesLight (benchmark::State& state) { paintDisplay (state, false); }
static void BM_DisplayPaint256SlicesDark (benchmark::State& state) { paintDisplay (state, true); }
BENCHMARK (BM_DisplayPaint256SlicesLight)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DisplayPaint256SlicesDark)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
