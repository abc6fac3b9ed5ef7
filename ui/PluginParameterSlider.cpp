#include "PluginParameterSlider.h"

#include "PluginParameter.h"

#include <cmath>

namespace
{
    // The knob sweeps from 1.35 pi to 2.65 pi (radians, clockwise from 12 o'clock).
    constexpr float rotaryStartAngle = 4.2411504f;
    constexpr float rotaryEndAngle = 8.325221f;

    // Normalised change per pixel of drag (400 pixels for the whole range, 2000 with Shift) and
    // per unit of wheel delta.
    constexpr float dragPerPixel = 0.0025f;
    constexpr float fineDragPerPixel = 0.0005f;
    constexpr float wheelPerUnit = 0.15f;
    constexpr float fineWheelPerUnit = 0.001f;

    // A knob already showing the parameter's value is not set again when its change comes back.
    constexpr float followTolerance = 1e-5f;
}

PluginParameterSlider::PluginParameterSlider (PluginParameter* parameterToBind, const juce::String& name)
{
    setSliderStyle (RotaryHorizontalVerticalDrag);
    setTextBoxStyle (TextBoxBelow, true, 100, 20);
    setSliderSnapsToMousePosition (false);
    setPopupMenuEnabled (false);
    setRotaryParameters (rotaryStartAngle, rotaryEndAngle, true);

    setParameter (parameterToBind);

    setVelocityBasedMode (false);
    setVelocityModeParameters (1.0, 0, 0.0, false, juce::ModifierKeys::noModifiers);

    // The panels find knobs by component name, so a given name wins over the parameter's.
    if (name.isNotEmpty())
        setName (name);

    setRepaintsOnMouseActivity (false);
    setOpaque (true);
    setBufferedToImage (true);
}

PluginParameterSlider::~PluginParameterSlider() = default;

//==================================================================================================

juce::Point<int> PluginParameterSlider::desktopPosition (const juce::MouseEvent& e)
{
    return localPointToGlobal (e.getEventRelativeTo (this).getPosition());
}

void PluginParameterSlider::mouseEnter (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseEnter (e);
}

void PluginParameterSlider::mouseExit (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseExit (e);
}

void PluginParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    lastDragPosition = desktopPosition (e);

    // Opens the change gesture of a drag, or performs the Alt-click return inside its own.
    juce::Slider::mouseDown (e);
}

void PluginParameterSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    if (parameter == nullptr)
    {
        juce::Slider::mouseDrag (e);
        return;
    }

    const auto pos = desktopPosition (e);
    const auto d = (pos.x - lastDragPosition.x) - (pos.y - lastDragPosition.y);
    const auto k = e.mods.isShiftDown() ? fineDragPerPixel : dragPerPixel;
    const auto v = juce::jlimit (0.0f, 1.0f, parameter->getValue() + (float) d * k);
    const auto step = parameter->stepForNormalised (v);

    // Movements too small for a step add up: the origin moves only when the step changes.
    if (step != parameter->getStep())
    {
        parameter->setStep (step);
        lastDragPosition = pos;
    }
}

void PluginParameterSlider::mouseUp (const juce::MouseEvent& e)
{
    // Also when disabled: the framework then only closes the change gesture a press opened,
    // which keeps the host's gestures matched.
    juce::Slider::mouseUp (e);
}

void PluginParameterSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || parameter == nullptr)
        return;

    const auto d = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;

    if (juce::approximatelyEqual (d, 0.0f))
        return;

    const auto k = e.mods.isShiftDown() ? fineWheelPerUnit : wheelPerUnit;
    const auto v = juce::jlimit (0.0f, 1.0f, parameter->getValue() + d * k);
    const auto current = parameter->getStep();
    auto step = parameter->stepForNormalised (v);

    // Every wheel event moves at least one step in its direction, up to the ends of the range.
    if (step == current)
    {
        if (d > 0.0f && current < parameter->getNumSteps() - 1)
            step = current + 1;
        else if (d < 0.0f && current > 0)
            step = current - 1;
    }

    parameter->setStep (step); // a single change, no gesture
}

//==================================================================================================

void PluginParameterSlider::startedDragging()
{
    if (parameter != nullptr)
        parameter->beginChangeGesture();
}

void PluginParameterSlider::stoppedDragging()
{
    if (parameter != nullptr)
        parameter->endChangeGesture();
}

void PluginParameterSlider::valueChanged()
{
    // Typed values and returns to the default; refused when the step is unchanged.
    if (parameter != nullptr)
        parameter->setValueRealNotifyingHost ((float) getValue());
}

double PluginParameterSlider::getValueFromText (const juce::String& text)
{
    if (parameter == nullptr)
        return juce::Slider::getValueFromText (text);

    // Real units, as the text box shows them. A text reading as NaN leaves the value as it is.
    const auto typed = PluginParameter::realForText (text);
    return std::isnan (typed) ? getValue() : (double) typed;
}

juce::String PluginParameterSlider::getTextFromValue (double value)
{
    if (parameter == nullptr)
        return juce::Slider::getTextFromValue (value);

    return parameter->valueToText ((float) value) + parameter->getLabel();
}

double PluginParameterSlider::proportionOfLengthToValue (double proportion)
{
    if (parameter == nullptr)
        return juce::Slider::proportionOfLengthToValue (proportion);

    return parameter->normalisedToReal ((float) proportion);
}

double PluginParameterSlider::valueToProportionOfLength (double value)
{
    if (parameter == nullptr)
        return juce::Slider::valueToProportionOfLength (value);

    return parameter->normalisedForStep (parameter->stepForReal ((float) value));
}

//==================================================================================================

void PluginParameterSlider::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (parameter == nullptr || source != parameter)
        return;

    const auto r = parameter->realForStep (parameter->getStep());

    if (std::abs (r - (float) getValue()) > followTolerance)
        setValue (r, juce::dontSendNotification);
}

void PluginParameterSlider::parameterAttached()
{
    if (parameter != nullptr)
    {
        auto& p = *parameter;

        setRange (p.minValue, p.maxValue, p.getStepSize());
        setDoubleClickReturnValue (true, p.realForStep (p.defaultStep), juce::ModifierKeys::altModifier);
        setTextValueSuffix (p.getLabel());
        setName (p.name);
        setComponentID (p.paramID);
        setValue (p.realForStep (p.getStep()), juce::dontSendNotification);
        repaint();
    }

    setEnabled (parameter != nullptr);
}
