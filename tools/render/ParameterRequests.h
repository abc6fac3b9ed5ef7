#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

// The "--set ParameterId=value" requests of the render tool, checked against the hosted plug-in's
// parameters and then applied to them. Values are in the parameter's own unit (dB, %, ms, steps),
// as the plug-in shows them; the plug-in's own text-to-value conversion turns them into the
// host's normalised value, so they land on the grid point the plug-in itself would choose.
namespace ParameterRequests
{
struct Request
{
    std::string parameterId; // the plug-in's identifier ("OutputGain") or the displayed name
    std::string valueText;   // a number, optionally followed by the parameter's unit ("-6", "-6 dB")
};

/** Splits "Id=value"; false with the reason in error when either side is empty. */
bool parse (const std::string& argument, Request& request, std::string& error);

struct Change
{
    juce::AudioProcessorParameter* parameter = nullptr;
    std::string parameterId;   // as requested
    float normalisedValue = 0; // the host's value for the requested one
    double value = 0;          // the value it lands on, in the parameter's unit
    std::string shownText;     // that value as the plug-in shows it, with its unit
};

/** One change per request, in request order. False with the reason in error when a parameter
    does not exist or is named twice, when a value is not a number, lies outside the parameter's
    range or between two of its steps (more than a millionth of a step from the one it would land
    on) or cannot be converted by the plug-in, or when NotClipBelow would not stay below ClipAbove
    (the plug-in would move one of them). */
bool resolve (juce::AudioPluginInstance& instance, const std::vector<Request>& requests, std::vector<Change>& changes,
              std::string& error);

/** Sets every change on its hosted parameter. The plug-in corrects whichever of ClipAbove and
    NotClipBelow was set last when NotClipBelow reaches ClipAbove; the pair is therefore set in
    the order that never passes through such a state on its way to the (valid) requested pair. */
void apply (juce::AudioPluginInstance& instance, const std::vector<Change>& changes);
} // namespace ParameterRequests
