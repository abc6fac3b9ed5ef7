#pragma once

// Shared fixture of the editor and settings-page tests: a processor that is never prepared, its
// editor, a recorder of what the host hears, and helpers for events, images and messages.

#include "ControlTestFixtures.h"
#include "JuceAssertionTrap.h"
#include "MessageLoop.h"
#include "PluginParameter.h"
#include "PluginParameterSlider.h"
#include "VantrelAudioProcessor.h"
#include "VantrelAudioProcessorEditor.h"
#include "VantrelWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace orvane::test
{
    /** Records what a host would hear from the processor: value changes and change gestures,
        one line each ("value ClipAbove 0.2", "begin ClipAbove", "end ClipAbove"). */
    class ProcessorHostRecorder : public juce::AudioProcessorListener
    {
    public:
        explicit ProcessorHostRecorder (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
        {
            processor.addListener (this);
        }

        ~ProcessorHostRecorder() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            events.add ("value " + idOf (index) + " " + juce::String (value, 4));
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            events.add ("begin " + idOf (index));
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            events.add ("end " + idOf (index));
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::StringArray events;

    private:
        juce::String idOf (int index) const
        {
            auto* parameter = dynamic_cast<PluginParameter*> (processor.getParameters()[index]);
            return parameter != nullptr ? parameter->paramID : juce::String (index);
        }

        juce::AudioProcessor& processor;
    };

    /** The steps of every parameter, in the processor's order. */
    inline std::vector<int> stepsOf (const Vantrel_AudioProcessor& processor)
    {
        std::vector<int> steps;
        for (auto* parameter : processor.getParameters())
            steps.push_back (static_cast<PluginParameter*> (parameter)->getStep());
        return steps;
    }

    /** The bounds of a descendant of ancestor, in ancestor's coordinates. */
    inline juce::Rectangle<int> boundsIn (const juce::Component& ancestor, const juce::Component& descendant)
    {
        return ancestor.getLocalArea (descendant.getParentComponent(), descendant.getBounds());
    }

    /** True when candidate is target or lies inside it. */
    inline bool isOrIsInside (const juce::Component* candidate, const juce::Component& target)
    {
        return candidate != nullptr && (candidate == &target || target.isParentOf (candidate));
    }

    /** The controls of the page a user can operate, by name, for failure messages and hit tests. */
    inline std::vector<std::pair<juce::String, juce::Component*>> operableControls (vantrel_windows& page)
    {
        std::vector<std::pair<juce::String, juce::Component*>> controls = {
            { "mode toggle", &page.getModeToggle() },
            { "reset button", &page.getResetButton() },
            { "preset button", &page.getPresetButton() },
            { "look-ahead 0", &page.getLookAheadButton (0) },
            { "look-ahead 1", &page.getLookAheadButton (1) },
            { "look-ahead 2", &page.getLookAheadButton (2) },
            { "glitch toggle", &page.getGlitchToggle() },
            { "limiter toggle", &page.getLimiterToggle() },
            { "dynamic threshold toggle", &page.getDynamicThresholdToggle() },
            { "different clips toggle", &page.getDifferentClipsToggle() },
        };
        for (SliderPanel* panel : { &page.getDetectionPanel(), &page.getSettingsPanel() })
            for (int i = 0; i < panel->getNumSliders(); ++i)
                controls.emplace_back (panel->getSlider (i)->getName(), panel->getSlider (i));
        return controls;
    }

    /** An unprepared processor (no engine, engineReady 0) and its editor at the reference size. */
    class EditorFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            processor = std::make_unique<Vantrel_AudioProcessor>();
            editor.reset (static_cast<Vantrel_AudioProcessorEditor*> (processor->createEditor()));
            editor->setVisible (true); // as a host shows it; hidden components are never hit
            page = editor->getSettingsPage();
            ASSERT_NE (page, nullptr);
            deliverPendingMessages();
        }

        void TearDown() override
        {
            editor.reset();
            deliverPendingMessages();
            processor.reset();
        }

        PluginParameterSlider& knob (const juce::String& name)
        {
            juce::Component* found = page->getDetectionPanel().findSlider (name);
            if (found == nullptr)
                found = page->getSettingsPanel().findSlider (name);
            auto* slider = dynamic_cast<PluginParameterSlider*> (found);
            jassert (slider != nullptr);
            return *slider;
        }

        std::unique_ptr<Vantrel_AudioProcessor> processor;
        std::unique_ptr<Vantrel_AudioProcessorEditor> editor;
        vantrel_windows* page = nullptr;
    };

    /** The folder of the running test program, in the build tree: where images for review go. */
    inline juce::File buildTreeOutputFolder()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    }

    inline bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        return stream.openedOk() && png.writeImageToStream (image, stream);
    }
}
