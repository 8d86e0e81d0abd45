/*
 * Turns juce::var trees into JSON text and JSON text into var trees. Writing runs through one
 * Writer, whose put chooses a form by the value's type and recurses through arrays and objects,
 * appending UTF-8 to a single string that is converted once at the end. Reading scans the text
 * first, following strings, nesting and runs of digits, and hands it to JUCE's parser only if it
 * stays within the limits. A refused text and a failed parse both give a void var.
 */
#include "services/JsonText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace
{
// Appends one to four UTF-8 bytes. The first byte's high bits tell the length, and each later byte
// carries six bits: U+20AC becomes E2 82 AC.
void putCodePoint (std::string& out, juce::juce_wchar c)
{
    auto u = static_cast<uint32_t> (c);

    // Surrogates and values past the last code point have no valid UTF-8 form; the replacement
    // character keeps the output well formed.
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
        u = 0xFFFD;

    if (u < 0x80)
    {
        out += static_cast<char> (u);
    }
    else if (u < 0x800)
    {
        out += static_cast<char> (0xC0 | (u >> 6));
        out += static_cast<char> (0x80 | (u & 0x3F));
    }
    else if (u < 0x10000)
    {
        out += static_cast<char> (0xE0 | (u >> 12));
        out += static_cast<char> (0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char> (0x80 | (u & 0x3F));
    }
    else
    {
        out += static_cast<char> (0xF0 | (u >> 18));
        out += static_cast<char> (0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char> (0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char> (0x80 | (u & 0x3F));
    }
}

void putString (std::string& out, const juce::String& text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        switch (c)
        {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // U+2028 and U+2029 are legal in JSON but break JavaScript readers.
                if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029)
                {
                    const auto u = static_cast<uint32_t> (c);
                    out += "\\u";
                    out += hex[(u >> 12) & 0xF];
                    out += hex[(u >> 8) & 0xF];
                    out += hex[(u >> 4) & 0xF];
                    out += hex[u & 0xF];
                }
                else
                {
                    putCodePoint (out, c);
                }
        }
    }

    out += '"';
}

void putNumber (std::string& out, double d)
{
    if (! std::isfinite (d))
    {
        // JSON has no NaN or infinity.
        out += "null";
        return;
    }

    char buffer[40];
    // Gives the shortest text that reads back as the same double, whatever the locale. That is at
    // most 24 characters, so the buffer cannot run out. A whole value loses its point: 5.0 is
    // written as 5.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), d);
    out.append (buffer, result.ptr);
}

class Writer
{
public:
    explicit Writer (bool multiLine) : lines (multiLine) {}

    // Goes by the type the var holds, not by what it could convert to, so the string "12" stays
    // quoted. The recursion ends only if no array or object contains itself.
    void put (const juce::var& v, int depth)
    {
        if (v.isString())
            putString (out, v.toString());
        else if (v.isBool())
            out += static_cast<bool> (v) ? "true" : "false";
        else if (v.isInt() || v.isInt64())
            out += std::to_string (static_cast<juce::int64> (v));
        else if (v.isDouble())
            putNumber (out, static_cast<double> (v));
        else if (const auto* array = v.getArray())
            putArray (*array, depth);
        else if (auto* object = v.getDynamicObject())
            putObject (*object, depth);
        else
            out += "null"; // void, undefined, methods and binary data have no JSON form
    }

    std::string out;

private:
    void breakLine (int depth)
    {
        // On one line there is neither a break nor an indent, so callers need not ask which mode
        // is on.
        if (! lines)
            return;

        out += "\r\n";
        out.append (static_cast<size_t> (depth) * 2, ' ');
    }

    void putArray (const juce::Array<juce::var>& array, int depth)
    {
        out += '[';

        for (int i = 0; i < array.size(); ++i)
        {
            if (i > 0)
                out += ',';

            breakLine (depth + 1);
            put (array.getReference (i), depth + 1);
        }

        // An empty array stays [] in both modes; otherwise the closing bracket goes on its own
        // line at the depth of the opening one.
        if (! array.isEmpty())
            breakLine (depth);

        out += ']';
    }

    void putObject (juce::DynamicObject& object, int depth)
    {
        out += '{';
        const auto& members = object.getProperties();

        for (int i = 0; i < members.size(); ++i)
        {
            if (i > 0)
                out += ',';

            breakLine (depth + 1);
            // Names get the same escaping as string values, since a property name may hold quotes
            // or control characters.
            putString (out, members.getName (i).toString());
            out += lines ? ": " : ":";
            put (*members.getVarPointerAt (i), depth + 1);
        }

        if (! members.isEmpty())
            breakLine (depth);

        out += '}';
    }

    bool lines;
};

juce::String write (const juce::var& value, bool multiLine)
{
    Writer writer (multiLine);
    writer.put (value, 0);
    return juce::String::fromUTF8 (writer.out.data(), static_cast<int> (writer.out.size()));
}
} // namespace

juce::var JsonText::parse (const juce::String& text)
{
    enum class Run { none, integer, fraction, exponent };
    // The part of a number the current digits belong to. In 12.5e-3 the 12 is integer, the 5
    // fraction and the 3 exponent.
    Run run = Run::none;
    int depth = 0;
    int digits = 0;
    bool inString = false;
    juce::juce_wchar quote = 0;
    bool escaped = false;
    bool afterMinus = false;
    // Two characters back are needed to know an exponent with a sign: at the 3 of e-3, before is
    // the minus and beforeThat the e.
    juce::juce_wchar before = 0, beforeThat = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool digit = c >= '0' && c <= '9';

        // JUCE's reader takes a minus before anything but a digit as a number
        // without digits and goes on from there, so its strings would no
        // longer be the ones counted here: such a text is not JSON anyway.
        if (afterMinus && ! inString && c != ' ' && c != '\t' && c != '\r' && c != '\n')
        {
            if (! digit)
                return {};
            afterMinus = false;
        }

        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                inString = false;
        }
        else if (digit)
        {
            // JUCE's reader adds up a number's integer digits in 64 bits before it
            // looks for a fraction, and an exponent's digits in an int: more than
            // 18 of the first or a few of the second overflow, so such a text is
            // not taken. Digits after a point, and an exponent's leading zeros,
            // are fine.
            if (run == Run::none)
            {
                const bool exponent = before == 'e' || before == 'E'
                                   || ((before == '-' || before == '+') && (beforeThat == 'e' || beforeThat == 'E'));
                run = exponent ? Run::exponent : before == '.' ? Run::fraction : Run::integer;
                digits = 0;
            }

            // The count goes up only in an integer run, and leading zeros count too.
            if (run == Run::integer && ++digits > maxIntegerDigits)
                return {};
            // Leading zeros of an exponent add nothing up.
            if (run == Run::exponent && (digits > 0 || c != '0') && ++digits > maxExponentDigits)
                return {};
        }
        else if (c == '"' || c == '\'')
        {
            // JUCE's reader takes single-quoted strings too.
            inString = true;
            // Only the same kind of quote closes the string, so a double quote inside a
            // single-quoted one is plain text.
            quote = c;
        }
        else if (c == '-')
        {
            // An exponent's minus sets this as well, which does no harm to 1e-5 because a digit
            // follows.
            afterMinus = true;
        }
        else if (c == '[' || c == '{')
        {
            // Checked before JUCE's parser runs, because that one recurses for each level and deep
            // nesting would use up the stack.
            if (++depth > maxDepth)
                return {};
        }
        else if (c == ']' || c == '}')
        {
            // Whether the closing bracket matches its opening one is left to the parser.
            --depth;
        }

        // Any other character ends the run, so the next digit is classified anew from the
        // characters before it.
        if (! digit || inString)
            run = Run::none;

        // Must come after the classification above, which needs these two to still describe the
        // characters before c.
        beforeThat = before;
        before = c;
    }

    juce::var result;

    // This overload reports failure apart from the value, so whatever a failed parse left in
    // result is not returned.
    if (juce::JSON::parse (text, result).failed())
        return {};

    return result;
}

juce::String JsonText::oneLine (const juce::var& value)
{
    return write (value, false);
}

juce::String JsonText::lines (const juce::var& value)
{
    return write (value, true);
}
