/*
 * Rolls a new pattern from CHAOS and a seed, and adds effects to single step words. Data flows
 * through the tables: rollJumps writes a slice for each unlocked step, rollThinning swaps rare
 * slices for kept ones, rollEffects reads the final slice to decide the word, and buildBeat comes
 * last. Each stage reads the previous one's result, so their order is fixed. Locked steps are
 * passed over in the three stages here, and each of those seeds its own dice. Tables are read and
 * written through relaxed atomics, with no lock.
 */
#include "engine/Shuffler.h"

#include "engine/FixedList.h"

#include <algorithm>
#include <cmath>

// The roll's four stages. Every formula is computed in double so that one seed
// gives the same pattern on every thread and build.

struct Shuffler::RollContext
{
    double x = 0.0;          // CHAOS 0..1
    int n = 0;               // steps
    bool grooveOn = false;
    std::uint32_t seed = 0;
    const SliceMap* map = nullptr;
    ShufflerFlavours flavours;
    int flavourMask = 0;

    // With GROOVE off each slice reads as none, so the kick and snare tests fail and map, which
    // may then be null, is not touched.
    [[nodiscard]] Bone classOf (int slice) const noexcept
    {
        return grooveOn ? map->classOf (slice) : Bone::none;
    }
    // Under GROOVE kick and snare slices keep their places in the beat.
    [[nodiscard]] bool isKickOrSnare (int slice) const noexcept
    {
        const auto c = classOf (slice);
        return c == Bone::kick || c == Bone::snare;
    }
};

namespace
{
constexpr std::uint32_t golden = 0x9E3779B1u;

// Slot of a class in per-class lists; a value no analysis gives counts as other.
size_t classIndex (Bone b) noexcept
{
    return std::min ((size_t) b, (size_t) Bone::other);
}

// Bounds n for the whole roll: the loops index tables, lists and arrays that hold maxSteps
// entries.
int clampedSteps (int steps) noexcept
{
    return std::clamp (steps, 0, Shuffler::maxSteps);
}

double clampedChaos (double chaos) noexcept
{
    return chaos > 0.0 ? std::min (chaos, 1.0) : 0.0; // NaN reads as 0
}

// The size lies between half of panMax, rounded up, and panMax. Intensity 0.5 gives panMax 5 and
// panMin 3, so a draw of 0.5 becomes 3 + 1 = 4. The min holds the top value even for a draw of 1.
int panMagnitude (double draw, double intensity) noexcept
{
    const int panMax = std::clamp ((int) std::lround (4.0 * intensity + 3.0), 3, 7);
    const int panMin = (panMax + 1) >> 1;
    return panMin + std::min ((int) (draw * (panMax - panMin + 1)), panMax - panMin);
}

// Gives 1 to 12 semitones: a draw of 0.5 becomes 6 + 1 = 7. Never 0, because a pitch of 0 means no
// pitch effect.
int plainPitchMagnitude (double draw) noexcept
{
    return std::min ((int) (12.0 * draw), 11) + 1;
}

int musicalMagnitude (double draw) noexcept
{
    return musicalSteps[std::min ((int) (draw * 3.0), 2)];
}
} // namespace

// Stays 0 up to a CHAOS of 0.05, then climbs slightly bent to 1: 0.525 gives 0.5 to the power 1.1,
// about 0.47. The max keeps pow from getting a negative base, which would yield NaN.
double Shuffler::intensityOf (double chaos) noexcept
{
    return std::pow (std::max (0.0, clampedChaos (chaos) - 0.05) / 0.95, 1.1);
}

double Shuffler::editIntensity (double chaos) noexcept
{
    return std::max (0.5, intensityOf (chaos));
}

