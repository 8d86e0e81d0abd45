// The folder listings of Loops: the sounds below a folder and beside a file.
#include "engine/FileOrder.h"
#include "engine/Loops.h"
#include "engine/RegularFile.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
bool isListedSound (const juce::File& file)
{
    return ! file.getFileName().startsWithChar ('.') && Loops::isAudioFile (file) && isRegularFile (file);
}

// The real path of a folder, links resolved; empty when it can't be resolved
// (a dangling link, a folder that went away).
std::string realFolder (const juce::File& folder)
{
    std::error_code failure;
    auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), failure);
    return failure ? std::string() : real.string();
}

// Depth-first, entering each subfolder where the walk meets it. JUCE's own
// cycle check compares link targets with the paths walked so far, which a link
// reached through another link slips past; comparing real paths does not.
class FolderWalk
{
public:
    explicit FolderWalk (juce::Array<juce::File>& found) : out (found) {}

    void run (const juce::File& top)
    {
        if (! enter (top))
            return;
        while (! open.empty() && out.size() < Loops::maxFolderFiles)
        {
            auto& level = open.back();
            if (level.at == level.end)
            {
                open.pop_back();
                continue;
            }
            const auto entry = *level.at;
            ++level.at;
            if (entry.isDirectory())
                (void) enter (entry.getFile());
            else if (isListedSound (entry.getFile()))
                out.add (entry.getFile());
        }
    }

private:
    struct Level
    {
        juce::RangedDirectoryIterator at, end;
    };

    bool enter (const juce::File& folder)
    {
        const auto real = realFolder (folder);
        if (real.empty() || ! seen.insert (real).second)
            return false;
        // Hidden entries too: a sound inside a hidden subfolder is listed.
        open.push_back ({ juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories), {} });
        return true;
    }

    juce::Array<juce::File>& out;
    std::vector<Level> open;
    std::set<std::string> seen;
};
} // namespace

juce::Array<juce::File> Loops::folderSounds (const juce::File& folder)
{
    juce::Array<juce::File> found;
    if (! folder.isDirectory())
        return found;
    FolderWalk (found).run (folder);
    if (found.size() >= 2)
        FileOrder::sort (found, FileOrder::ByPath { folder });
    return found;
}

juce::Array<juce::File> Loops::siblings (const juce::File& file)
{
    juce::Array<juce::File> found;
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory())
        return found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (isListedSound (entry.getFile()))
            found.add (entry.getFile());
    if (found.size() >= 2)
        FileOrder::sort (found, FileOrder::ByName {});
    return found;
}
