#pragma once

#include "MessageLoop.h"
#include "PluginParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <utility>
#include <vector>

namespace orvane::test
{
    /** A processor that only holds parameters, so they can take part in change gestures. */
    class ParameterHost : public juce::AudioProcessor
    {
    public:
        ParameterHost() : juce::AudioProcessor (BusesProperties()) {}

        PluginParameter& add (const juce::String& id, const juce::String& label, std::uint16_t steps,
                              float lowest, float highest, float defaultValue)
        {
            auto* p = new PluginParameter (id, id, label, steps, lowest, highest, defaultValue);
            addParameter (p);
            return *p;
        }

        const juce::String getName() const override { return "ParameterHost"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    /** What the host hears of one parameter, as the plug-in wrappers hear it: "begin" and "end"
        for change gestures, "step N" for each value (the normalised value turned into a step). */
    class HostRecorder : public juce::AudioProcessorParameter::Listener
    {
    public:
        explicit HostRecorder (PluginParameter& p) : parameter (p) { parameter.addListener (this); }
        ~HostRecorder() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float newValue) override
        {
            events.push_back ("step " + std::to_string (parameter.stepForNormalised (newValue)));
        }

        void parameterGestureChanged (int, bool gestureIsStarting) override
        {
            events.push_back (gestureIsStarting ? "begin" : "end");
        }

        std::vector<std::string> take() { return std::exchange (events, {}); }

    private:
        PluginParameter& parameter;
        std::vector<std::string> events;
    };

    /** Counts the change messages a broadcaster delivers. */
    class ChangeCounter : public juce::ChangeListener
    {
    public:
        explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
        ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

        int count = 0;

    private:
        juce::ChangeBroadcaster& broadcaster;
    };

    /** A mouse event of the main mouse source at `position` (local to `component`), pressed at
        `downPosition`. */
    inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                        juce::ModifierKeys mods, juce::Point<float> downPosition, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now,
                 clicks, position != downPosition };
    }

    inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                        juce::ModifierKeys mods = {}, int clicks = 1)
    {
        return mouseEvent (component, position, mods, position, clicks);
    }

    inline juce::ModifierKeys pressed (int extraModifiers = 0)
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extraModifiers);
    }

    /** Left click (press and release) at the centre of a component. */
    inline void click (juce::Component& component, int extraModifiers = 0)
    {
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        component.mouseDown (mouseEvent (component, centre, pressed (extraModifiers)));
        component.mouseUp (mouseEvent (component, centre, juce::ModifierKeys (extraModifiers)));
    }

    /** The text box a slider made through its look-and-feel (its one Label child), or null. */
    inline juce::Label* textBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    /** What the text box does when its editor is committed with `text`: the label takes the
        text and tells the slider at once. Needs no keyboard focus, so it works headless. */
    inline void commitText (juce::Label& label, const juce::String& text)
    {
        label.setText (text, juce::sendNotificationSync);
    }

    /** Opens the label's editor, types `text` key by key, presses Return and delivers the
        messages that follow (the editor reports Return asynchronously). The editor keeps its text
        only while it has the keyboard focus, so this needs a label on the desktop. */
    inline void typeInto (juce::Label& label, const juce::String& text)
    {
        label.showEditor();

        for (auto c : text)
            if (auto* editor = label.getCurrentTextEditor()) // gone when the label committed early
                editor->keyPressed (juce::KeyPress (0, {}, c));

        if (auto* editor = label.getCurrentTextEditor())
            editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        deliverPendingMessages();
    }

    /** True when the framework sees a display (tests named ...OnDesktop run under Xvfb). */
    inline bool haveDisplay()
    {
        return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
    }
}
