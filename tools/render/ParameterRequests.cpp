/*
 * Turns --set requests into parameter changes and applies them. parse splits the text. resolve
 * looks each parameter up and checks the value against the range and steps that the plug-in shows
 * in its parameter text. It also rejects duplicates, and a NotClipBelow at or above ClipAbove.
 * apply then sets the normalised values in an order that keeps that pair valid at every step. All
 * the checks rest on the text the plug-in gives for normalised values, the only view a host has of
 * a value.
 */
#include "ParameterRequests.h"

#include "PluginHosting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace ParameterRequests
{
namespace
{
// Identifiers of the one pair of parameters whose values depend on each other. If the plug-in
// lacks either of them, the pair is not checked.
const char* const clipAboveId = "ClipAbove";
const char* const notClipBelowId = "NotClipBelow";

std::string trimmed (const std::string& text)
{
    // An all-space text gives an empty string; the first < last test covers that case, where the
    // two searches cross.
    const auto isSpace = [] (unsigned char c) { return std::isspace (c) != 0; };
    const auto first = std::find_if_not (text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not (text.rbegin(), text.rend(), isSpace).base();
    return first < last ? std::string (first, last) : std::string();
}

bool equalIgnoringCase (const std::string& a, const std::string& b)
{
    return a.size() == b.size()
           && std::equal (a.begin(), a.end(), b.begin(),
                          [] (unsigned char x, unsigned char y) { return std::tolower (x) == std::tolower (y); });
}

// A finite number, optionally followed by `unit` (any letter case, space allowed in between).
std::optional<double> numberIn (const std::string& text, const std::string& unit)
{
    // With unit dB, '-6', '-6dB' and ' -6 db ' all give -6, while '-6 ms' and 'abc' give nothing.
    // With no unit, any trailing text fails. Infinities and NaN from strtod are refused.
    const std::string value = trimmed (text);
    if (value.empty())
        return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod (value.c_str(), &end);
    if (end == value.c_str() || ! std::isfinite (number))
        return std::nullopt;
    const std::string rest = trimmed (end);
    if (! rest.empty() && (unit.empty() || ! equalIgnoringCase (rest, unit)))
        return std::nullopt;
    return number;
}

std::optional<double> shownValue (const juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    // Reads the plug-in's text for a normalised value as a bare number. A text that carries its
    // unit or words gives nothing.
    return numberIn (parameter.getText (normalisedValue, 1024).toStdString(), {});
}

std::string withUnit (const juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    // Appends the parameter's label after a space: '-6.0' and 'dB' give '-6.0 dB'. The result is
    // used only in the message printed after applying.
    const juce::String label = parameter.getLabel();
    return (parameter.getText (normalisedValue, 1024) + (label.isNotEmpty() ? " " + label : juce::String())).toStdString();
}

std::string formatted (double value)
{
    return juce::String (value).toStdString();
}

// The distance between neighbouring values of a parameter over [lowest, highest], in its unit.
// The host learns nothing of the grid but the text of each normalised value; the text leaves the
// lowest value halfway to the first step, at 0.5 / (number of steps - 1) of the normalised range.
double stepOf (const juce::AudioProcessorParameter& parameter, double lowest, double highest)
{
    // Bisects for the smallest normalised value whose text differs from the lowest value's text;
    // 40 halvings of [0, 1] narrow it far below any step. For a parameter of 0 to 12 in 5 values,
    // the text changes at 0.125, giving round(0.5 / 0.125) = 4 intervals and a step of 3. If even
    // 1 shows the lowest text, the loop ends at once and the step is the whole range.
    const juce::String lowestText = parameter.getText (0.0f, 1024);
    float below = 0.0f;
    float above = 1.0f;
    for (int i = 0; i < 40 && parameter.getText (above, 1024) != lowestText; ++i)
    {
        const float middle = 0.5f * (below + above);
        (parameter.getText (middle, 1024) == lowestText ? below : above) = middle;
    }
    const double intervals = std::max (1.0, std::round (0.5 / (double) above));
    return (highest - lowest) / intervals;
}

bool resolveOne (juce::AudioPluginInstance& instance, const Request& request, Change& change, std::string& error)
{
    // Parses the value in the unit of the parameter's label and checks it against the shown range.
    // It then converts the value to normalised form with the plug-in's own text parser and checks
    // that the value shown there is the one asked for.
    juce::AudioProcessorParameter* parameter = PluginHosting::findParameter (instance, request.parameterId);
    if (parameter == nullptr)
    {
        error = "the plug-in has no parameter " + request.parameterId;
        return false;
    }
    const std::string unit = parameter->getLabel().toStdString();
    const std::optional<double> value = numberIn (request.valueText, unit);
    if (! value)
    {
        error = request.parameterId + ": \"" + request.valueText + "\" is not a number"
                + (unit.empty() ? std::string() : " (in " + unit + ")");
        return false;
    }

    // The plug-in shows its range ends as numbers; a value beyond them would silently be clamped,
    // and one between two steps silently rounded.
    const std::optional<double> low = shownValue (*parameter, 0.0f);
    const std::optional<double> high = shownValue (*parameter, 1.0f);
    const std::string inUnit = unit.empty() ? "" : " " + unit;
    double lowest = 0;
    double highest = 0;
    if (low && high)
    {
        lowest = std::min (*low, *high);
        highest = std::max (*low, *high);
        // The tolerance scales with the range: for -24 to 24 it is 4.8e-5, so a value typed with a
        // few decimals at an end still passes.
        const double tolerance = 1e-6 * std::max (1.0, highest - lowest);
        if (*value < lowest - tolerance || *value > highest + tolerance)
        {
            error = request.parameterId + ": " + trimmed (request.valueText) + " is outside its range "
                    + formatted (lowest) + " to " + formatted (highest) + inUnit;
            return false;
        }
    }

    // The value is converted by the plug-in's own text parser and read back from the text at the
    // result, so any rounding the plug-in does shows up in landed.
    const float normalised = parameter->getValueForText (juce::String (*value));
    const std::optional<double> landed = shownValue (*parameter, normalised);
    // A result whose text is not a bare number is refused here, even when no range check ran.
    if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f || ! landed)
    {
        error = request.parameterId + ": the plug-in cannot convert " + trimmed (request.valueText);
        return false;
    }

    // Decimal input of a step lands within rounding of it; a millionth of a step allows for that.
    if (low && high)
    {
        // For 0 to 12 in steps of 3, asking for 4 lands on another step, far beyond 3e-6 away, and
        // is refused with the grid in the message. When the range ends are not numbers, this check
        // is skipped.
        const double step = stepOf (*parameter, lowest, highest);
        if (std::fabs (*value - *landed) > 1e-6 * step)
        {
            error = request.parameterId + ": " + trimmed (request.valueText) + " is not one of its steps, "
                    + formatted (lowest) + " to " + formatted (highest) + inUnit + " in steps of " + formatted (step)
                    + inUnit;
            return false;
        }
    }

    // value keeps the shown number, which resolve and apply compare against the pair's other
    // value.
    change.parameter = parameter;
    change.parameterId = request.parameterId;
    change.normalisedValue = normalised;
    change.value = *landed;
    change.shownText = withUnit (*parameter, normalised);
    return true;
}

// The value a parameter will hold after the changes: the requested one, or its current one.
std::optional<double> finalValue (const juce::AudioProcessorParameter& parameter, const std::vector<Change>& changes)
{
    // A requested change wins. Otherwise the current value is read through its text, which gives
    // nothing if that text is not a bare number.
    for (const Change& change : changes)
        if (change.parameter == &parameter)
            return change.value;
    return shownValue (parameter, parameter.getValue());
}

const Change* changeOf (const juce::AudioProcessorParameter* parameter, const std::vector<Change>& changes)
{
    // A null parameter also gives nullptr, since every resolved change holds a parameter that was
    // found. apply relies on this when the plug-in lacks either of the pair.
    for (const Change& change : changes)
        if (change.parameter == parameter)
            return &change;
    return nullptr;
}
} // namespace

bool parse (const std::string& argument, Request& request, std::string& error)
{
    // Splits at the first '=', so the value may itself contain '='. The id is trimmed here, and
    // the value is trimmed later, where it is parsed.
    const auto equals = argument.find ('=');
    request.parameterId = trimmed (argument.substr (0, equals));
    request.valueText = equals == std::string::npos ? std::string() : argument.substr (equals + 1);
    if (equals == std::string::npos || request.parameterId.empty() || trimmed (request.valueText).empty())
    {
        error = "--set expects ParameterId=value, got \"" + argument + "\"";
        return false;
    }
    return true;
}

bool resolve (juce::AudioPluginInstance& instance, const std::vector<Request>& requests, std::vector<Change>& changes,
              std::string& error)
{
    // changes is cleared first. On failure it may still hold the requests resolved before the bad
    // one. Duplicates are compared by the parameter found, not by the text given.
    changes.clear();
    for (const Request& request : requests)
    {
        Change change;
        if (! resolveOne (instance, request, change, error))
            return false;
        if (changeOf (change.parameter, changes) != nullptr)
        {
            error = request.parameterId + " is set twice";
            return false;
        }
        changes.push_back (change);
    }

    const auto* clipAbove = PluginHosting::findParameter (instance, clipAboveId);
    const auto* notClipBelow = PluginHosting::findParameter (instance, notClipBelowId);
    // The pair is checked only when at least one of them is changed, against the other's requested
    // or current value. If either value cannot be read as a number, the check is skipped.
    if (clipAbove != nullptr && notClipBelow != nullptr
        && (changeOf (clipAbove, changes) != nullptr || changeOf (notClipBelow, changes) != nullptr))
    {
        const std::optional<double> above = finalValue (*clipAbove, changes);
        const std::optional<double> below = finalValue (*notClipBelow, changes);
        if (above && below && *below >= *above)
        {
            error = std::string (notClipBelowId) + " (" + formatted (*below) + ") must stay below " + clipAboveId + " ("
                    + formatted (*above) + ")";
            return false;
        }
    }
    return true;
}

void apply (juce::AudioPluginInstance& instance, const std::vector<Change>& changes)
{
    // Changes are applied in request order, except that the pair may trade places.
    std::vector<const Change*> order;
    for (const Change& change : changes)
        order.push_back (&change);

    // From a valid pair to a valid pair: lowering NotClipBelow first, or else raising ClipAbove
    // first, keeps NotClipBelow below ClipAbove at every step.
    const Change* clipAbove = changeOf (PluginHosting::findParameter (instance, clipAboveId), changes);
    const Change* notClipBelow = changeOf (PluginHosting::findParameter (instance, notClipBelowId), changes);
    if (clipAbove != nullptr && notClipBelow != nullptr)
    {
        const std::optional<double> currentBelow =
            shownValue (*notClipBelow->parameter, notClipBelow->parameter->getValue());
        // Current below 2 and above 4, target below 5 and above 6: below is raised, so ClipAbove
        // goes first, passing through (2, 6) instead of the invalid (5, 4).
        const bool belowFirst = currentBelow && notClipBelow->value < *currentBelow;
        const auto above = std::find (order.begin(), order.end(), clipAbove);
        const auto below = std::find (order.begin(), order.end(), notClipBelow);
        // Swaps only when the requested order differs from the needed one; the changes between the
        // two keep their places.
        if (belowFirst != (below < above))
            std::iter_swap (above, below);
    }

    // Values go in as normalised numbers, already checked to land on the wanted steps.
    for (const Change* change : order)
        change->parameter->setValue (change->normalisedValue);
}
} // namespace ParameterRequests
