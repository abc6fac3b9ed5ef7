#include "ParameterLayout.h"

#include <algorithm>

namespace ParameterLayout
{
namespace
{
// Grids chosen so that every reset and preset value is a grid point, every value's text fits the
// five characters the parameter shows, and percentages stay within [0, 100]. ClipAbove and
// NotClipBelow share one grid: the rules keep NotClipBelow < ClipAbove, so a correction (one
// step above NotClipBelow, or one below ClipAbove) always lands on a step inside the range.
// LookAheadSamples and SpeedVsQuality restart the engine (silence for one latency, and a new
// latency for LookAheadSamples), so hosts are not offered to automate them.
constexpr ParameterSpec fixedSpecs[parameterCount] = {
    { "DifferentClipsDetection", "DifferentClipsDetection", "", 2, 0.0f, 1.0f, 0.0f, true },
    { "ClipAbove", "CLipAbovePeakPercent", "%", 101, 0.0f, 100.0f, 100.0f, true },
    { "NotClipBelow", "NotClipBelowPeakPercent", "%", 101, 0.0f, 100.0f, 50.0f, true },
    { "NotClipAmp", "NotClipAmp", "dB", 121, -60.0f, 0.0f, -30.0f, true },
    { "PeakIgnore", "MaxValueIgnorePercent", "%", 1001, 0.0f, 1.0f, 0.01f, true },
    { "PeakTime", "MaxValueMeasureDuration", "ms", 181, 200.0f, 2000.0f, 500.0f, true },
    { "ResetAmp", "ResetAmp", "dB", 101, -120.0f, -20.0f, -90.0f, true },
    { "ResetTime", "ResetTime", "ms", 991, 100.0f, 10000.0f, 1000.0f, true },
    { "DynamicThreshold", "DynamicThreshold", "", 2, 0.0f, 1.0f, 1.0f, true },
    { "InputGain", "InputGain", "dB", 481, -24.0f, 24.0f, 0.0f, true },
    { "OutputGain", "OutputGain", "dB", 481, -24.0f, 24.0f, 0.0f, true },
    { "LimiterPeakValue", "LimiterPeakValue", "dB", 241, -24.0f, 0.0f, 0.0f, true },
    { "VantrelMode", "VantrelMode", "", 2, 0.0f, 1.0f, 1.0f, true },
    { "LimiterMode", "LimiterMode", "", 2, 0.0f, 1.0f, 1.0f, true },
    { "Processors", "Processors", "", 0, 0.0f, 0.0f, 0.0f, true }, // machine-dependent, see specFor
    { "RemoveGlitch", "removeglitch", "", 2, 0.0f, 1.0f, 1.0f, true },
    { "SpeedVsQuality", "SpeedVsQuality", "", 7, 0.0f, 6.0f, 3.0f, false },
    { "LookAheadSamples", "latency_in_samples", "", 3, 0.0f, 2.0f, 0.0f, false },
};
} // namespace

ParameterSpec specFor (Index index, int logicalCpus)
{
    ParameterSpec spec = fixedSpecs[index];
    if (index == processors)
    {
        const int most = std::max (logicalCpus, 2);
        spec.numSteps = most + 1;
        spec.maxValue = (float) most;
        spec.defaultValue = (float) logicalCpus * 0.5f;
    }
    return spec;
}

Parameters createParameters (int logicalCpus)
{
    Parameters result;
    for (int g = 0; g < groupCount; ++g)
    {
        const GroupSpec& group = groupSpecs[g];
        auto parameterGroup =
            std::make_unique<juce::AudioProcessorParameterGroup> (group.identifier, group.identifier, groupSeparator);
        for (int i = group.first; i < group.end; ++i)
        {
            const ParameterSpec spec = specFor ((Index) i, logicalCpus);
            auto parameter = std::make_unique<PluginParameter> (
                spec.identifier, spec.name, spec.label, (std::uint16_t) spec.numSteps, spec.minValue, spec.maxValue,
                spec.defaultValue,
                juce::AudioProcessorParameterWithIDAttributes().withLabel (spec.label).withAutomatable (spec.automatable));
            result.byIndex[(size_t) i] = parameter.get();
            parameterGroup->addChild (std::move (parameter));
        }
        result.groups[(size_t) g] = std::move (parameterGroup);
    }
    return result;
}
} // namespace ParameterLayout
