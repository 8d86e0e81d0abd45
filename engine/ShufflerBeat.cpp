/*
 * Rewrites the unlocked steps as a kick, snare and filler beat drawn from the slices' levels and
 * classes, and supplies the candidate and kick/snare selection that setFill also calls. buildBeat
 * gathers the loud enough slices, gives them roles, rolls one effect word per role slice, lists
 * events by importance and lets them claim steps; only then does it write stepSlice and stepFx.
 * One dice runs through all of it, so adding, dropping or moving a draw changes what the later
 * draws decide for the same seed.
 */
#include "engine/Shuffler.h"

#include "engine/FixedList.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The beat rebuild, the roll's last stage, and the kick and snare choice it
// shares with the fills.

namespace
{
enum class Role
{
    kick,
    snare,
    other
};

// A wished-for hit that repeats in every bar. Its place in the event list is its priority, as the
// first event to claim a step keeps it.
struct BeatEvent
{
    double beat = 0.0; // within a four-beat bar
    int slice = -1;
};

// At most 1 + 3 kicks, 2 snares, 1 ghost and 15 fillers.
constexpr int maxEvents = 25;
// lround (4) + 2 chosen filler slices at most.
constexpr int maxChosen = 6;

// The step among 0..n-1 whose start is nearest to beat b, the lower on a tie.
std::pair<int, double> nearestStep (const std::vector<double>& starts, int n, double b) noexcept
{
    // A binary search, so the first n starts must ascend and n must be at least 1; buildBeat has
    // returned already for n below 2.
    const auto first = starts.begin();
    int j = (int) (std::lower_bound (first, first + n, b) - first); // first start >= b
    if (j >= n)
        j = n - 1;
    int best = j;
    double distance = std::abs (starts[(size_t) j] - b);
    // Walk down while a lower start is as near or nearer (equal starts included).
    for (int i = j - 1; i >= 0; --i)
    {
        const double d = std::abs (starts[(size_t) i] - b);
        // Further down a sorted list the distance cannot shrink again, so the walk may stop. With
        // starts 0 and 0.5 and b = 0.25 both are 0.25 away, and step 0 wins.
        if (d > distance)
            break;
        best = i;
        distance = d;
    }
    return { best, distance };
}

int chosenIndexOf (const FixedList<int, maxChosen>& chosen, int slice) noexcept
{
    for (int i = 0; i < chosen.size(); ++i)
        if (chosen[i] == slice)
            return i;
    return -1;
}

// The effects of one rebuilt hit. never is the slice's never-mask.
int hitWord (int slice, Role role, double x, const ShufflerFlavours& flavours, int never, Xorshift& dice) noexcept
{
    // At x = 0.5 a kick gets effects 40 % of the time, a snare 65 % and a filler 80 %.
    const double chance = role == Role::kick ? 0.4 * x + 0.2 : role == Role::snare ? 0.5 * x + 0.4 : 0.4 * x + 0.6;
    // A missing slice returns before the draw and so uses up no random number.
    if (slice < 0 || dice.next() >= chance)
        return 0;

    enum Option { pitch, filter, reverse, pan, stutter, reverb, delay };
    FixedList<Option, 7> options;
    auto offer = [&] (bool on, int bit, Option option) {
        if (on && (never & bit) == 0)
            options.push (option);
    };
    offer (flavours.pitch, FxBit::pitch, pitch);
    offer (flavours.filter, FxBit::filter, filter);
    if (role == Role::other)
    {
        offer (flavours.reverse, FxBit::reverse, reverse);
        offer (flavours.pan, FxBit::pan, pan);
        offer (x > 0.15 && flavours.stutter, FxBit::stutter, stutter);
    }
    offer (flavours.reverb, FxBit::reverb, reverb);
    offer (flavours.delay, FxBit::delay, delay);
    if (options.empty())
        return 0;

    StepFx::Fields w;
    // Both picks draw from the full list, so the second may hit the same option again and replace
    // its value; two picks can still end as one effect.
    const int picks = x > 0.4 && dice.next() < 0.5 ? 2 : 1;
    for (int i = 0; i < picks; ++i)
    {
        switch (options[dice.below (options.size())])
        {
            case pitch:
            {
                // Drawn for kicks too, though only the other roles read it.
                const bool up = dice.next() >= 0.5;
                if (role == Role::kick) // kicks only ever go down, 1..5 semitones
                {
                    w.pitch = -(std::min ((int) (5.0 * dice.next()), 4) + 1);
                }
                else
                {
                    const int size = flavours.musical ? musicalSteps[dice.below (3)]
                                                      : std::min ((int) (12.0 * dice.next()), 11) + 1;
                    w.pitch = up ? size : -size;
                }
                break;
            }
            case reverse:
                w.reverse = true;
                break;
            case pan:
            {
                const int a = dice.below (4);
                // a is 0..3, so the pan is -6..-3 or 3..6.
                w.pan = dice.next() < 0.5 ? -(3 + a) : 3 + a;
                break;
            }
            case filter:
                if (role == Role::kick)
                    w.filter = StepFx::lowPass;
                else if (role == Role::snare)
                    w.filter = StepFx::highPass;
                else
                    w.filter = dice.next() < 0.5 ? StepFx::lowPass : StepFx::highPass;
                w.strength = std::min ((int) (2.0 * dice.next()), 1) + 1;
                break;
            case stutter:
                w.stutter = 1;
                break;
            case reverb:
                w.reverb = true;
                break;
            case delay:
                w.delay = true;
                break;
        }
    }
    return StepFx::compose (w);
}
} // namespace

