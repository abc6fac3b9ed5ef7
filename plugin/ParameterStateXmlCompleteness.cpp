#include "ParameterStateXml.h"

#include <cstring>

// The framework's XML parser returns what it has read, without an error, when its input ends
// inside a start tag (after the tag name, after a complete attribute, or inside an attribute
// value). A block cut there would load part of the state and reset the rest; this scan tells a
// cut text from a whole one before anything is parsed.
namespace ParameterStateXml
{
    namespace
    {
        // The white space that the framework's parser skips.
        bool isSpace (unsigned char c)
        {
            return c == ' ' || (c >= 9 && c <= 13);
        }

        struct Name
        {
            const unsigned char* bytes = nullptr;
            int length = 0;
        };

        class Scanner
        {
        public:
            Scanner (const unsigned char* text, int length) : next (text), end (text + length) {}

            bool atEnd() const { return next == end; }

            void skipSpace()
            {
                while (next != end && isSpace (*next))
                    ++next;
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

            // The name after a '<' or "</": up to white space, '/', '>' or the end.
            Name readName()
            {
                const auto* start = next;

                while (next != end && ! isSpace (*next) && *next != '/' && *next != '>')
                    ++next;

                return { start, (int) (next - start) };
            }

            // The rest of a start tag after its name, quoted attribute values included; false when
            // the text ends first. `selfClosed` tells "/>" from ">".
            bool skipRestOfStartTag (bool& selfClosed)
            {
                while (next != end)
                {
                    const auto c = *next++;

                    if (c == '"' || c == '\'')
                    {
                        while (next != end && *next != c)
                            ++next;

                        if (next == end)
                            return false;

                        ++next;
                    }
                    else if (c == '>')
                    {
                        selfClosed = false;
                        return true;
                    }
                    else if (c == '/' && next != end && *next == '>')
                    {
                        ++next;
                        selfClosed = true;
                        return true;
                    }
                }

                return false;
            }

            // Character data up to the next '<', which it stops at; false when the text ends first.
            bool skipToMarkup()
            {
                while (next != end && *next != '<')
                    ++next;

                return next != end;
            }

        private:
            const unsigned char* next;
            const unsigned char* const end;
        };

        bool sameName (Name a, Name b)
        {
            return a.length == b.length && std::memcmp (a.bytes, b.bytes, (std::size_t) a.length) == 0;
        }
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
            // Just past the '<' of a start tag; the framework's parser allows space before the name.
            scan.skipSpace();
            const auto name = scan.readName();
            bool selfClosed = false;

            if (name.length == 0 || depth == maxElementTags || ! scan.skipRestOfStartTag (selfClosed))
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

                // Like the framework's parser, whatever follows the name up to the '>' is passed over.
                const auto closing = scan.readName();

                if (! sameName (closing, open[depth - 1]) || ! scan.skipPast (">"))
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
