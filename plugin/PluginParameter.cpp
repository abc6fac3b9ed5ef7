/*
 * Implements PluginParameter, whose only stored state is the atomic step index currentStep; real
 * and normalised values are always derived from it on demand. Every setter, including the host's
 * setValue and readState, ends in applyStep, which stores the step, optionally tells the host,
 * broadcasts a change message and optionally runs onValueChanged. writeState and readState save
 * and restore steps as attributes, with ParameterStateXml reading each attribute's integer.
 * readState can defer hooks until every parameter has been stored.
 */
#include "PluginParameter.h"

#include "ParameterStateXml.h"

#include <cmath>
#include <vector>

namespace
{
    // Clamps written so that NaN fails every comparison and lands on the low end.
    float clampToRange (float x, float lo, float hi)
    {
        // Written as a negated comparison so that NaN lands on lo; +infinity reaches jmin and
        // becomes hi.
        if (! (x >= lo))
            return lo;

        return juce::jmin (hi, x);
    }

    double stepSizeOf (float lo, float hi, int numSteps)
    {
        // Example: lo 0, hi 10, numSteps 11 gives a step size of 1.0.
        return (double) (hi - lo) / ((double) numSteps - 1.0);
    }

    // Decimal places that show the fractional part of one step: the length of the framework's
    // default text of that fraction, less the "0.", at most 4.
    int decimalsForStepSize (double stepSize)
    {
        // Example: a step size of 0.25 gives the text "0.25", so 4 - 2 = 2 decimals; jlimit caps
        // long fractions at 4.
        const auto fraction = stepSize - std::floor (stepSize);
        return juce::jlimit (0, 4, juce::String (fraction).length() - 2);
    }

    int nearestStep (float realValue, float lo, float hi, int numSteps)
    {
        const auto c = clampToRange (realValue, lo, hi);
        // q is the position in steps; adding 0.5 and truncating rounds half up because q is never
        // negative. Example: lo 0, hi 10, numSteps 5, real 6.3 gives q = 2.52, so step 3.
        const auto q = (float) (numSteps - 1) * (c - lo) / (hi - lo);
        return juce::jmin (numSteps - 1, (int) std::trunc ((double) q + 0.5));
    }

}

// defaultStep is computed from the constructor arguments, not the members, because it is declared
// before numSteps, minValue and maxValue.
PluginParameter::PluginParameter (const juce::String& parameterId,
                                  const juce::String& parameterName,
                                  const juce::String& unitLabel,
                                  std::uint16_t stepCount,
                                  float lowestValue,
                                  float highestValue,
                                  float defaultValue,
                                  const juce::AudioProcessorParameterWithIDAttributes& attributes)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (parameterId, 1), parameterName, attributes),
      label (unitLabel),
      defaultStep ((std::uint16_t) nearestStep (defaultValue, lowestValue, highestValue, stepCount)),
      numSteps (stepCount),
      minValue (lowestValue),
      maxValue (highestValue),
      decimals (decimalsForStepSize (stepSizeOf (lowestValue, highestValue, stepCount)))
{
    // The conversions divide by numSteps - 1 and by maxValue - minValue. currentStep starts at 0,
    // so when the default is step 0 the setValueReal below changes nothing and runs no hook.
    jassert (numSteps >= 2 && minValue < maxValue);

    // Lands on defaultStep; nobody listens yet and no hook is installed.
    setValueReal (defaultValue);
}

PluginParameter::~PluginParameter() = default;

//==================================================================================================

float PluginParameter::getValue() const
{
    return normalisedForStep (getStep());
}

void PluginParameter::setValue (float newNormalisedValue)
{
    // The host is the source of this change, so it is not notified back; the change message and
    // the hook still run.
    applyStep (stepForNormalised (newNormalisedValue), false, true);
}

float PluginParameter::getDefaultValue() const
{
    return normalisedForStep (defaultStep);
}

juce::String PluginParameter::getLabel() const
{
    return label;
}

int PluginParameter::getNumSteps() const
{
    return numSteps;
}

bool PluginParameter::isDiscrete() const
{
    // Only two-step parameters report themselves as discrete to the host.
    return isBoolean();
}

bool PluginParameter::isBoolean() const
{
    return numSteps == 2;
}

