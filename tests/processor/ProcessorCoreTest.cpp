/*
 * Pins down what a host and the rest of the plug-in can rely on from a newly built processor: bus
 * layouts, fixed answers, start values and the readers that turn parameters into working values.
 * Tests write through setPlain and read back through those readers, so the two are checked as a
 * pair. The LITE edition shows the host 3 parameters and keeps the other 19 in a hidden processor,
 * and the same ids must work in both editions. Building a LITE processor also changes process-wide
 * names, which is why one test does it while another thread is logging.
 */
#include "processor/HiddenSettings.h"
#include "tests/processor/ProcessorFixture.h"

#include <atomic>
#include <thread>

namespace
{
using Set = juce::AudioChannelSet;

class ProcessorCore : public ProcessorTest
{
};

// Counts what the host would hear of gestures and value changes.
struct HostEar final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    // Plain ints are enough, because the callbacks arrive on the thread that calls setPlain.
    int changes = 0, begins = 0, ends = 0;
};

// With no input given, the layout has no input bus at all. That differs from Set::disabled(),
// which is a bus with zero channels, and hosts may ask for either.
juce::AudioProcessor::BusesLayout layoutOf (std::optional<Set> in, Set out)
{
    juce::AudioProcessor::BusesLayout layout;
    if (in)
        layout.inputBuses.add (*in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST_F (ProcessorCore, AcceptsMatchingMonoOrStereoAndADisabledInputOnly)
{
    VantorikProcessor p (false);
    struct Case
    {
        std::optional<Set> in;
        Set out;
        bool accepted;
    };
    // The rule these pairs trace: the output is mono or stereo, and the input has the same
    // channels or none. A mono input to a stereo output is refused, as is a matching pair wider
    // than stereo.
    const std::vector<Case> cases {
        { Set::stereo(), Set::stereo(), true },       { Set::mono(), Set::mono(), true },
        { Set::disabled(), Set::stereo(), true },     { Set::disabled(), Set::mono(), true },
        { std::nullopt, Set::stereo(), true },        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },        { Set::stereo(), Set::create5point1(), false },
        { Set::create5point1(), Set::create5point1(), false }, { Set::createLCR(), Set::createLCR(), false },
        { Set::stereo(), Set::disabled(), false },    { Set::disabled(), Set::disabled(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (p.isBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << (c.in ? c.in->getDescription() : juce::String ("no bus")) << " -> " << c.out.getDescription();
}

TEST_F (ProcessorCore, HostAnswers)
{
    VantorikProcessor p (false);
    EXPECT_EQ (p.getName(), "VANTORIK");
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());

    // One program is reported because some hosts cope badly with zero. It has no name, and
    // renaming it has no effect.
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    p.setCurrentProgram (0);
    p.changeProgramName (0, "renamed");
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_EQ (p.getParameters().size(), 22);

    EXPECT_EQ (p.getBypassParameter(), p.parameters.getParameter ("bypass"));
    EXPECT_EQ (p.hidden, nullptr);
    // An unknown id gives a null pointer, so callers of raw with an uncertain id must test for it.
    EXPECT_EQ (p.raw ("nothing"), nullptr);
    // The pointers are compared, not the values: raw hands out the live atomic itself.
    EXPECT_EQ (p.raw ("chaos"), p.parameters.getRawParameterValue ("chaos"));
}

TEST_F (ProcessorCore, FullEditionStartsWithDefaultsAndLogsItsOpeningLine)
{
    VantorikProcessor p (false);
    EXPECT_FALSE (p.lite);
    EXPECT_FALSE (p.liteThru);
    EXPECT_EQ (p.captureBars, 0);
    EXPECT_FALSE (p.mixWithTrack);
    EXPECT_FLOAT_EQ (p.chaos01(), 0.25f);
    // The remembered values start equal to the parameters, so nothing looks like a user's move
    // right after opening.
    EXPECT_FLOAT_EQ (p.lastChaos, 0.25f);
    EXPECT_FALSE (p.lastKeep);
    EXPECT_TRUE (p.lastGroove);
    EXPECT_EQ (p.cutIndex(), 2);
    // The parameter stores a choice index; index 2 stands for 2 bars.
    EXPECT_EQ (p.fillEveryBars(), 2);

    const auto lines = logLines();
    // Stops the test here if the count is wrong, since the next check indexes the list. The date
    // takes 10 characters, the blank 1 and the time 8, hence the cut at 19.
    ASSERT_EQ (lines.size(), 1);
    // "YYYY-MM-DD HH:MM:SS", two blanks, the text.
    EXPECT_EQ (lines[0].substring (19), "  ---- VANTORIK 1.0.0 opened");
    EXPECT_EQ (Log::file().getFileName(), "test.log");
}

TEST_F (ProcessorCore, LiteEditionStartsArmedWithItsOwnValues)
{
    VantorikProcessor p (true);
    EXPECT_TRUE (p.lite);
    EXPECT_TRUE (p.liteThru);
    EXPECT_EQ (p.captureBars, 2);
    EXPECT_TRUE (p.mixWithTrack);
    EXPECT_TRUE (p.mixWithPinned);
    // This flag and the log's name belong to the whole process, so they affect later tests until
    // the fixture's TearDown resets them.
    EXPECT_TRUE (VantorikProcessor::liteFolders);
    EXPECT_EQ (Log::name, "VANTORIK LITE");

    EXPECT_FLOAT_EQ (p.chaos01(), 0.3f);
    EXPECT_FLOAT_EQ (p.lastChaos, 0.3f);
    EXPECT_FLOAT_EQ (p.raw ("mix")->load(), 40.0f);
    EXPECT_EQ (p.cutIndex(), 2);

    // The host sees the LITE face; everything else reads through the hidden set.
    ASSERT_EQ (p.getParameters().size(), 3);
    ASSERT_NE (p.hidden, nullptr);
    // Together with the 3 visible ones this makes the 22 parameters of the full edition.
    EXPECT_EQ (p.hidden->getParameters().size(), 19);
    EXPECT_EQ (p.hidden->getName(), "hidden");
    EXPECT_FALSE (p.hidden->hasEditor());
    // raw picks the set that owns the id: chaos lives in the hidden one, cut and bypass in the one
    // the host sees.
    EXPECT_EQ (p.raw ("chaos"), p.hidden->parameters.getRawParameterValue ("chaos"));
    EXPECT_EQ (p.raw ("cut"), p.parameters.getRawParameterValue ("cut"));
    EXPECT_EQ (p.getBypassParameter(), p.parameters.getParameter ("bypass"));

    const auto lines = logLines();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0].substring (19), "  ---- VANTORIK LITE 1.0.0 opened");
}

// A LITE instance opening while another instance's timer thread logs: the
// name that thread reads is set under the log's lock, once. ThreadSanitizer
// reports the unguarded form here.
TEST_F (ProcessorCore, LiteInstancesOpenWhileAnotherThreadLogs)
{
    Log::fileForTests = juce::File(); // the private HOME's log, named by Log::name
    std::atomic<int> written { 0 };
    std::atomic<bool> done { false };
    std::thread logger ([&]
    {
        while (! done.load (std::memory_order_relaxed))
        {
            Log::write ("tick");
            // Relaxed, so waiting on it orders nothing between the threads.
            written.fetch_add (1, std::memory_order_relaxed);
        }
    });
    // Waits until the other thread is certainly in its logging loop, so that the constructors
    // below overlap with it.
    while (written.load (std::memory_order_relaxed) < 3)
        std::this_thread::yield();

    {
        VantorikProcessor first (true);
        // The second instance opens when the name is already set, and must not write it again
        // while the thread reads it.
        VantorikProcessor second (true);
        EXPECT_EQ (Log::name, "VANTORIK LITE");
    }
    done.store (true, std::memory_order_relaxed);
    // The thread has to end before the log is read and before TearDown assigns the name without a
    // lock.
    logger.join();

    const auto liteLog = Log::file().loadFileAsString();
    EXPECT_EQ (Log::file().getFileName(), "VANTORIK LITE.log");
    // Tested with contains, because the opening line sits among an unknown number of ticks.
    EXPECT_TRUE (liteLog.contains ("---- VANTORIK LITE 1.0.0 opened")) << liteLog.substring (0, 400);
}

TEST_F (ProcessorCore, DriveAmountGrowsOverTheTopOfChaos)
{
    VantorikProcessor p (false);
    // The amount stays zero up to 70 and then rises in a straight line to 1.1 at 100. Halfway, at
    // 85, that is (85 - 70) / 30 * 1.1 = 0.55.
    const std::vector<std::pair<float, float>> onCases { { 0, 0 }, { 50, 0 }, { 70, 0 }, { 85, 0.55f }, { 100, 1.1f } };
    for (const auto& [chaos, amount] : onCases)
    {
        p.setPlain ("chaos", chaos);
        EXPECT_NEAR (p.driveAmount(), amount, 1.0e-5) << "CHAOS " << chaos;
    }
    // CHAOS is still at 100 from the last case, so the zero comes from the switch alone.
    p.setPlain ("drive", 0);
    EXPECT_EQ (p.driveAmount(), 0.0f);
}

TEST_F (ProcessorCore, FillEveryAndTrimReaders)
{
    VantorikProcessor p (false);
    // Bars for each choice index; zero bars means no fills.
    const int bars[] = { 0, 1, 2, 4, 8 };
    for (int i = 0; i < 5; ++i)
    {
        p.setPlain ("fillevery", (float) i);
        EXPECT_EQ (p.fillEveryBars(), bars[i]);
    }

    EXPECT_FLOAT_EQ (p.trimTarget(), 1.0f);
    p.setPlain ("trim", -24.3f);
    // The low end of the knob is true silence: -24.3 dB would otherwise be a gain of about 0.061.
    EXPECT_EQ (p.trimTarget(), 0.0f);
    p.setPlain ("trim", -24.5f);
    EXPECT_EQ (p.trimTarget(), 0.0f);
    p.setPlain ("trim", -6.0f);
    EXPECT_NEAR (p.trimTarget(), std::pow (10.0f, -6.0f / 20.0f), 1.0e-4);
    p.setPlain ("trim", 12.0f);
    // The gain is about 3.98 here against 0.50 at -6 dB, so the tolerance is wider.
    EXPECT_NEAR (p.trimTarget(), std::pow (10.0f, 12.0f / 20.0f), 1.0e-3);
}

TEST_F (ProcessorCore, SetPlainOpensAGestureOnlyForARealChange)
{
    VantorikProcessor p (false);
    HostEar ear;
    p.addListener (&ear);

    // keep starts off, so this is a real change: one gesture opened, one value sent, one gesture
    // closed.
    p.setPlain ("keep", 1.0f);
    EXPECT_TRUE (p.keepOn());
    EXPECT_EQ (ear.begins, 1);
    EXPECT_EQ (ear.ends, 1);
    EXPECT_EQ (ear.changes, 1);

    p.setPlain ("keep", 1.0f);
    p.setPlain ("chaos", 25.0f);       // the value it already has
    p.setPlain ("chaos", 25.005f);     // closer than the tolerance
    // An unknown id is ignored without a gesture.
    p.setPlain ("no such thing", 1.0f);
    EXPECT_EQ (ear.begins, 1);
    EXPECT_EQ (ear.changes, 1);

    p.setPlain ("cut", 0.0f);
    EXPECT_EQ (p.cutIndex(), 0);
    EXPECT_EQ (ear.begins, 2);
    EXPECT_EQ (ear.ends, 2);
    // The listener is declared after the processor and so is destroyed first; it has to be removed
    // before the processor is left with a dangling pointer.
    p.removeListener (&ear);
}

TEST_F (ProcessorCore, SetPlainReachesTheHiddenSetInLite)
{
    VantorikProcessor p (true);
    // chaos is one of the hidden parameters, so the write has to find its way past the set the
    // host sees.
    p.setPlain ("chaos", 80.0f);
    EXPECT_FLOAT_EQ (p.chaos01(), 0.8f);
    p.setPlain ("mix", 10.0f);
    EXPECT_FLOAT_EQ (p.raw ("mix")->load(), 10.0f);
}

TEST_F (ProcessorCore, FlavoursFollowTheSwitchesAndNeverSetMusical)
{
    VantorikProcessor p (false);
    EXPECT_EQ (p.flavours().mask(), FxBit::all & ~FxBit::musical);

    const std::vector<std::pair<const char*, int>> switches {
        { "rev", FxBit::reverse }, { "pitch", FxBit::pitch },   { "pan", FxBit::pan },
        { "filter", FxBit::filter }, { "stutter", FxBit::stutter }, { "volume", FxBit::volume },
        { "reverb", FxBit::reverb }, { "delay", FxBit::delay },
    };
    auto expected = FxBit::all & ~FxBit::musical;
    // The switches are turned off one after another and stay off, so each step also checks that
    // the earlier bits have not come back.
    for (const auto& [id, bit] : switches)
    {
        p.setPlain (id, 0.0f);
        expected &= ~bit;
        EXPECT_EQ (p.flavours().mask(), expected) << id;
        EXPECT_FALSE (p.flavours().musical);
    }
    // Reaching zero proves that the table covers every bit in FxBit::all except musical; a new
    // flavour without a row here fails this line.
    EXPECT_EQ (expected, 0);
}