void Shuffler::roll (float chaos, std::uint32_t seed, const SliceMap* map, bool groove, ShufflerFlavours flavours) noexcept
{
    RollContext c;
    c.x = clampedChaos ((double) chaos);
    c.n = clampedSteps (steps.load());
    // GROOVE needs a class for each of the n slices. With a null or shorter map the roll goes on
    // as if GROOVE were off.
    c.grooveOn = groove && map != nullptr && (int) map->sliceClass.size() >= c.n;
    c.seed = seed;
    c.map = map;
    c.flavours = flavours;
    c.flavourMask = flavours.mask();

    rollJumps (c);
    rollThinning (c);
    rollEffects (c);
    // The map is passed on even when GROOVE is off, so the beat stage does not depend on that
    // switch.
    buildBeat (chaos, seed, map, flavours);

    patternSerial.fetch_add (1);
}

// Stage 1: every unlocked step starts from its own slice and may jump.
void Shuffler::rollJumps (const RollContext& c) noexcept
{
    const int n = c.n;
    if (n <= 0)
        return;

    // A xorshift state of zero yields nothing but zeros, so seed 0 is replaced by a fixed
    // constant.
    Xorshift dice (c.seed != 0 ? c.seed : 0x9E3779B9u);
    const double x = c.x;
    const double pSame = 0.7 * x;
    const double pMove = c.grooveOn ? std::min (1.0, 0.8 * x + 0.35) : 0.65 * x + 0.3;
    // Farthest jump in steps, at least 1: 16 steps at CHAOS 0.5 give 16 * 0.65 = 10.4, so 10
    // either way.
    const int range = std::max (1, (int) std::lround (n * (0.7 * x + 0.3)));
    // Chance that a jump under GROOVE may land on a kick or snare slice: 0 up to CHAOS 0.7, rising
    // to 0.35 at 1.
    const double wild = 0.35 * std::max (0.0, x - 0.7) / 0.3;

    // The slices each kick or snare step may trade places with, ascending.
    FixedList<int, maxSteps> sameClass[2];
    std::array<int, maxSteps> placeInClass; // index of slice k in its list, -1 when not listed
    placeInClass.fill (-1);
    if (c.grooveOn)
        for (int k = 0; k < n; ++k)
            if (read (sliceSkipped, k) == 0 && c.isKickOrSnare (k))
            {
                auto& list = sameClass[c.classOf (k) == Bone::kick ? 0 : 1];
                placeInClass[(size_t) k] = list.size();
                list.push (k);
            }

    for (int m = 0; m < n; ++m)
    {
        // A locked step draws no dice, so locking one changes the numbers that later steps
        // receive.
        if (read (stepLocked, m) != 0)
            continue;

        int h = m;
        if (c.grooveOn && c.isKickOrSnare (m))
        {
            // Step 0 is excluded here and in the other branch, so when unlocked it starts the
            // pattern with slice 0.
            if (m != 0 && dice.next() < pSame)
            {
                // The wanted-th of the others in ascending order: past m's own
                // place the list index is one higher.
                const auto& list = sameClass[c.classOf (m) == Bone::kick ? 0 : 1];
                // Is -1 when m's own slice is skipped and therefore not listed; then the whole
                // list is open to it.
                const int own = placeInClass[(size_t) m];
                const int count = list.size() - (own >= 0 ? 1 : 0);
                if (count > 0)
                {
                    const int wanted = std::min ((int) (dice.next() * count), count - 1);
                    // With list 0, 4, 8, 12 and m = 4, own is 1 and count is 3. A draw of 0.5
                    // gives wanted 1, which moves up to index 2, slice 8.
                    h = list[own >= 0 && wanted >= own ? wanted + 1 : wanted];
                }
            }
        }
        else if (x > 0.0 && m > 0 && dice.next() < pMove)
        {
            // A jump of 0, a skipped slice or a refused kick or snare costs one attempt. After
            // eight the step keeps its own slice, even if that one is skipped.
            for (int attempt = 0; attempt < 8 && h == m; ++attempt)
            {
                const int jump = (int) std::lround ((2.0 * dice.next() - 1.0) * range);
                // The second modulo brings negative results back into range: m = 1, jump = -5 and
                // n = 16 give -4, then 12.
                const int q = ((m + jump) % n + n) % n;
                if (read (sliceSkipped, q) != 0)
                    continue;
                if (! c.grooveOn || ! c.isKickOrSnare (q) || dice.next() < wild)
                    h = q;
            }
        }
        write (stepSlice, m, h);
    }
}