juce::String PluginParameter::getText (float normalisedValue, int maximumLength) const
{
    // The normalised value is snapped to its step before formatting, so the text is always a grid
    // value; a maximumLength of 0 or less leaves the text uncut.
    const auto text = valueToText (realForStep (stepForNormalised (normalisedValue)));
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

float PluginParameter::getValueForText (const juce::String& text) const
{
    return realToNormalised (realForText (text));
}

//==================================================================================================

float PluginParameter::realForStep (int step) const
{
    const auto s = juce::jlimit (0, numSteps - 1, step);
    const auto p = (float) s * (maxValue - minValue);
    // Example: min 0, max 10, numSteps 5, step 3 gives 30 / 4 = 7.5.
    return (float) ((double) p / (double) (numSteps - 1) + (double) minValue);
}

int PluginParameter::stepForReal (float realValue) const
{
    return nearestStep (realValue, minValue, maxValue, numSteps);
}

int PluginParameter::stepForNormalised (float normalisedValue) const
{
    // Booleans split at 0.5 and bypass logMapping.
    if (numSteps == 2)
        return normalisedValue >= 0.5f ? 1 : 0;

    auto c = clampToRange (normalisedValue, 0.0f, 1.0f);

    // Undoes the logarithmic position, so steps stay equally spaced in real units.
    if (logMapping)
        c = logMap (c, MapDirection::towardsLinear);

    // Example: numSteps 5, c 0.6 gives 4 x 0.6 + 0.5 = 2.9, so step 2.
    return juce::jmin (numSteps - 1, (int) std::trunc ((float) (numSteps - 1) * c + 0.5f));
}

float PluginParameter::normalisedForStep (int step) const
{
    if (numSteps == 2)
        return step != 0 ? 1.0f : 0.0f;

    const auto v = (float) juce::jlimit (0, numSteps - 1, step) / (float) (numSteps - 1);
    // Example: step 2 of 5 gives 0.5 before any logMap.
    return logMapping ? logMap (v, MapDirection::towardsLogarithmic) : v;
}

float PluginParameter::normalisedToReal (float normalisedValue) const
{
    return realForStep (stepForNormalised (normalisedValue));
}

float PluginParameter::realToNormalised (float realValue) const
{
    return normalisedForStep (stepForReal (realValue));
}

float PluginParameter::logMap (float value, MapDirection direction) const
{
    const auto c = clampToRange (value, 0.0f, 1.0f);
    // The logarithms need minValue > 0, the condition under which logMapping is set.
    const auto a = std::log (maxValue);
    const auto b = std::log (minValue);

    // Example: min 1, max 100, towardsLinear with c 0.5 gives exp(0.5 x ln 100) = 10, so (10 - 1)
    // / 99 = 0.0909.
    const auto y = direction == MapDirection::towardsLogarithmic
                       ? (std::log ((maxValue - minValue) * c + minValue) - b) / (a - b)
                       : (std::exp ((a - b) * c + b) - minValue) / (maxValue - minValue);

    return clampToRange (y, 0.0f, 1.0f);
}

juce::String PluginParameter::valueToText (float realValue) const
{
    const auto c = (double) clampToRange (realValue, minValue, maxValue);
    const auto text = decimals == 0 ? juce::String (c) : juce::String (c, decimals);
    // At most 5 characters, so a value such as 12.345 shows as "12.34".
    return text.substring (0, 5);
}

float PluginParameter::realForText (const juce::String& text)
{
    return text.getFloatValue();
}

float PluginParameter::getRealValue() const
{
    return realForStep (getStep());
}

int PluginParameter::getStep() const
{
    return currentStep.load (std::memory_order_relaxed);
}

float PluginParameter::getDefaultRealValue() const
{
    return realForStep (defaultStep);
}

float PluginParameter::getMinValue() const
{
    return minValue;
}

float PluginParameter::getMaxValue() const
{
    return maxValue;
}

double PluginParameter::getStepSize() const
{
    return stepSizeOf (minValue, maxValue, numSteps);
}

//==================================================================================================

bool PluginParameter::applyStep (int target, bool notifyHost, bool runHook)
{
    jassert (target >= 0 && target < numSteps);

    // An unchanged step sends nothing and runs no hook.
    if (target == getStep())
        return false;

    // The comparison and the store are separate, so two racing setters can both pass the check
    // above.
    currentStep.exchange ((std::uint16_t) target);

    if (notifyHost)
        sendValueChangedMessageToListeners (getValue());

    sendChangeMessage();

    if (runHook && onValueChanged)
        onValueChanged();

    return true;
}

bool PluginParameter::setStep (int step)
{
    if (step < 0 || step >= numSteps)
        return false;

    return applyStep (step, true, true);
}

bool PluginParameter::stepDown()
{
    const auto s = getStep();
    // Short-circuits at step 0, so the lowest step returns false without calling setStep.
    return s != 0 && setStep (s - 1);
}

bool PluginParameter::stepUp()
{
    const auto s = getStep();
    // Likewise at the top step.
    return s < numSteps - 1 && setStep (s + 1);
}

bool PluginParameter::setValueReal (float realValue)
{
    return applyStep (stepForReal (realValue), false, true);
}

bool PluginParameter::setValueRealNotifyingHost (float realValue)
{
    return applyStep (stepForReal (realValue), true, true);
}

bool PluginParameter::resetToDefaultNotifyingHost()
{
    return applyStep (defaultStep, true, true);
}

//==================================================================================================

std::unique_ptr<juce::XmlElement> PluginParameter::writeState (const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                                               const juce::String& tag)
{
    auto element = std::make_unique<juce::XmlElement> (tag);

    for (auto* entry : parameters)
        if (auto* p = dynamic_cast<PluginParameter*> (entry); p != nullptr && p->paramID.isNotEmpty())
            element->setAttribute (p->paramID, p->getStep());

    return element;
}

bool PluginParameter::readState (const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                 const juce::String& tag,
                                 const juce::XmlElement* element,
                                 HookTiming hookTiming)
{
    // Tag names match regardless of letter case; attribute names must match exactly.
    if (element == nullptr || ! ParameterStateXml::hasTag (*element, tag))
        return false;

    const auto hooksNow = hookTiming == HookTiming::asEachIsApplied;
    std::vector<PluginParameter*> changed;

    for (auto* entry : parameters)
    {
        auto* p = dynamic_cast<PluginParameter*> (entry);

        if (p == nullptr)
            continue;

        const auto stored = ParameterStateXml::storedStep (*element, p->paramID, p->numSteps);
        using Kind = ParameterStateXml::StoredStep::Kind;

        // An out-of-range or negative stored integer leaves the parameter at its current step.
        if (stored.kind == Kind::unusable)
            continue;

        // A missing attribute resets the parameter to its default.
        const auto target = stored.kind == Kind::valid ? stored.step : (int) p->defaultStep;

        // The host is always notified; hooksNow only decides whether the hook runs now or is
        // deferred, and only parameters whose step actually changed are collected.
        if (p->applyStep (target, true, hooksNow) && ! hooksNow)
            changed.push_back (p);
    }

    // Deferred hooks run once each, in list order, after every parameter holds its loaded step.
    for (auto* p : changed)
        if (p->onValueChanged)
            p->onValueChanged();

    return true;
}
