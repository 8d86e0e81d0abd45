#include "processor/PluginProcessor.h"
#include "support/SteadySong.h"
#include "tests/realtime/AllocationCounter.h"
#include "tests/realtime/ClickLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The processor's own hand-over between the message side and a real audio
// thread that plays blocks as fast as it can: every block is checked for a
// loop rendered through another loop's map, and every roll asked for on the
// message side for a pattern that no single roll makes; a pile entry brought
// back amid the audio thread's rolls is checked the same way.

namespace
{
bool mapBelongsTo (const SliceMap& map, const LoopData& loop)
{
    return map.slices() > 0 && map.startSamples.back() + map.lengths.back() == loop.audio.getNumSamples();
}

// Plays 64-sample blocks on its own thread until stopped, calling check after
// each one on that thread, and counts what the blocks allocate.
template <typename Check>
class AudioThread
{
public:
    AudioThread (VantorikProcessor& processor, SteadySong& songToPlay, double rate, Check checkBlock)
        : p (processor), song (songToPlay), sampleRate (rate), check (checkBlock),
          thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        running.store (false);
        thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int64_t> allocations { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        while (running.load())
        {
            buffer.clear();
            {
                AllocationCounter counter;
                p.processBlock (buffer, midi);
                allocations.fetch_add (counter.count());
            }
            check();
            song.advance (64, sampleRate);
            blocks.fetch_add (1);
        }
    }

