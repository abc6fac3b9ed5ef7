#include "ParameterStateXml.h"

#include <cstring>

// The framework's XML parser returns what it has read, without an error, when its input ends
// inside a start tag (after the tag name, after a complete attribute, or inside an attribute
// value), and when an attribute's '=' is followed by anything but a quoted value. A block cut or
// damaged there would load part of the state and reset the rest; this scan tells such a text from
// a whole one before anything is parsed. It reads names and white space with the parser's own
// character classes, which follow the process's locale beyond ASCII, so the two agree on where
// every name and every attribute ends.
namespace ParameterStateXml
{
    namespace
    {
        // The white space that the framework's parser skips.
        bool isSpace (juce::juce_wchar c)
        {
            return juce::CharacterFunctions::isWhitespace (c);
        }

        // The characters of a tag or attribute name to the framework's parser: ASCII letters and
        // digits, '_', '-', ':' and '.', and beyond U+009F what the locale takes for a letter or
        // digit.
        bool isNameCharacter (juce::juce_wchar c)
        {
            if (c < 0x80)
                return juce::CharacterFunctions::isLetterOrDigit ((char) c) || c == '_' || c == '-' || c == ':' || c == '.';

            return c > 0x9f && juce::CharacterFunctions::isLetterOrDigit (c);
        }

        struct Name
        {
            const unsigned char* bytes = nullptr;
            int length = 0;
        };

        bool sameName (Name a, Name b)
        {
            return a.length == b.length && std::memcmp (a.bytes, b.bytes, (std::size_t) a.length) == 0;
        }

        class Scanner
        {
        public:
            Scanner (const unsigned char* text, int length) : next (text), end (text + length) {}

            bool atEnd() const { return next == end; }

            void skipSpace()
            {
                while (isSpace (current()))
                    advance();
            }

            bool skip (const char* expected)
            {
                const auto length = (std::size_t) std::strlen (expected);

                if ((std::size_t) (end - next) < length || std::memcmp (next, expected, length) != 0)
                    return false;

                next += length;
                return true;
            }

            // Moves past the next occurrence of `marker`; false when there is none.
            bool skipPast (const char* marker)
            {
                for (; next != end; ++next)
                    if (skip (marker))
                        return true;

                return false;
            }

            // A name of the parser's name characters; empty when none starts here.
            Name readName()
            {
                const auto* start = next;

                while (isNameCharacter (current()))
                    advance();

                return { start, (int) (next - start) };
            }

            // A start tag after its '<', up to and including its "/>" or ">": white space, a name,
            // then only attributes, each optionally preceded by white space. False when anything
            // else comes first or the text ends before the tag does. `selfClosed` tells "/>" from ">".
            bool skipStartTag (Name& name, bool& selfClosed)
            {
                skipSpace();
                name = readName();

                if (name.length == 0)
                    return false;

                for (;;)
                {
                    skipSpace();
                    selfClosed = skip ("/>");

                    if (selfClosed || skip (">"))
                        return true;

                    if (! skipAttribute())
                        return false;
                }
            }

            // An end tag after its "</", up to and including its '>': the open element's name,
            // ending at white space, '/' or '>'; like the framework's parser, whatever follows the
            // name up to the '>' is passed over.
            bool skipEndTag (Name open)
            {
                const auto name = readName();
                const auto following = current();

                return sameName (name, open) && (isSpace (following) || following == '/' || following == '>')
                    && skipPast (">");
            }

            // Character data up to the next '<', which it stops at; false when the text ends first.
            bool skipToMarkup()
            {
                while (next != end && *next != '<')
                    ++next;

                return next != end;
            }

        private:
            // The character at the scan position; 0 at the end or where the UTF-8 is malformed,
            // which no rule of the scan accepts (the text holds no zero byte).
            juce::juce_wchar current() const
            {
                if (next == end || ParameterStateXml::utf8SequenceLength (next, (int) (end - next)) == 0)
                    return 0;

                return *juce::CharPointer_UTF8 (reinterpret_cast<const char*> (next));
            }

            // Past the character at the scan position, which current() found well-formed.
            void advance()
            {
                next += ParameterStateXml::utf8SequenceLength (next, (int) (end - next));
            }

            // Name, optional white space, '=', optional white space, and a value in double or
            // single quotes up to the next of the same quote.
            bool skipAttribute()
            {
                if (readName().length == 0)
                    return false;

                skipSpace();

                if (! skip ("="))
                    return false;

                skipSpace();
                const auto quote = next != end ? *next : 0;

                if (quote != '"' && quote != '\'')
                    return false;

                ++next;

                while (next != end && *next != quote)
                    ++next;

                if (next == end)
                    return false;

                ++next;
                return true;
            }

            const unsigned char* next;
            const unsigned char* const end;
        };
    }

    bool hasCompleteElement (TextView text)
    {
        if (text.bytes == nullptr || text.length <= 0)
            return false;

        // The text ends at its first zero byte, as a framework string of it does.
        const auto* bytes = reinterpret_cast<const unsigned char*> (text.bytes);
        const auto* zero = static_cast<const unsigned char*> (std::memchr (bytes, 0, (std::size_t) text.length));
        Scanner scan (bytes, zero != nullptr ? (int) (zero - bytes) : text.length);

        scan.skipSpace();

        if (scan.skip ("<?") && ! scan.skipPast ("?>"))
            return false;

        scan.skipSpace();

        if (! scan.skip ("<"))
            return false;

        // Names of the elements open around the scan position, the root first.
        Name open[maxElementTags];
        int depth = 0;

        for (;;)
        {
            Name name;
            bool selfClosed = false;

            if (depth == maxElementTags || ! scan.skipStartTag (name, selfClosed))
                return false;

            if (! selfClosed)
                open[depth++] = name;

            // Content and end tags up to the next start tag, or the root's end.
            while (depth > 0)
            {
                if (! scan.skipToMarkup())
                    return false;

                if (! scan.skip ("</"))
                {
                    scan.skip ("<");
                    break;
                }

                if (! scan.skipEndTag (open[depth - 1]))
                    return false;

                --depth;
            }

            if (depth == 0)
                break;
        }

        scan.skipSpace();
        return scan.atEnd();
    }
}
