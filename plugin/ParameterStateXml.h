#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

/*  The plug-in state block as hosts store it: the framework's binary-wrapped XML
    (juce::AudioProcessor::copyXmlToBinary writes it).

        offset  size  content
        0       4     0x21324356, little-endian (bytes 56 43 32 21)
        4       4     L, little-endian: length of the text, the block size - 9
        8       L     the XML text in UTF-8 on one line: the header, a space, the element
        8 + L   1     0

    Reading needs only juce_core, so the loader can be exercised on its own (fuzz/). A block comes
    from a project file, which may be damaged or hostile: parse() refuses text the plug-in never
    writes before any XML parsing starts (the framework's XML parser recurses once per nesting
    level, so a deep nest would overflow the host's stack; its UTF-8 iteration can run past the
    end of malformed text or an unclosed character reference; it never returns from some
    processing instructions), text cut off before its element ends, and start tags holding
    anything but attributes it reads in full (in both cases the parser returns the attributes
    read so far without an error, so such a block would load in part and reset the rest).

    Loading in the processor:
        if (auto element = ParameterStateXml::parse (data, sizeInBytes))
            PluginParameter::readState (getParameters(), "Orvane", element.get(), timing);
*/
namespace ParameterStateXml
{
    constexpr std::uint32_t magicNumber = 0x21324356;

    /** Longest text accepted; a block of the plug-in's own holds well under 1 KiB. */
    constexpr int maxTextBytes = 64 * 1024;

    /** Most element start tags accepted in the text; this also bounds the nesting depth. The
        plug-in writes one. */
    constexpr int maxElementTags = 16;

    /** The text bytes of a block, or an empty view when the block is not one. */
    struct TextView
    {
        const char* bytes = nullptr;
        int length = 0;
    };

    /** The framework's unwrapping rule: more than 8 bytes, the magic value, a length L > 0 read as
        a signed 32-bit value; the text is the first min(L, size - 8) bytes from offset 8. */
    TextView textOfBlock (const void* data, int sizeInBytes);

    /** True when the text may be handed to the XML parser: at most maxTextBytes; up to its first
        zero byte (where a framework string of it ends) well-formed UTF-8 in shortest forms only,
        without a markup declaration, comment or CDATA section ("<!"), without a processing
        instruction other than the header at the very start, with at most maxElementTags start
        tags, and with every '&' starting a predefined entity or a character reference of at most
        8 digits. */
    bool isWithinParseBounds (TextView text);

    /** Length of the well-formed UTF-8 sequence in its shortest form that starts the bytes (1 to
        4), or 0 when it is malformed, a surrogate, beyond U+10FFFF or longer than `available`. */
    int utf8SequenceLength (const unsigned char* bytes, int available);

    /** True when the text, up to its first zero byte, is an optional header (a processing
        instruction at the start), then one element closed by "/>" or by its own end tag, with
        only white space around them, and every start tag holds nothing but attributes that the
        framework's parser reads in full: a name of its name characters, optional white space,
        '=', optional white space and a value in double or single quotes. A text cut anywhere
        before the element's end is not. */
    bool hasCompleteElement (TextView text);

    /** The element of a block, or null when the block is not a state block, breaks the bounds
        above, fails hasCompleteElement or does not parse. An element returned is the one that
        juce::AudioProcessor::getXmlFromBinary gives for the block, with every attribute of the
        text; where the framework would give one with only the attributes before a damaged one,
        this gives null, so such a block changes nothing. */
    std::unique_ptr<juce::XmlElement> parse (const void* data, int sizeInBytes);

    /** True when the element is named `tag`, letters compared without regard to case. */
    bool hasTag (const juce::XmlElement& element, const juce::String& tag);

    /** What a state element holds for one parameter. */
    struct StoredStep
    {
        enum class Kind
        {
            absent,   ///< no attribute named exactly like the identifier
            unusable, ///< its integer is not a step of the parameter (or outside the int range)
            valid     ///< `step` is a step of the parameter
        };

        Kind kind = Kind::absent;
        int step = 0;
    };

    /** The integer at the start of an attribute value, read like atoi (leading white space, an
        optional sign, the digits up to the first non-digit, 0 without digits), accepted only
        when it is in [0, numSteps - 1]. Values beyond the int range are never wrapped. */
    StoredStep stepOfValue (const juce::String& value, int numSteps);

    /** stepOfValue of the attribute named exactly parameterId (case matters), or absent. */
    StoredStep storedStep (const juce::XmlElement& element, const juce::String& parameterId, int numSteps);
}