// Stage 2: low CHAOS reuses few distinct slices (8 up to 20 %).
void Shuffler::rollThinning (const RollContext& c) noexcept
{
    // The target is at least 8 slices, so patterns of 8 steps or fewer have nothing to thin.
    const int n = c.n;
    if (n < 9 || c.x <= 0.0)
        return;

    const double level = (c.x - 0.2) / 0.8;
    const double a = level < 0.0 ? 0.0 : std::pow (std::min (1.0, level), 1.5);
    const int extra = (int) std::lround ((n - 8) * a);
    // For 32 steps at CHAOS 0.6 the level is 0.5, a is about 0.354, extra is 8 and the target 16.
    // At full CHAOS the target equals n and the stage ends.
    const int target = extra < 0 ? 8 : std::min (n, extra + 8);
    if (target >= n)
        return;

    // Clearing the lowest seed bit and mixing in an odd constant makes the state odd, so it cannot
    // be zero. Seeds that differ only in that bit share this stage's dice.
    Xorshift dice ((c.seed & 0xFFFFFFFEu) ^ 0x2545F491u);

    FixedList<int, maxSteps> pool;
    for (int s = 1; s < n; ++s)
        if (read (sliceSkipped, s) == 0)
            pool.push (s);
    dice.shuffle (pool.view());

    std::array<bool, maxSteps> kept {};
    // Slice 0 is kept without a draw, even if skipped, so step 0 holds its slice and the kept
    // lists are never empty.
    kept[0] = true;
    int keptCount = 1;
    auto keep = [&] (int s) {
        if (! kept[(size_t) s])
        {
            kept[(size_t) s] = true;
            ++keptCount;
        }
    };

    if (c.grooveOn)
    {
        // One kick and one snare get their places before the general pool fills the rest;
        // otherwise steps of a class with no kept slice would fall back on slices of other
        // classes.
        for (auto wanted : { Bone::kick, Bone::snare })
        {
            bool have = false;
            for (int s = 0; s < n; ++s)
                have = have || (kept[(size_t) s] && c.classOf (s) == wanted);
            if (have)
                continue;
            for (int s : pool)
                if (keptCount < target && c.classOf (s) == wanted)
                {
                    keep (s);
                    break;
                }
        }
    }
    // When many slices are skipped the pool may run out first, leaving fewer than target.
    for (int s : pool)
    {
        if (keptCount >= target)
            break;
        keep (s);
    }

    // Kept slices ascending, all of them and by class.
    FixedList<int, maxSteps> keptAll;
    std::array<FixedList<int, maxSteps>, 5> keptByClass;
    for (int s = 0; s < n; ++s)
        if (kept[(size_t) s])
        {
            keptAll.push (s);
            keptByClass[classIndex (c.classOf (s))].push (s);
        }

    for (int m = 0; m < n; ++m)
    {
        if (read (stepLocked, m) != 0)
            continue;
        const int p = read (stepSlice, m);
        if (p >= n || (p >= 0 && kept[(size_t) p]))
            continue;

        const double r = dice.next();
        const auto* candidates = &keptAll;
        // Under GROOVE the replacement comes from the same class where one was kept, so the beat's
        // shape survives the thinning.
        if (c.grooveOn && ! keptByClass[classIndex (c.classOf (p))].empty())
            candidates = &keptByClass[classIndex (c.classOf (p))];
        const int index = std::min ((int) (r * candidates->size()), candidates->size() - 1);
        write (stepSlice, m, (*candidates)[index]);
    }
}

