// libFuzzer target: a state block from a project file, through the loader the processor uses
// (bounded pre-parse, unwrapping, completeness check, XML parsing, attribute-to-step reading).

#include "ParameterStateXml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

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
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    const auto text = ParameterStateXml::textOfBlock (data, (int) size);
    const auto element = ParameterStateXml::parse (data, (int) size);

    if (element == nullptr)
        return 0;

    require (ParameterStateXml::isWithinParseBounds (text));
    require (ParameterStateXml::hasCompleteElement (text));
    require (text.length <= ParameterStateXml::maxTextBytes);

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
