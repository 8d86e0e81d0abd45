/*
 * Orders files by chained comparisons, each asked only when the one before it ties, and sorts
 * arrays with whichever comparator the caller passes in. The comparators share the name comparison
 * and end on the full path, so only equal paths tie.
 */
#include "engine/FileOrder.h"

#include <vector>

int FileOrder::compareNames (const juce::String& a, const juce::String& b)
{
    if (const int natural = a.compareNatural (b, false); natural != 0)
        return natural;
    // 'Kick.wav' and 'kick.wav' tie above; the case-sensitive comparison separates them.
    return a.compare (b);
}

namespace
{
juce::String folderText (const juce::File& file, const juce::File& root)
{
    const auto parent = file.getParentDirectory();
    // Files directly in the root get an empty folder text, which sorts ahead of any subfolder's
    // path.
    if (parent == root)
        return {};
    return parent.getRelativePathFrom (root);
}
} // namespace

bool FileOrder::ByPath::operator() (const juce::File& a, const juce::File& b) const
{
    const int byFolder = folderText (a, root).compareNatural (folderText (b, root), false);
    if (byFolder != 0)
        return byFolder < 0;
    const int byName = compareNames (a.getFileName(), b.getFileName());
    if (byName != 0)
        return byName < 0;
    return a.getFullPathName().compare (b.getFullPathName()) < 0;
}

bool FileOrder::ByName::operator() (const juce::File& a, const juce::File& b) const
{
    const int byName = compareNames (a.getFileName(), b.getFileName());
    if (byName != 0)
        return byName < 0;
    return a.getFullPathName().compare (b.getFullPathName()) < 0;
}

void FileOrder::sort (juce::Array<juce::File>& files,
                      const std::function<bool (const juce::File&, const juce::File&)>& before)
{
    const int n = files.size();
    if (n < 2)
        return;

    std::vector<juce::File> from (files.begin(), files.end());
    std::vector<juce::File> to (from.size());

    // Bottom-up: merge runs of 1, 2, 4 ... Every index stays inside [lo, hi).
    for (int width = 1; width < n; width *= 2)
    {
        for (int lo = 0; lo < n; lo += 2 * width)
        {
            // Clamping handles a short last run: with n = 5 and width = 2, lo = 4 gives mid = hi =
            // 5, so that element is merely copied across.
            const int mid = std::min (lo + width, n);
            const int hi = std::min (lo + 2 * width, n);
            int i = lo, j = mid, k = lo;
            // The right element is asked about first, so a tie takes the left one and keeps the
            // sort stable.
            while (i < mid && j < hi)
                to[(size_t) k++] = before (from[(size_t) j], from[(size_t) i]) ? from[(size_t) j++] : from[(size_t) i++];
            while (i < mid)
                to[(size_t) k++] = from[(size_t) i++];
            while (j < hi)
                to[(size_t) k++] = from[(size_t) j++];
        }
        // After the swap `from` holds the merged runs, whatever the number of passes.
        std::swap (from, to);
    }

    for (int i = 0; i < n; ++i)
        files.getReference (i) = from[(size_t) i];
}
