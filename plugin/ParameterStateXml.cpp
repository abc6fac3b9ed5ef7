#include "ParameterStateXml.h"

#include <cctype>
#include <cstring>
#include <limits>

namespace ParameterStateXml
{
    namespace
    {
        // The white space that the C library's atoi skips (the "C" locale's isspace).
        bool isLeadingSpace (juce::juce_wchar c)
        {
            return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        }

        bool isDigit (juce::juce_wchar c)
        {
            return c >= '0' && c <= '9';
        }

        bool startsWith (const unsigned char* bytes, int available, const char* prefix)
        {
            const auto length = (int) std::strlen (prefix);
            return length <= available && std::memcmp (bytes, prefix, (size_t) length) == 0;
        }

        // The bytes after an '&': a predefined entity, or a character reference of 1 to 8 decimal
        // or hexadecimal digits closed by ';'. The framework's parser steps past the end of the
        // text on a hexadecimal reference that is not closed.
        bool isWellFormedReference (const unsigned char* bytes, int available)
        {
            for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
                if (startsWith (bytes, available, name))
                    return true;

            if (! startsWith (bytes, available, "#"))
                return false;

            const auto hexadecimal = startsWith (bytes + 1, available - 1, "x");
            int i = hexadecimal ? 2 : 1;
            const auto firstDigit = i;

            while (i < available && i - firstDigit < 8
                   && (hexadecimal ? std::isxdigit (bytes[i]) : std::isdigit (bytes[i])))
                ++i;

            return i > firstDigit && i < available && bytes[i] == ';';
        }
    }

    // The framework's UTF-8 iteration trusts the lead byte's count of continuation bytes, so a
    // malformed sequence would let it step over the string's terminating zero; and it decodes
    // overlong forms, so C0 BC would reach its parser as a '<' that no check of the bytes sees.
    int utf8SequenceLength (const unsigned char* bytes, int available)
    {
        const auto lead = bytes[0];

        if (lead < 0x80)
            return 1;

        const auto length = lead >= 0xf5 ? 0 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;

        if (length == 0 || length > available)
            return 0;

        // The second byte's range excludes overlong forms (E0, F0), surrogates (ED) and code
        // points beyond U+10FFFF (F4).
        const unsigned char secondLowest = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char secondHighest = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;

        if (bytes[1] < secondLowest || bytes[1] > secondHighest)
            return 0;

        for (int k = 2; k < length; ++k)
            if ((bytes[k] & 0xc0) != 0x80)
                return 0;

        return length;
    }

    TextView textOfBlock (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8)
            return {};

        const auto* bytes = static_cast<const char*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != magicNumber)
            return {};

        // A set top bit is a negative signed length: rejected like zero.
        const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);

        if (length == 0 || length > (juce::uint32) std::numeric_limits<int>::max())
            return {};

        return { bytes + 8, juce::jmin (sizeInBytes - 8, (int) length) };
    }

    bool isWithinParseBounds (TextView text)
    {
        if (text.bytes == nullptr || text.length <= 0 || text.length > maxTextBytes)
            return false;

        const auto* bytes = reinterpret_cast<const unsigned char*> (text.bytes);
        int startTags = 0;

        // The text ends at its first zero byte, as a framework string of it does.
        for (int i = 0; i < text.length && bytes[i] != 0;)
        {
            const auto sequence = utf8SequenceLength (bytes + i, text.length - i);

            if (sequence == 0)
                return false;

            if (bytes[i] == '&' && ! isWellFormedReference (bytes + i + 1, text.length - i - 1))
                return false;

            if (bytes[i] == '<')
            {
                const auto next = i + 1 < text.length ? bytes[i + 1] : 0;

                // Inside an element, the framework's parser loops forever on a processing
                // instruction that text follows; only the header may be one.
                if (next == '!' || (next == '?' && i != 0))
                    return false;

                if (next != '/' && next != '?' && ++startTags > maxElementTags)
                    return false;
            }

            i += sequence;
        }

        return true;
    }

    std::unique_ptr<juce::XmlElement> parse (const void* data, int sizeInBytes)
    {
        const auto text = textOfBlock (data, sizeInBytes);

        if (! isWithinParseBounds (text) || ! hasCompleteElement (text))
            return {};

        return juce::parseXML (juce::String::fromUTF8 (text.bytes, text.length));
    }

    bool hasTag (const juce::XmlElement& element, const juce::String& tag)
    {
        return element.getTagName().equalsIgnoreCase (tag);
    }

    StoredStep stepOfValue (const juce::String& value, int numSteps)
    {
        auto t = value.getCharPointer();

        while (isLeadingSpace (*t))
            ++t;

        const auto negative = *t == '-';

        if (*t == '-' || *t == '+')
            ++t;

        // Saturates one past the int range, so long digit runs neither overflow nor wrap.
        constexpr auto saturation = (std::int64_t) std::numeric_limits<int>::max() + 1;
        std::int64_t magnitude = 0;

        for (; isDigit (*t); ++t)
            magnitude = juce::jmin (saturation, magnitude * 10 + (std::int64_t) (*t - '0'));

        const auto integer = negative ? -magnitude : magnitude;

        if (integer < 0 || integer >= numSteps)
            return { StoredStep::Kind::unusable, 0 };

        return { StoredStep::Kind::valid, (int) integer };
    }

    StoredStep storedStep (const juce::XmlElement& element, const juce::String& parameterId, int numSteps)
    {
        if (! element.hasAttribute (parameterId))
            return {};

        return stepOfValue (element.getStringAttribute (parameterId), numSteps);
    }
}
