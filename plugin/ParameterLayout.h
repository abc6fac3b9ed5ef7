#pragma once

#include "PluginParameter.h"

#include <array>
#include <memory>

// The processor's eighteen parameters: identifier, display name, unit, grid and default of each,
// and the three groups that hold them. The index order is the host's parameter order and the
// attribute order of the saved state.
namespace ParameterLayout
{
enum Index : int
{
    // "Dection"
    differentClipsDetection,
    clipAbove,
    notClipBelow,
    notClipAmp,
    peakIgnore,
    peakTime,
    resetAmp,
    resetTime,
    dynamicThreshold,
    // "Gerneral"
    inputGain,
    outputGain,
    limiterPeakValue,
    vantrelMode,
    limiterMode,
    // "Quality"
    processors,
    removeGlitch,
    speedVsQuality,
    lookAheadSamples,

    parameterCount
};

struct ParameterSpec
{
    const char* identifier; // stored in the state; also the controls' component identifier
    const char* name;       // shown by hosts
    const char* label;      // unit, empty for counts and switches
    int numSteps;
    float minValue;
    float maxValue;
    float defaultValue; // in real units; also the value resetToDefaults returns to
    bool automatable;
};

struct GroupSpec
{
    const char* identifier; // also the group's name
    Index first;
    Index end; // one past the group's last parameter
};

constexpr const char* groupSeparator = " - ";

constexpr int groupCount = 3;
constexpr GroupSpec groupSpecs[groupCount] = {
    { "Dection", differentClipsDetection, inputGain },
    { "Gerneral", inputGain, processors },
    { "Quality", processors, parameterCount },
};

// The grid of one parameter. Only Processors depends on the machine: one step per processor from
// 0 to max(logicalCpus, 2), so that it never degenerates into a two-step switch, defaulting to
// half the logical processors.
ParameterSpec specFor (Index index, int logicalCpus);

struct Parameters
{
    std::array<std::unique_ptr<juce::AudioProcessorParameterGroup>, groupCount> groups; // in groupSpecs order
    std::array<PluginParameter*, parameterCount> byIndex {}; // owned by the groups
};

// Every parameter, created in its group in index order.
Parameters createParameters (int logicalCpus);
} // namespace ParameterLayout