    VantorikProcessor& p;
    SteadySong& song;
    double sampleRate;
    Check check;
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace

TEST (HandOverStress, EveryBlockRendersItsLoopThroughThatLoopsMapAndTables)
{
    VantorikProcessor p (false);
    p.setPlain ("cut", 0.0f);  // Hits
    p.setPlain ("sens", 40.0f); // hits searched anew on every cut: a slow cut
    p.setPlain ("chaos", 60.0f);
    SteadySong song;
    p.setPlayHead (&song);
    p.prepareToPlay (48000.0, 64);

    std::vector<std::shared_ptr<LoopData>> loops;
    for (int k = 0; k < 4; ++k)
        loops.push_back (clickLoop (4 * 48000 + 997 * k, 8));

    int wrongMap = 0, wrongTables = 0, diced = 0;
    {
        AudioThread audio (p, song, 48000.0, [&] {
            if (p.audioLoop == nullptr || p.audioSliceMap == nullptr)
                return;
            if (! mapBelongsTo (*p.audioSliceMap, *p.audioLoop))
                ++wrongMap;
            if (p.dicedThisBlock)
            {
                ++diced;
                // Read as one whole pattern, with the map it was written for:
                // after this block ended, a message side that found the
                // audio thread late (a loaded machine) may already have
                // copied in the tables of the next loop, which is no fault.
                const int n = p.audioSliceMap->slices();
                int tablesMap = 0;
                bool fits = true;
                p.readLivePattern ([&] {
                    tablesMap = p.liveTablesMapId.load();
                    fits = p.shuffler.steps.load() == n;
                    for (int i = 0; i < n && fits; ++i)
                        fits = p.shuffler.stepSlice[(size_t) i].load() < n;
                });
                if (tablesMap == p.audioSliceMap->id && ! fits)
                    ++wrongTables;
            }
        });

        for (int load = 0; load < 24; ++load)
        {
            p.setLoop (loops[(size_t) load % loops.size()], {});
            const int seen = audio.blocks.load();
            while (audio.blocks.load() < seen + 20)
                std::this_thread::yield();
        }
    }
    p.setPlayHead (nullptr);

    EXPECT_EQ (wrongMap, 0) << "blocks that diced a loop through another loop's map";
    EXPECT_EQ (wrongTables, 0) << "blocks whose tables were written for another map";
    EXPECT_GT (diced, 0);
}

TEST (HandOverStress, RollsAskedWhileTheAudioThreadRollsLeaveAPatternOneRollMakes)
{
    VantorikProcessor p (false);
    p.setPlain ("cut", 1.0f); // 1/16: 16 steps
    p.setPlain ("chaos", 90.0f); // the audio thread rolls at every pass
    SteadySong song;
    song.bpm = 480.0;
    p.setPlayHead (&song);
    p.prepareToPlay (8000.0, 64);
    p.setLoop (clickLoop (4 * 12000, 4), {});
    const auto map = p.sliceMapCopy();
    ASSERT_NE (map, nullptr);

    // What a single roll with the seed of counter value n leaves.
    const auto rolledBy = [&] (int n) {
        Shuffler reference;
        VantorikProcessor::resetPattern (reference, map->slices());
        reference.roll (p.chaos01(), ((std::uint32_t) n + 1u) * 0x9E3779B1u, map.get(), p.grooveOn(), p.flavours());
        std::vector<int> steps;
        for (int k = 0; k < map->slices(); ++k)
            steps.push_back (StepCode::pack (reference.stepSlice[(size_t) k].load(), reference.stepFx[(size_t) k].load()));
        return steps;
    };

    int mixed = 0, audioRolls = 0;
    {
        AudioThread audio (p, song, 8000.0, [] {});
        for (int roll = 0; roll < 400; ++roll)
        {
            const int before = p.rollCounter.load();
            p.rollNow();
            // A block ends inside every round, so the rounds span the audio
            // thread's passes however slowly a loaded machine runs it.
            const int blocksNow = audio.blocks.load();
            while (audio.blocks.load() <= blocksNow)
                std::this_thread::yield();
            const auto steps = p.currentSteps();
            const int after = p.rollCounter.load();
            audioRolls += after - before - 1;

            bool made = false;
            for (int n = before - 1; n < after && ! made; ++n)
                made = steps == rolledBy (n);
            if (! made)
                ++mixed;
        }
    }
    p.setPlayHead (nullptr);

    EXPECT_EQ (mixed, 0) << "patterns that neither roll makes, of 400 overlapped with " << audioRolls
                         << " rolls of the audio thread";
    EXPECT_GT (audioRolls, 0);
}

TEST (HandOverStress, BringingBackAnEntryWhileTheAudioThreadRollsLeavesThatEntryWhole)
{
    VantorikProcessor p (false);
    p.setPlain ("cut", 1.0f); // 1/16: 16 steps
    p.setPlain ("chaos", 90.0f); // the audio thread rolls at every pass
    p.setPlain ("keep", 0.0f);
    SteadySong song;
    song.bpm = 480.0;
    p.setPlayHead (&song);
    p.prepareToPlay (8000.0, 64);
    p.setLoop (clickLoop (4 * 12000, 4), {});
    for (int k = 0; k < 3; ++k)
    {
        p.rollNow();
        p.updatePile();
    }
    std::vector<int> ids;
    for (const auto& entry : p.pile)
        ids.push_back (entry.id);
    ASSERT_GE (ids.size(), 3u);
    // Without a timer to take rolls into the pile, each bring-back first
    // stores the rolled pattern on the entry brought back before: what an
    // entry holds is read from the pile after the call.
    const auto stepsOf = [&p] (int id) {
        for (const auto& entry : p.pile)
            if (entry.id == id)
                return entry.steps;
        return std::vector<int>();
    };

    int broken = 0, audioRolls = 0;
    juce::Random random (7);
    {
        AudioThread audio (p, song, 8000.0, [] {});
        for (int round = 0; round < 150; ++round)
        {
            // KEEP off lets the audio thread roll again at the loop's next
            // pass; the bring-back starts a little before it, so its steps
            // meet the audio thread's roll.
            p.setKeep (false);
            const int rollsBefore = p.rollCounter.load();
            const double early = 0.25 * random.nextDouble(); // beats; a block is 0.064
            for (;;)
            {
                const double inPass = std::fmod (song.ppq.load(), 4.0);
                if (inPass >= 3.9 - early && inPass < 4.0 - early)
                    break;
                std::this_thread::yield();
            }

            const int id = ids[(size_t) round % ids.size()];
            p.bringBack (id);
            audioRolls += p.rollCounter.load() - rollsBefore;
            if (p.currentSteps() != stepsOf (id) || p.currentPileId != id || ! p.keepOn())
                ++broken;
        }
        EXPECT_EQ (audio.allocations.load(), 0) << "the audio thread allocated while it took brought-back patterns";
    }
    p.setPlayHead (nullptr);

    EXPECT_EQ (broken, 0) << "bring-backs of 150 that did not leave their entry, with " << audioRolls
                          << " rolls of the audio thread among them";
    EXPECT_GT (audioRolls, 0);
}