// Stage 3: per-step effects, drop-outs and the slices' always-effects.
void Shuffler::rollEffects (const RollContext& c) noexcept
{
    const int n = c.n;
    if (n <= 0)
        return;

    const double x = c.x;
    const double in = intensityOf (x);
    Xorshift dice ((c.seed & 0xFFFFFFFEu) ^ 0x5BD1E995u);

    // At most a quarter of the steps drop out, 4 of 16. Dropped locked steps are counted below,
    // before the dice, so they use up the allowance first.
    const int maxDropped = n / 4;
    // No drop-outs below CHAOS 0.5; the chance is 0.08 at 0.75 and 0.16 at 1.
    const double pDrop = x < 0.5 ? 0.0 : std::min (1.0, 2.0 * (x - 0.5)) * 0.16;
    const double pReverse = 0.28 * in;
    const double pPitch = (0.1 * in * in + 0.65) * in;
    const double pPan = 0.7 * in;
    const double pFilter = 0.35 * in;
    const double filterRange = 2.0 * in + 1.0;
    const double sendAmount = std::pow (std::max (0.0, x - 0.3) / 0.7, 1.2);
    const double pReverb = 0.24 * sendAmount;
    const double pStutter = 0.22 * in;
    const double pDelay = 0.16 * sendAmount;

    int droppedCount = 0;
    for (int m = 0; m < n; ++m)
        if (read (stepLocked, m) != 0 && StepFx::has (read (stepFx, m), StepFx::dropped))
            ++droppedCount;

    const auto& f = c.flavours;
    for (int m = 0; m < n; ++m)
    {
        if (read (stepLocked, m) != 0)
            continue;

        const int p = read (stepSlice, m);
        const int never = read (sliceNever, p);
        // An effect needs both its switch on and its bit absent from the slice's never mask.
        auto allowed = [&] (bool on, int bit) { return on && (never & bit) == 0; };
        const bool kickOrSnare = c.isKickOrSnare (p);
        const bool kick = c.classOf (p) == Bone::kick;
        // Scales reverse, pitch and filter chances for kicks and snares, from 0.25 at low
        // intensity up to 0.75.
        const double ks = kickOrSnare ? 0.5 * in * in + 0.25 : 1.0;

        int word = 0;
        bool dropOut = false;
        if (m != 0 && in != 0.0)
        {
            // All 17 numbers are drawn before any is used, so changing a switch or a never mask
            // leaves the dice of later steps as they were. A draw made only when needed would
            // break that.
            double d[18];
            for (int i = 1; i <= 17; ++i)
                d[i] = dice.next();

            // The pattern wraps, so the last step's neighbour is step 0.
            const int next = (m + 1) % n;
            // Only a locked next step counts, as an unlocked one still holds its old word. The
            // previous step's word is already final, so no two neighbours drop together.
            const bool nextDropped = read (stepLocked, next) != 0 && StepFx::has (read (stepFx, next), StepFx::dropped);
            const bool previousDropped = StepFx::has (read (stepFx, m - 1), StepFx::dropped);

            // Drop-outs belong to the volume switch, and a slice with any always-effect is exempt.
            if (allowed (f.volume, FxBit::volume) && read (sliceAlways, p) == 0 && ! kickOrSnare && ! nextDropped
                && ! previousDropped && droppedCount < maxDropped && d[17] < pDrop)
            {
                word = StepFx::dropped;
                dropOut = true;
                ++droppedCount;
            }
            else
            {
                StepFx::Fields w;
                w.reverse = allowed (f.reverse, FxBit::reverse) && d[1] < pReverse * ks;
                if (allowed (f.pitch, FxBit::pitch) && d[2] < pPitch * ks)
                {
                    const bool musical = allowed (f.musical, FxBit::musical);
                    const int size = musical ? musicalMagnitude (d[3]) : plainPitchMagnitude (d[3]);
                    w.pitch = d[4] < 0.5 ? -size : size;
                }
                if (allowed (f.pan, FxBit::pan) && ! kickOrSnare && d[5] < pPan)
                {
                    const int size = panMagnitude (d[6], in);
                    w.pan = d[14] < 0.5 ? -size : size;
                }
                if (allowed (f.filter, FxBit::filter) && d[7] < pFilter * ks)
                {
                    w.filter = d[8] < 0.6 || kick ? StepFx::lowPass : StepFx::highPass;
                    // At intensity 0.5 the range is 2, so a draw of 0.9 gives 1 + 1 = 2. Strength
                    // 3 needs a higher intensity.
                    w.strength = std::min ((int) (d[9] * filterRange), 2) + 1;
                }
                // The dice do not stutter a reversed step; withFx below has no such rule.
                if (allowed (f.stutter, FxBit::stutter) && ! w.reverse && d[10] < pStutter)
                    w.stutter = d[11] < 0.5 ? 1 : 2;
                if (allowed (f.volume, FxBit::volume) && d[12] < 0.35 * in * (kickOrSnare ? 0.5 : 1.0))
                    w.volume = std::min ((int) (3.0 * d[13]), 2) + 1;
                w.reverb = allowed (f.reverb, FxBit::reverb) && d[15] < pReverb;
                w.delay = allowed (f.delay, FxBit::delay) && d[16] < pDelay * (kickOrSnare ? 0.6 : 1.0);
                word = StepFx::compose (w);
            }
        }

        // Always-effects hold at any CHAOS, step 0 included; they draw from a
        // source of their own so they never shift the dice of other steps.
        const int always = read (sliceAlways, p) & c.flavourMask;
        if (! dropOut && always != 0)
        {
            // The + 1 gives step 0 a number of its own instead of the bare seed, and the | 1 keeps
            // the state from being zero.
            Xorshift own ((((std::uint32_t) m + 1u) * golden ^ c.seed) | 1u);
            word = withFx (word, always, std::max (0.5, in), f.musical, kick, own);
        }
        write (stepFx, m, word);
    }
}

