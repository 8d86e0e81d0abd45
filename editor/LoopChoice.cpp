/*
 * Picks the loop for a drop, a random file or a random starter. The caller passes in the random
 * source and the load function, so the picks depend on the arguments and, for drops, on the disk.
 */
#include "editor/LoopChoice.h"

#include "engine/Loops.h"

namespace loopchoice
{
namespace
{
bool usable (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path);
}

// A random index below n, 0 when n is 0.
int below (juce::Random& random, int n)
{
    return n > 0 ? random.nextInt (n) : 0;
}
} // namespace

bool wantsDrop (const juce::StringArray& paths)
{
    return chooseDrop (paths).kind != Drop::Kind::nothing;
}

Drop chooseDrop (const juce::StringArray& paths)
{
    for (const auto& path : paths)
    {
        // Checked before the File is built, because JUCE's File expects an absolute path.
        if (! usable (path))
            continue;

        const juce::File file (path);
        if (file.isDirectory())
            return { Drop::Kind::folder, file };
        if (Loops::isAudioFile (file))
            return { Drop::Kind::file, file };
    }
    return {};
}

juce::File loadRandomOther (juce::Array<juce::File> list, const juce::String& currentPath,
                            const std::function<bool (const juce::File&)>& load, juce::Random& random)
{
    list.removeIf ([&] (const juce::File& f) { return f.getFullPathName() == currentPath; });

    for (int tries = 0; tries < maxRandomTries && ! list.isEmpty(); ++tries)
    {
        const int i = below (random, list.size());
        const auto file = list[i];
        if (load (file))
            return file;
        list.remove (i);
    }
    return {};
}

int randomStarter (int count, int current, juce::Random& random)
{
    if (count <= 0)
        return 0;
    const int from = juce::jmax (0, current);
    // Steps 1 to count - 1 places on, wrapping: with count 5 and current 3, the results are 4, 0,
    // 1 or 2. With count 1 it is 0.
    return (from + 1 + below (random, count - 1)) % count;
}
} // namespace loopchoice
