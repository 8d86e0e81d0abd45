/*
 * Loads a regular file within a size limit and passes its bytes to validUtf8Text.
 */
#include "engine/Utf8Text.h"

#include "engine/RegularFile.h"

juce::String validUtf8File (const juce::File& file, juce::int64 maxBytes)
{
    if (! isRegularFile (file) || file.getSize() > maxBytes)
        return {};
    juce::MemoryBlock bytes;
    // The file may have grown since the first size check.
    if (! file.loadFileAsData (bytes) || (juce::int64) bytes.getSize() > maxBytes)
        return {};
    return validUtf8Text (bytes.getData(), bytes.getSize());
}