// Lists the unskipped slices that reach 15 % of the loudest unskipped level, in ascending order: a
// loudest level of 0.8 sets the limit at 0.12. If all levels are zero, the limit is zero too and
// every unskipped slice passes. The size of out bounds count.
void Shuffler::loudCandidates (const SliceMap& map, int n, std::span<int> out, int& count) const noexcept
{
    count = 0;
    const int limit = std::min (n, (int) out.size());
    float loudest = 0.0f;
    for (int s = 0; s < limit; ++s)
        if (read (sliceSkipped, s) == 0)
            loudest = std::max (loudest, map.levelOf (s));
    for (int s = 0; s < limit; ++s)
        if (read (sliceSkipped, s) == 0 && (double) map.levelOf (s) >= 0.15 * (double) loudest)
            out[(size_t) count++] = s;
}

// The snare is picked second with the kick excluded, so the two never share a slice. A role for
// which no candidate is left comes back as -1, which callers have to handle.
std::pair<int, int> Shuffler::kickAndSnare (const SliceMap& map, std::span<const int> candidates, Xorshift& random) const noexcept
{
    auto pick = [&] (Bone wanted, auto score, int excluded) {
        int matching = 0;
        for (int s : candidates)
            if (s != excluded && map.classOf (s) == wanted)
                ++matching;
        if (matching > 0)
        {
            // index-- stands last in the && chain, so it counts down on matches only: index 2
            // returns the third match.
            int index = random.below (matching);
            for (int s : candidates)
                if (s != excluded && map.classOf (s) == wanted && index-- == 0)
                    return s;
        }
        // No slice of the class: the best-scoring one, a little shaken. Equal
        // or zero scores keep the first.
        int best = -1;
        double bestValue = -std::numeric_limits<double>::infinity();
        for (int s : candidates)
        {
            if (s == excluded)
                continue;
            // The factor runs from 0.85 to 1.15, so scores of 1.0 and 0.8 can change places (0.85
            // against 0.92), but 1.0 and 0.7 cannot (0.85 against 0.805).
            const double value = score (s) * (0.3 * random.next() + 0.85);
            if (value > bestValue)
            {
                bestValue = value;
                best = s;
            }
        }
        return best;
    };

    auto kickScore = [&] (int s) { return (double) map.levelOf (s) * map.lowShareOf (s); };
    auto snareScore = [&] (int s) {
        return (double) map.levelOf (s) * (1.0 - map.lowShareOf (s)) * map.highShareOf (s);
    };
    // A slice 0 classed as kick takes the role without a draw, even if it was too quiet to become
    // a candidate.
    const int kick = read (sliceSkipped, 0) == 0 && map.classOf (0) == Bone::kick ? 0 : pick (Bone::kick, kickScore, -1);
    const int snare = pick (Bone::snare, snareScore, kick);
    return { kick, snare };
}

