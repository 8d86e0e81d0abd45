/*
 * Turns a starter index into an analysed loop, taken from a sorted folder listing or, when that is
 * empty, from a synthesised kit. files supplies the order that count, fileName and make share, so
 * an index means the same entry in each as long as the folder stays unchanged between calls. make
 * also falls back to kit when the chosen file fails to load.
 */
#include "engine/StarterLoops.h"

#include "engine/FileOrder.h"
#include "engine/Loops.h"

juce::File StarterLoops::folderForTests;

namespace
{
// Drum loops before other percussion, and the breakbeat set at the very top.
int rank (const juce::File& file)
{
    const auto name = file.getFileName();
    // Must be tested first: such names also contain "drum" and would otherwise rank 0.
    if (name.startsWithIgnoreCase ("Breakbeat Drums"))
        return -1;
    if (name.containsIgnoreCase ("drum") || name.containsIgnoreCase ("break"))
        return 0;
    return 1;
}

juce::File starterFolder()
{
    return StarterLoops::folderForTests != juce::File() ? StarterLoops::folderForTests
                                                        : juce::File (StarterLoops::folderPath);
}

bool isNameRunChar (juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '.' || c == '_';
}
} // namespace

juce::Array<juce::File> StarterLoops::files()
{
    auto list = Loops::folderSounds (starterFolder());
    if (list.size() >= 2)
        FileOrder::sort (list, [] (const juce::File& a, const juce::File& b)
        {
            const int ra = rank (a), rb = rank (b);
            if (ra != rb)
                return ra < rb;
            return FileOrder::ByName {}(a, b);
        });
    return list;
}

int StarterLoops::count()
{
    const int n = files().size();
    return n > 0 ? n : (int) defs.size();
}

juce::String StarterLoops::fileName (int index)
{
    const auto list = files();
    if (list.isEmpty())
        return {};
    return list[wrap (index, list.size())].getFileName();
}

juce::String StarterLoops::cleanName (const juce::String& name)
{
    const int p = name.lastIndexOfIgnoreCase ("bpm");
    // Without "bpm", or with it only at the very start, the name stays whole apart from trimming.
    if (p <= 0)
        return name.trim();

    // Walks back from "bpm" over digits and separators: in "Funky Drums 96 BPM" p is 15 and s
    // stops at 11, just after "Drums".
    int s = p;
    while (s > 0 && isNameRunChar (name[s - 1]))
        --s;
    return (name.substring (0, s) + name.substring (p + 3)).trim();
}

std::shared_ptr<const LoopData> StarterLoops::make (int index)
{
    const auto list = files();
    const int n = list.size();
    // wrap divides by n, so an empty list has to leave before it.
    if (n == 0)
        return kit (wrap (index, (int) defs.size()));

    const int k = wrap (index, n);
    juce::String ignored;
    auto loop = Loops::loadFile (list[k], ignored);
    if (loop == nullptr)
        return kit (wrap (k, (int) defs.size()));

    loop->starterIndex = k;
    loop->name = cleanName (list[k].getFileNameWithoutExtension());
    loop->category = loop->detectKind().kind == LoopKind::percussion ? "Percussion" : "Drums";
    return loop;
}

std::shared_ptr<LoopData> StarterLoops::kit (int kitIndex)
{
    const int j = wrap (kitIndex, (int) defs.size());
    auto loop = std::make_shared<LoopData>();
    loop->name = defs[(size_t) j].name;
    loop->category = defs[(size_t) j].genre;
    loop->starterIndex = j;
    loop->sampleRate = KitSynth::rate;
    loop->beats = loop->beatsOrig = 4;
    loop->audio = KitSynth::render (j);
    loop->computePeaks (8192);
    loop->hits = loop->findHits (50.0f);
    // classify works on the hits just stored, so it must follow findHits.
    loop->hitClass = loop->classify (loop->hits);
    loop->keepAsFull();
    return loop;
}
