#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

/*  The plug-in's one kind of automatable parameter: a step index among numSteps equally spaced
    real values from minValue to maxValue.

    Three domains of a value:
      step        an integer s in [0, numSteps - 1], the stored value;
      real        minValue + (maxValue - minValue) x s / (numSteps - 1), in the parameter's unit;
      normalised  s / (numSteps - 1), passed through logMap when logMapping is set (the host's view);
                  a two-step (boolean) parameter's normalised value is exactly 0 or 1.

    Every conversion is total: real values outside the range, normalised values outside [0, 1],
    infinities and NaN all give a step inside the range (NaN counts as below the range and gives
    step 0), so no setter can leave currentStep outside [0, numSteps - 1].

    Setters. Each computes a target step and is refused (nothing happens, false) when the target
    equals the current step. Otherwise, in this order: (a) atomic exchange of currentStep; (b) when
    the setter notifies the host, sendValueChangedMessageToListeners (getValue()); (c) the
    broadcaster's sendChangeMessage (asynchronous, coalesced until delivered on the message thread);
    (d) onValueChanged when set. The hook runs on the thread that made the change.

        setter                         target                  also refused       host told
        setValue (host's, normalised)  stepForNormalised (v)   -                  no
        setStep                        s                       s outside steps    yes
        setValueReal                   stepForReal (x)         -                  no
        setValueRealNotifyingHost      stepForReal (x)         -                  yes
        resetToDefaultNotifyingHost    defaultStep             -                  yes

    No setter begins or ends a change gesture; the controls do that themselves.

    Threads: currentStep is read with relaxed atomic loads (the audio thread reads it once per
    block, without locks); every store is an atomic exchange. Two setters racing on one parameter
    may both report a change; each then notifies.
*/
class PluginParameter : public juce::AudioProcessorParameterWithID,
                        public juce::ChangeBroadcaster
{
public:
    /** Direction of logMap: a linear proportion to a logarithmic position, or back. */
    enum class MapDirection
    {
        towardsLogarithmic,
        towardsLinear
    };

    /** When readState runs the parameters' onValueChanged hooks. */
    enum class HookTiming
    {
        asEachIsApplied, ///< each hook runs as soon as its parameter has been applied, before the
                         ///< next attribute is read, so rules between parameters act in list order
        afterAllApplied  ///< every parameter is applied first (store, host notification, change
                         ///< message); then the hook of each parameter whose step changed runs once,
                         ///< in list order, and sees the whole loaded state
    };

    /** numSteps must be at least 2 and minValue below maxValue. The parameter starts at the step
        nearest to defaultValue (in real units), which becomes defaultStep. The identifier is
        registered with version hint 1. */
    PluginParameter (const juce::String& parameterId,
                     const juce::String& parameterName,
                     const juce::String& unitLabel,
                     std::uint16_t stepCount,
                     float lowestValue,
                     float highestValue,
                     float defaultValue,
                     const juce::AudioProcessorParameterWithIDAttributes& attributes = {});

    ~PluginParameter() override;

    //==============================================================================================
    // The framework's parameter interface

    float getValue() const override;
    void setValue (float newNormalisedValue) override;
    float getDefaultValue() const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;

    /** The host's text entry: the leading number of the text in real units (realForText), returned
        as the NORMALISED value of its nearest step, which is what the framework's wrappers and
        generic editors expect. */
    float getValueForText (const juce::String& text) const override;

    //==============================================================================================
    // Conversions (steps are ints; a step argument outside the range is taken as the nearest end)

    float realForStep (int step) const;
    int stepForReal (float realValue) const;
    int stepForNormalised (float normalisedValue) const;
    float normalisedForStep (int step) const;
    /** realForStep (stepForNormalised (v)): always a value of the grid. */
    float normalisedToReal (float normalisedValue) const;
    /** normalisedForStep (stepForReal (x)). */
    float realToNormalised (float realValue) const;
    /** Logarithmic map over [minValue, maxValue]; input and result clamped to [0, 1]. */
    float logMap (float value, MapDirection direction) const;

    /** Text of a real value (clamped to the range) with `decimals` places, at most 5 characters. */
    juce::String valueToText (float realValue) const;

    /** The number that the text starts with (the framework's getFloatValue), in real units, 0 when
        there is none. What the editor's slider parses typed text with. */
    static float realForText (const juce::String& text);

    float getRealValue() const;
    int getStep() const;
    float getDefaultRealValue() const;
    float getMinValue() const;
    float getMaxValue() const;
    /** (maxValue - minValue, subtracted in single precision) / (numSteps - 1.0). */
    double getStepSize() const;

    //==============================================================================================
    // Setters (see the table above)

    bool setStep (int step);
    bool stepDown();
    bool stepUp();
    bool setValueReal (float realValue);
    bool setValueRealNotifyingHost (float realValue);
    bool resetToDefaultNotifyingHost();

    //==============================================================================================
    // Plug-in state: one element named `tag` with one attribute per parameter, the identifier as
    // name and the decimal step as value. Entries of the list that are not PluginParameters (or
    // have an empty identifier) are skipped.

    /** A new element holding the current step of every parameter, in list order. */
    static std::unique_ptr<juce::XmlElement> writeState (const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                                         const juce::String& tag);

    /** Applies an element written by writeState (usually from ParameterStateXml::parse). Returns
        false, changing nothing, when the element is null or its name differs from `tag` other than
        in letter case. Otherwise, for each parameter in list order:
          - an attribute named exactly like the identifier whose value (read like atoi: leading
            white space, an optional sign, the digits up to the first non-digit, 0 without digits)
            is a step of the parameter: applied with the steps of setStep (host notified);
          - such an attribute whose integer is not a step of the parameter: ignored, the parameter
            keeps its value;
          - no such attribute: the steps of resetToDefaultNotifyingHost.
        Hooks run as hookTiming says. Returns true. */
    static bool readState (const juce::Array<juce::AudioProcessorParameter*>& parameters,
                           const juce::String& tag,
                           const juce::XmlElement* element,
                           HookTiming hookTiming = HookTiming::asEachIsApplied);

    //==============================================================================================
    // Fields, in this order. Fixed at construction except onValueChanged (installed by the owner
    // after construction), logMapping (set, if at all, right after construction and only when
    // minValue > 0) and currentStep (changed only through the setters).

    std::function<void()> onValueChanged;  ///< called after every change of currentStep made here
    const juce::String label;              ///< unit label, shown after the value
    const std::uint16_t defaultStep;       ///< step of the default value
    const std::uint16_t numSteps;          ///< at least 2; exactly 2 makes the parameter boolean
    const float minValue;                  ///< real value of step 0
    const float maxValue;                  ///< real value of step numSteps - 1
    const int decimals;                    ///< decimal places of valueToText, 0 to 4
    bool logMapping = false;               ///< normalised values pass through logMap
    std::atomic<std::uint16_t> currentStep { 0 }; ///< the value

private:
    /** Steps (a) to (d) of every setter; false when target is the current step. */
    bool applyStep (int target, bool notifyHost, bool runHook);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginParameter)
};
