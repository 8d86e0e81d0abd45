#include "engine/Trash.h"

juce::File Trash::folderForTests;

juce::File Trash::folder()
{
    if (folderForTests != juce::File())
        return folderForTests;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

juce::String Trash::encodePath (const juce::String& absolutePath)
{
    // Path= in a .trashinfo is a URL path: every byte outside the unreserved
    // set and '/' is written as %XX of its UTF-8 form.
    const char* raw = absolutePath.toRawUTF8();
    juce::String out;
    for (const auto* p = reinterpret_cast<const unsigned char*> (raw); *p != 0; ++p)
    {
        const unsigned char c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain)
            out << juce::String::charToString (static_cast<juce::juce_wchar> (c));
        else
            out << "%" << juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 2).toUpperCase();
    }
    return out;
}

bool Trash::moveToTrash (const juce::File& item)
{
    if (! item.exists())
        return false;

    const auto top = folder();
    const auto files = top.getChildFile ("files");
    const auto info = top.getChildFile ("info");
    if (! files.createDirectory() || ! info.createDirectory())
        return false;

    // The trashed name must be free in files/ and in info/ alike.
    const auto base = item.getFileNameWithoutExtension();
    const auto extension = item.getFileExtension();
    for (int n = 1; n < 10000; ++n)
    {
        const auto name = n == 1 ? item.getFileName() : base + " " + juce::String (n) + extension;
        const auto target = files.getChildFile (name);
        const auto record = info.getChildFile (name + ".trashinfo");
        if (target.exists() || record.exists())
            continue;

        const auto now = juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S");
        const juce::String text = "[Trash Info]\nPath=" + encodePath (item.getFullPathName())
                                  + "\nDeletionDate=" + now + "\n";
        if (! record.replaceWithText (text, false, false, "\n"))
            return false;

        // A plain rename keeps the item whole; moving a folder across file
        // systems is refused rather than half copied.
        if (std::rename (item.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
            return true;

        record.deleteFile();
        if (item.isDirectory())
            return false;
        // A single file on another file system: copy, then remove the original
        // only once the copy is complete.
        if (item.copyFileTo (target) && target.getSize() == item.getSize())
        {
            if (! record.replaceWithText (text, false, false, "\n"))
            {
                target.deleteFile();
                return false;
            }
            if (item.deleteFile())
                return true;
            target.deleteFile();
            record.deleteFile();
        }
        return false;
    }
    return false;
}