// Works field by field: what the word already has stays, apart from an unmusical pitch when
// musical is wanted. Dice are drawn only for what is missing, so the number of draws depends on
// the word.
int Shuffler::withFx (int word, int bits, double intensity, bool musical, bool kick, Xorshift& random) noexcept
{
    if (bits == 0)
        return word;

    // A dropped word counts as empty, so adding an effect brings the step back.
    const int base = StepFx::has (word, StepFx::dropped) ? 0 : word;
    auto w = StepFx::fieldsOf (base);

    if ((bits & (FxBit::pitch | FxBit::musical)) != 0)
    {
        const bool musicalWanted = (bits & FxBit::musical) != 0 || musical;
        const int size = std::abs (w.pitch);
        const bool isMusical = size == 5 || size == 7 || size == 12;
        // With musical wanted a pitch of 3 is drawn anew while -7 stays; without it both stay.
        if (w.pitch == 0 || (musicalWanted && ! isMusical))
        {
            const int drawn = musicalWanted ? musicalSteps[random.below (3)] : plainPitchMagnitude (random.next());
            w.pitch = random.next() < 0.5 ? -drawn : drawn;
        }
    }
    if ((bits & FxBit::pan) != 0 && w.pan == 0)
    {
        const int size = panMagnitude (random.next(), intensity);
        w.pan = random.next() < 0.5 ? -size : size;
    }
    if ((bits & FxBit::filter) != 0)
    {
        if (w.filter == StepFx::filterNone)
        {
            w.filter = random.next() < 0.6 || kick ? StepFx::lowPass : StepFx::highPass;
            w.strength = std::min ((int) ((2.0 * intensity + 1.0) * random.next()), 2) + 1;
        }
        else
        {
            // The existing filter type is kept, and strength is raised to at least 1 because entry
            // 0 of the corner tables is not a real corner.
            w.strength = std::max (w.strength, 1);
        }
    }
    if ((bits & FxBit::stutter) != 0 && w.stutter == 0)
        w.stutter = random.next() < 0.5 ? 1 : 2;
    if ((bits & FxBit::volume) != 0 && w.volume == 0)
        w.volume = std::min ((int) (3.0 * random.next()), 2) + 1;
    w.reverse = w.reverse || (bits & FxBit::reverse) != 0;
    w.reverb = w.reverb || (bits & FxBit::reverb) != 0;
    w.delay = w.delay || (bits & FxBit::delay) != 0;
    return StepFx::compose (w);
}
