#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The one XML reader for everything the system reads back from disk or from
// a host: the settings file, presets and saved states. It takes the plain XML
// that JUCE's writer produces (a declaration, elements, attributes, text,
// CDATA, comments, the five named entities and character references) and
// refuses everything else in one linear pass without recursion: a DOCTYPE,
// processing instructions past the declaration, nesting deeper than any of
// our documents, invalid UTF-8, NUL. JUCE's own XmlDocument reads past its
// buffer on some broken declarations and does not come back on some invalid
// UTF-8, so nothing from outside reaches it that this reader has not taken.
// Pure functions; any thread.
namespace XmlReader
{
// Elements nested deeper than this are refused; our documents use four.
inline constexpr int maxDepth = 32;

// The document's root element, or null when the text is not such a document.
[[nodiscard]] std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

// The same for the bytes of a file: null when it is not a regular file, is
// larger than maxBytes, is not valid UTF-8 or does not parse.
[[nodiscard]] std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes);

// Renames an unreadable file to "<name>.unreadable" (or a free numbered
// variant of it) beside itself, so that nothing overwrites it and the user
// can still look at it. Returns the new place, or an empty File on failure.
juce::File keepAside (const juce::File& file);
} // namespace XmlReader
