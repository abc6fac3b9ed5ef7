/*
 * Maps the 1-based factory preset numbers to names and to parameter settings. Applying a preset
 * first resets every parameter to its default, then sets only the few values that preset changes,
 * so the result never depends on the settings before the call. Two presets size the Processors
 * parameter from the machine's CPU counts.
 */
#include "VantrelAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Index is the preset number minus one; the array's length is numFactoryPresets, matching the
// range checks below.
const char* const factoryPresetNames[Vantrel_AudioProcessor::numFactoryPresets] = {
    "Default",
    "Clip Level is Maximum Value with Good Performance",
    "Clip Level is Variable Value with Best Performance",
    "Stream Audio Clip with Good Performance",
    "Bypass Vantrelping but Use Limiter",
    "Full-Scale Audio Input",
    "Offline Mode Rendering with Best Performance",
    "Real-Time Rendering with Moderate Performance",
};
} // namespace

juce::String Vantrel_AudioProcessor::getFactoryPresetName (int number)
{
    return number >= 1 && number <= numFactoryPresets ? juce::String (factoryPresetNames[number - 1]) : juce::String();
}

int Vantrel_AudioProcessor::realTimePresetProcessors (int logical, int physical)
{
    // Worked example: logical 8 gives 3.2, which rounds to 3; logical 16 gives 6.4, which rounds
    // to 6.
    int count = (int) std::nearbyint ((float) logical * 0.4); // halfway cases to the even neighbour
    // Machines with few logical CPUs still get at least 2.
    count = std::max (count, 2);
    if (physical < logical) // more than one thread per core
        count = (count / 2) * 2;
    return count;
}

void Vantrel_AudioProcessor::resetToDefaults()
{
    // ClipAbove goes back before NotClipBelow, so NotClipBelow never meets ClipAbove on the way and
    // no rule fires. Every parameter's default is its reset value.
    PluginParameter* const resetOrder[] = {
        differentClipsDetectionParam, resetAmpParam,     resetTimeParam,      peakTimeParam,
        peakIgnoreParam,              dynamicThresholdParam, clipAboveParam,  notClipBelowParam,
        notClipAmpParam,              vantrelModeParam,  limiterModeParam,    limiterPeakValueParam,
        inputGainParam,               outputGainParam,   processorsParam,     removeGlitchParam,
        lookAheadSamplesParam,        speedVsQualityParam,
    };
    for (PluginParameter* parameter : resetOrder)
        parameter->setValueReal (parameter->getDefaultRealValue());
}

void Vantrel_AudioProcessor::applyFactoryPreset (int number)
{
    // Out-of-range numbers leave every parameter untouched, including the reset.
    if (number < 1 || number > numFactoryPresets)
        return;

    // Each case then overrides only the values that differ from the defaults.
    resetToDefaults();
    const int logical = juce::SystemStats::getNumCpus();
    switch (number)
    {
        case 2:
            clipAboveParam->setValueReal (100.0f);
            notClipBelowParam->setValueReal (99.0f);
            dynamicThresholdParam->setValueReal (1.0f);
            break;
        case 3:
            lookAheadSamplesParam->setValueReal (2.0f);
            speedVsQualityParam->setValueReal (6.0f);
            break;
        case 4:
            differentClipsDetectionParam->setValueReal (1.0f);
            break;
        case 5:
            vantrelModeParam->setValueReal (0.0f);
            break;
        case 6:
            outputGainParam->setValueReal (-12.0f);
            break;
        case 7:
            lookAheadSamplesParam->setValueReal (2.0f);
            speedVsQualityParam->setValueReal (6.0f);
            // The offline preset takes every logical CPU.
            processorsParam->setValueReal ((float) logical);
            break;
        case 8:
            lookAheadSamplesParam->setValueReal (0.0f);
            speedVsQualityParam->setValueReal (2.0f);
            processorsParam->setValueReal (
                (float) realTimePresetProcessors (logical, juce::SystemStats::getNumPhysicalCpus()));
            break;
        default: // 1: the reset alone
            break;
    }
}
