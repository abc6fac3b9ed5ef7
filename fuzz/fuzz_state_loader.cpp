// libFuzzer target: a state block from a project file, through the loader the processor uses
// (bounded pre-parse, unwrapping, completeness check, XML parsing, attribute-to-step reading).

#include "ParameterStateXml.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace
{
    struct StoredParameter
    {
        const char* identifier;
        int numSteps;
    };

    // Identifiers and step counts like the processor's, with the extremes of the step type.
    constexpr StoredParameter parameters[] = {
        { "DifferentClipsDetection", 2 }, { "ClipAbove", 100 }, { "NotClipBelow", 100 },
        { "PeakIgnore", 1001 }, { "InputGain", 481 }, { "Processors", 2 },
        { "SpeedVsQuality", 7 }, { "LookAheadSamples", 3 }, { "Wide", 65535 },
    };

    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    // The number of '=' outside quoted values in each start tag of the text, in document order.
    // In a text the loader accepts, every attribute is a name, '=' and a quoted value, so this is
    // each tag's attribute count, found without the loader's own scan.
    std::vector<int> equalsSignsPerStartTag (const char* text, int length)
    {
        const std::string_view t (text, (std::size_t) length);
        const auto header = t.rfind ("<?", 0) == 0 ? t.find ("?>", 2) : std::string_view::npos;
        std::vector<int> counts;

        for (auto i = t.find ('<', header == std::string_view::npos ? 0 : header + 2); i < t.size(); i = t.find ('<', i))
        {
            if (t.compare (i, 2, "</") == 0)
            {
                i = t.find ('>', i);
                continue;
            }

            int equalsSigns = 0;
            char quote = 0;

            for (++i; i < t.size() && (quote != 0 || t[i] != '>'); ++i)
            {
                if (quote != 0)
                    quote = t[i] == quote ? 0 : quote;
                else if (t[i] == '"' || t[i] == '\'')
                    quote = t[i];
                else if (t[i] == '=')
                    ++equalsSigns;
            }

            counts.push_back (equalsSigns);
        }

        return counts;
    }

    // The attribute count of the element and of every element inside it, in document order.
    void appendAttributeCounts (const juce::XmlElement& element, std::vector<int>& counts)
    {
        counts.push_back (element.getNumAttributes());

        for (const auto* child : element.getChildIterator())
            if (! child->isTextElement())
                appendAttributeCounts (*child, counts);
    }
}

// Hosts often run in a UTF-8 locale, where the framework's parser takes non-ASCII letters, digits
// and white space as such; in the "C" locale it takes none.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    std::setlocale (LC_CTYPE, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    const auto element = ParameterStateXml::parse (data, (int) size);

    if (element == nullptr)
        return 0;

    // Every attribute of the text reached the element: none was dropped with the rest of its tag.
    const auto text = ParameterStateXml::textOfBlock (data, (int) size);
    const auto* zero = static_cast<const char*> (std::memchr (text.bytes, 0, (std::size_t) text.length));
    std::vector<int> parsed;
    appendAttributeCounts (*element, parsed);
    require (parsed == equalsSignsPerStartTag (text.bytes, zero != nullptr ? (int) (zero - text.bytes) : text.length));

    if (! ParameterStateXml::hasTag (*element, "Orvane"))
        return 0;

    for (const auto& p : parameters)
    {
        const auto stored = ParameterStateXml::storedStep (*element, p.identifier, p.numSteps);

        if (stored.kind == ParameterStateXml::StoredStep::Kind::valid)
            require (stored.step >= 0 && stored.step < p.numSteps);
    }

    return 0;
}