void Shuffler::buildBeat (float chaos, std::uint32_t seed, const SliceMap* map, ShufflerFlavours flavours) noexcept
{
    // A NaN chaos fails the comparison and becomes 0, which returns below.
    const double x = chaos > 0.0f ? std::min ((double) chaos, 1.0) : 0.0;
    const int n = std::clamp (steps.load(), 0, maxSteps);
    if (x <= 0.0 || x >= 0.999999 || map == nullptr || n < 2 || map->slices() < n || (int) map->levels.size() < n)
        return;

    // The chance that a step keeps what the first three stages gave it.
    const double keepChance = std::clamp ((x - 0.55) / 0.45, 0.0, 1.0);
    const double in = intensityOf (x);
    const int flavourMask = flavours.mask();
    // The lowest seed bit is dropped, so seeds 6 and 7 give the same beat. The constant differs
    // from setFill's, so one seed starts the two dice from different values.
    Xorshift dice ((seed & 0xFFFFFFFEu) ^ 0x1B873593u);

    std::array<int, maxSteps> candidateStore {};
    int candidateCount = 0;
    loudCandidates (*map, n, candidateStore, candidateCount);
    if (candidateCount < 2)
        return;
    const std::span<const int> candidates (candidateStore.data(), (size_t) candidateCount);

    const auto [kick, snare] = kickAndSnare (*map, candidates, dice);

    FixedList<int, maxSteps> others;
    for (int s : candidates)
        if (s != kick && s != snare)
            others.push (s);
    dice.shuffle (others.view());

    FixedList<int, maxChosen> chosen;
    // x = 0.3 asks for lround (2.0) + 2 = 4 filler slices, x = 0.6 and above for 6, limited by how
    // many there are.
    const int wanted = std::min ((int) std::lround (std::min (x / 0.6, 1.0) * 4.0) + 2, others.size());
    for (int i = 0; i < wanted; ++i)
        chosen.push (others[i]);
    // chosen must not stay empty, as it is indexed and its size given to dice.below next. With
    // only a kick and a snare at hand, the snare doubles as filler.
    if (others.empty())
        chosen.push (snare >= 0 ? snare : kick);

    const int fillerKinds = chosen.size() > 1 && dice.next() < 0.5 ? 4 : 2;
    std::array<int, 4> filler {};
    for (int i = 0; i < fillerKinds; ++i)
        filler[(size_t) i] = chosen[dice.below (chosen.size())];
    // Replaces the first draw, so the first chosen slice is surely among the fillers; the others
    // may be drawn twice or not at all.
    filler[0] = chosen[0];

    auto wordFor = [&] (int slice, Role role) {
        return hitWord (slice, role, x, flavours, read (sliceNever, slice), dice);
    };
    // Each slice's word is rolled once, before any event is placed, so its hits share the same
    // effects, apart from step 0 and the forced effects added at the end.
    const int kickWord = wordFor (kick, Role::kick);
    const int snareWord = wordFor (snare, Role::snare);
    std::array<int, maxChosen> chosenWords {};
    for (int i = 0; i < chosen.size(); ++i)
        chosenWords[(size_t) i] = wordFor (chosen[i], Role::other);

    // Pushed in order of priority: downbeat, extra kicks, backbeat snares, ghost snare, fillers.
    // Sorting this list by beat would let fillers take steps from kicks and snares.
    FixedList<BeatEvent, maxEvents> events;
    events.push ({ 0.0, kick });
    double kickBeats[] = { 2.0, 2.5, 1.75, 3.5, 0.75, 3.25 };
    dice.shuffle (std::span<double> (kickBeats));
    const int extraKicks = (int) (x > 0.12) + (int) (x > 0.3) + (int) (x > 0.5);
    for (int i = 0; i < extraKicks; ++i)
        events.push ({ kickBeats[i], kick });
    events.push ({ 1.0, snare });
    events.push ({ 3.0, snare });
    if (x > 0.3 && dice.next() < 0.6)
        events.push ({ dice.next() < 0.5 ? 3.75 : 1.75, snare });

    double fillerBeats[] = { 1.5, 3.5, 0.5, 2.5, 2.0, 1.0, 3.0, 0.75, 1.75, 2.75, 3.75, 0.25, 1.25, 2.25, 3.25 };
    if (dice.next() < 0.5)
        std::swap (fillerBeats[0], fillerBeats[1]);
    if (dice.next() < 0.5)
        std::swap (fillerBeats[2], fillerBeats[3]);
    // The first seven beats keep their order apart from the two swaps. The shuffled ones come into
    // play only when z reaches 8, from about x = 0.89.
    dice.shuffle (std::span<double> (fillerBeats + 7, 8));
    // x = 0.5 gives lround (4.95) = 5 fillers per bar.
    const int z = std::clamp ((int) std::lround (6.5 * x + 1.7), 1, 15);
    // An insertion sort, as std::sort does for so few: GCC's -O3 takes the
    // threshold of its bigger path for a bound on this array and warns.
    for (int i = 1; i < z; ++i)
        for (int j = i; j > 0 && fillerBeats[j] < fillerBeats[j - 1]; --j)
            std::swap (fillerBeats[j], fillerBeats[j - 1]);
    // As the beats now ascend, the filler slices take turns in time: with z = 5 and two kinds,
    // beats 0.5, 1.5, 2, 2.5 and 3.5 get fillers 0, 1, 0, 1 and 0.
    for (int i = 0; i < z; ++i)
        events.push ({ fillerBeats[i], filler[(size_t) (i % fillerKinds)] });

    // Each event claims the step nearest to it in every four-beat bar.
    std::array<int, maxSteps> claimSlice;
    std::array<int, maxSteps> claimWord;
    // -1 marks a free step; the word of a step counts only once it is claimed.
    claimSlice.fill (-1);
    claimWord.fill (StepFx::rest);
    const auto& starts = map->startBeats;
    for (const auto& event : events)
    {
        if (event.slice < 0)
            continue;
        // A last bar cut short loses the events past the loop's end: in 6 beats, beat 1 also lands
        // on 5, but beat 3 has no second place.
        for (double b = event.beat; b < map->lengthBeats - 0.000001; b += 4.0)
        {
            const auto [nearest, distance] = nearestStep (starts, n, b);
            const double halfSlice = 0.5 * (map->endBeatOf (nearest) - starts[(size_t) nearest]);
            // An earlier claim stands, and an event too far from its nearest step is dropped. On a
            // half-beat grid, beat 0.75 is 0.25 from both neighbours, exactly half a slice, so it
            // passes and goes to the step at 0.5.
            if (claimSlice[(size_t) nearest] >= 0 || distance > std::max (0.13, halfSlice))
                continue;

            // Step 0 keeps word 0, so no rolled effect colours the loop's start.
            int word = 0;
            if (nearest != 0)
            {
                if (event.slice == kick)
                    word = kickWord;
                else if (event.slice == snare)
                    word = snareWord;
                else if (const int c = chosenIndexOf (chosen, event.slice); c >= 0)
                    word = chosenWords[(size_t) c];
            }
            claimSlice[(size_t) nearest] = event.slice;
            claimWord[(size_t) nearest] = word;
        }
    }
    // Step 0 must not turn into a rest; a kick of -1 falls back to slice 0.
    if (claimSlice[0] < 0)
    {
        claimSlice[0] = std::max (kick, 0);
        claimWord[0] = 0;
    }

    for (int m = 0; m < n; ++m)
    {
        // Skipped before the draw below, so locking a step also shifts the random numbers that
        // later steps get.
        if (read (stepLocked, m) != 0)
            continue;
        // keepChance is 0 up to x = 0.55 and 0.5 at x = 0.775, so high chaos lets more of the
        // earlier stages' result stand. Step 0 is never kept this way.
        if (m > 0 && dice.next() < keepChance)
            continue;

        const int slice = claimSlice[(size_t) m];
        if (slice < 0) // no event here: a rest, the slice stays
        {
            write (stepFx, m, StepFx::rest);
            continue;
        }
        int word = claimWord[(size_t) m];
        // Forced effects count only while their flavour is on. They are added after the rolled
        // word, on step 0 as well, with an intensity of at least 0.5.
        if (const int always = read (sliceAlways, slice) & flavourMask; always != 0)
            word = withFx (word, always, std::max (0.5, in), flavours.musical, map->classOf (slice) == Bone::kick, dice);
        write (stepSlice, m, slice);
        write (stepFx, m, word);
    }
}
