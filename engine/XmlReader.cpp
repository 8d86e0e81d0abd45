/*
 * Builds a tree of juce::XmlElement from text in one forward pass, keeping the open elements on a
 * list of its own instead of the call stack. A Cursor marks the place in the text, and the helper
 * functions take it by reference, move it on and answer false at the first thing they do not
 * accept. The Parser turns such a false into a null result, and the partial tree is freed with its
 * root. Files pass through the same parser once their bytes have been read as text.
 */
#include "engine/XmlReader.h"

#include "engine/Utf8Text.h"

#include <cstring>

#include <vector>

namespace
{
using Char = juce::juce_wchar;

bool isSpace (Char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameStart (Char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c > 127;
}

bool isNameChar (Char c)
{
    return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A cursor over the text that never reads past its end: at the end every
// read gives 0, which no rule below accepts.
class Cursor
{
public:
    explicit Cursor (const juce::String& text) : p (text.getCharPointer()) {}

    Char peek() const { return *p; }
    bool atEnd() const { return p.isEmpty(); }
    // At the end this gives 0 without moving, so calling it again there is harmless.
    Char next() { return p.isEmpty() ? 0 : p.getAndAdvance(); }

    bool startsWith (const char* literal) const
    {
        // The match runs on a copy, so looking ahead leaves the cursor where it is.
        auto q = p;
        for (; *literal != 0; ++literal)
        {
            if (q.isEmpty() || *q != (Char) (unsigned char) *literal)
                return false;
            ++q;
        }
        return true;
    }

    void skip (int count)
    {
        for (int i = 0; i < count && ! p.isEmpty(); ++i)
            ++p;
    }

    void skipSpace()
    {
        while (! p.isEmpty() && isSpace (*p))
            ++p;
    }

    // Moves past the next `literal`; false when the text ends first.
    bool skipPast (const char* literal)
    {
        while (! p.isEmpty())
        {
            if (startsWith (literal))
            {
                // strlen counts bytes and skip counts characters; the two agree because the
                // literals used here are plain ASCII.
                skip ((int) std::strlen (literal));
                return true;
            }
            ++p;
        }
        return false;
    }

    // On false neither the cursor nor name has changed.
    bool readName (juce::String& name)
    {
        if (p.isEmpty() || ! isNameStart (*p))
            return false;
        const auto start = p;
        while (! p.isEmpty() && isNameChar (*p))
            ++p;
        name = juce::String (start, p);
        return true;
    }

    juce::CharPointer_UTF8 position() const { return p; }

private:
    // Points into the caller's string and keeps no copy, so that string must outlive the cursor.
    juce::CharPointer_UTF8 p;
};

// One entity after its '&', up to and including its ';'.
bool readEntity (Cursor& in, juce::String& out)
{
    juce::String name;
    // Ten reads hold the longest useful form, "#x10FFFF;" with nine characters, and stop a '&'
    // without its ';' from running on through the text.
    for (int i = 0; i < 10; ++i)
    {
        const auto c = in.next();
        if (c == ';')
        {
            if (name == "lt") out += '<';
            else if (name == "gt") out += '>';
            else if (name == "amp") out += '&';
            else if (name == "quot") out += '"';
            else if (name == "apos") out += '\'';
            else if (name.startsWithChar ('#'))
            {
                const bool hex = name.startsWith ("#x");
                const auto digits = name.substring (hex ? 2 : 1);
                // Six digits keep the number well inside an int and still allow 10FFFF in hex. The
                // digit test also refuses a sign, which getIntValue would accept.
                if (digits.isEmpty() || digits.length() > 6
                    || ! digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
                    return false;
                const auto code = hex ? digits.getHexValue32() : digits.getIntValue();
                // Zero would end the string early, and D800 to DFFF are surrogate halves, not
                // characters. "#x41" and "#65" both arrive here as 65 and add an 'A'.
                if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    return false;
                out += (Char) code;
            }
            else
                return false;
            return true;
        }
        if (c == 0)
            return false;
        name += c;
    }
    return false;
}

bool readAttributeValue (Cursor& in, juce::String& value)
{
    const auto quote = in.next();
    if (quote != '"' && quote != '\'')
        return false;
    juce::MemoryOutputStream run;
    for (;;)
    {
        const auto c = in.next();
        // A raw '<' is refused, so a missing closing quote fails at the next tag instead of
        // swallowing it.
        if (c == 0 || c == '<')
            return false;
        if (c == quote)
            break;
        if (c == '&')
        {
            juce::String entity;
            if (! readEntity (in, entity))
                return false;
            // The plain characters so far must go in before the entity to keep the order: for
            // a&lt;b the value grows as "a", "a<" and, after the loop, "a<b".
            value += run.toString();
            run.reset();
            value += entity;
        }
        else
            run << juce::String::charToString (c);
    }
    value += run.toString();
    return true;
}

// Comments and (only before the root) the declaration; false on anything
// else that starts with "<!" or "<?".
bool skipMisc (Cursor& in, bool declarationAllowed)
{
    // Takes any number of comments with the space around them. True means that the cursor stands
    // on the first thing that is neither space, comment nor an allowed declaration; the caller has
    // to check what that is.
    for (;;)
    {
        in.skipSpace();
        if (in.startsWith ("<!--"))
        {
            in.skip (4);
            if (! in.skipPast ("-->"))
                return false;
        }
        else if (declarationAllowed && in.startsWith ("<?xml"))
        {
            in.skip (5);
            // Without the space after it, "<?xml" may be the start of a longer name such as
            // xml-stylesheet, which is not the declaration.
            if (! isSpace (in.peek()))
                return false;
            // The declaration's attributes are not needed; it must simply end.
            for (;;)
            {
                const auto c = in.next();
                if (c == 0 || c == '<')
                    return false;
                if (c == '?' && in.peek() == '>')
                {
                    in.next();
                    break;
                }
            }
        }
        else
            return true;
        // A declaration is accepted only as the first item, so not after a comment or a second
        // time.
        declarationAllowed = false;
    }
}

// Good for one document: document() uses up the cursor.
class Parser
{
public:
    explicit Parser (const juce::String& source) : in (source) {}

    std::unique_ptr<juce::XmlElement> document()
    {
        // A byte order mark may stand before the document; left in place it would fail the test
        // for '<' below.
        if (in.peek() == 0xFEFF)
            in.next();
        if (! skipMisc (in, true) || in.peek() != '<')
            return {};

        // root owns the whole tree. open holds plain pointers into it, from the root down to the
        // innermost element not yet closed, and its size is the current depth.
        std::unique_ptr<juce::XmlElement> root;
        std::vector<juce::XmlElement*> open;
        juce::String pendingText;

        // Adds the gathered text to the innermost open element, so it must run before open
        // changes. Text that is only white space, such as indentation, is dropped; other text
        // keeps its outer spaces. Comments do not flush, so "a<!-- x -->b" becomes one text
        // element "ab".
        auto flushText = [&]
        {
            if (! open.empty() && pendingText.trim().isNotEmpty())
                open.back()->addChildElement (juce::XmlElement::createTextElement (pendingText));
            pendingText.clear();
        };

        while (! in.atEnd())
        {
            // The root has closed; what follows it is checked after the loop.
            if (root != nullptr && open.empty())
                break;

            if (in.peek() != '<')
            {
                if (open.empty())
                    return {};
                const auto c = in.next();
                // Entities are decoded straight into pendingText. A bare '>' is refused, so it has
                // to be written as &gt;.
                if (c == '&')
                {
                    if (! readEntity (in, pendingText))
                        return {};
                }
                else if (c == '>')
                    return {};
                else
                    pendingText += c;
                continue;
            }

            if (in.startsWith ("<!--"))
            {
                in.skip (4);
                if (! in.skipPast ("-->"))
                    return {};
                continue;
            }
            if (in.startsWith ("<![CDATA["))
            {
                if (open.empty())
                    return {};
                in.skip (9);
                const auto start = in.position();
                if (! in.skipPast ("]]>"))
                    return {};
                auto end = in.position();
                // The cursor is already past "]]>", so the content ends three characters back. It
                // is copied as it stands: an &amp; in CDATA stays five characters.
                end -= 3;
                pendingText += juce::String (start, end);
                continue;
            }
            if (in.startsWith ("</"))
            {
                in.skip (2);
                juce::String name;
                // Only the innermost element may close, so <a><b></a> is refused here.
                if (open.empty() || ! in.readName (name) || name != open.back()->getTagName())
                    return {};
                in.skipSpace();
                if (in.next() != '>')
                    return {};
                // Before pop_back, or the text would go to the parent.
                flushText();
                open.pop_back();
                continue;
            }

            // An opening tag; "<!" and "<?" inside the document are refused.
            in.next();
            juce::String name;
            // The size counts the elements around this one: with 32 open, a further one is refused
            // even if it closes itself.
            if (! in.readName (name) || (int) open.size() >= XmlReader::maxDepth)
                return {};
            flushText();
            auto element = std::make_unique<juce::XmlElement> (name);
            bool selfClosing = false;
            for (;;)
            {
                // Noted before the space is skipped, because an attribute needs space in front of
                // it while '>' and '/' do not: a="1"b="2" is refused, a="1"/> is fine.
                const bool spaced = isSpace (in.peek());
                in.skipSpace();
                const auto c = in.peek();
                if (c == '>')
                {
                    in.next();
                    break;
                }
                if (c == '/')
                {
                    in.next();
                    if (in.next() != '>')
                        return {};
                    selfClosing = true;
                    break;
                }
                juce::String attribute, value;
                if (! spaced || ! in.readName (attribute))
                    return {};
                in.skipSpace();
                if (in.next() != '=')
                    return {};
                in.skipSpace();
                if (! readAttributeValue (in, value))
                    return {};
                // setAttribute replaces an existing value, so of a repeated name the last one
                // counts.
                element->setAttribute (attribute, value);
            }

            // Taken before ownership moves to root or the parent; the pointer stays valid because
            // the element itself does not move.
            auto* raw = element.get();
            if (root == nullptr)
                root = std::move (element);
            else if (! open.empty())
                open.back()->addChildElement (element.release());
            else
                return {}; // a second root

            if (! selfClosing)
                open.push_back (raw);
        }

        // Elements still open mean that the text ended too early. After the root only space and
        // comments may follow, up to the very end.
        if (root == nullptr || ! open.empty() || ! skipMisc (in, false) || ! in.atEnd())
            return {};
        return root;
    }

private:
    Cursor in;
};
} // namespace

std::unique_ptr<juce::XmlElement> XmlReader::parse (const juce::String& text)
{
    return Parser (text).document();
}

std::unique_ptr<juce::XmlElement> XmlReader::parseFile (const juce::File& file, juce::int64 maxBytes)
{
    const auto text = validUtf8File (file, maxBytes);
    return text.isEmpty() ? nullptr : parse (text);
}

juce::File XmlReader::keepAside (const juce::File& file)
{
    // For settings.xml the names tried are settings.xml.unreadable, then settings.xml.unreadable-2
    // and so on up to -999.
    auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
    for (int n = 2; aside.exists() && n < 1000; ++n)
        aside = file.getSiblingFile (file.getFileName() + ".unreadable-" + juce::String (n));
    // moveFileTo deletes a file that is already at its target, so when no name was free the move
    // must not be tried.
    if (aside.exists() || ! file.moveFileTo (aside))
        return {};
    return aside;
}
