/*
 * Checks how Vantrel_AudioProcessor lays out, links, saves, loads and presets its eighteen
 * PluginParameters, and how it describes itself to the host. The ProcessorParameters fixture
 * creates a processor, drains the messages its construction queued, and counts the processor's own
 * change messages. deliveredChangeMessages drains the queue and zeroes that count. setPair moves
 * the ClipAbove/NotClipBelow pair without setting off the rules that keep NotClipBelow at least
 * one step below ClipAbove. The expectedParameters table fixes the host order, identifiers, names,
 * labels and reset values that the inventory, state and preset tests compare against. State is an
 * XML element of step indices in JUCE's binary form, which stateBlock also builds by hand for load
 * tests.
 */
#include "VantrelAudioProcessor.h"

#include "MessageLoop.h"
#include "ParameterLayout.h"
#include "StateCuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{
using Member = PluginParameter* Vantrel_AudioProcessor::*;

// Counts the processor's change messages; the fixture zeroes the count at each read.
struct ChangeCounter : juce::ChangeListener
{
    int messages = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
};

// Counts what the host would hear from every parameter.
struct HostCounter : juce::AudioProcessorParameter::Listener
{
    int changes = 0;
    // Counts every value notification from any parameter, whatever its index or value; gesture
    // calls are ignored.
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override {}
};

// Logical processor count as JUCE reports it; the Processors grid and several expected values
// depend on it.
int logicalCpus()
{
    return juce::SystemStats::getNumCpus();
}

// The eighteen parameters in the host's order, with the reset values of resetToDefaults.
struct Expected
{
    const char* group;
    const char* identifier;
    const char* name;
    const char* label;
    // Pointer to the processor member holding this parameter, used to prove the host's entry is
    // that very object.
    Member member;
    // On/off parameters are the two-step switches over 0..1.
    bool onOff;
    float resetValue; // NAN: Processors, which depends on the machine
};

const Expected expectedParameters[] = {
    { "Dection", "DifferentClipsDetection", "DifferentClipsDetection", "", &Vantrel_AudioProcessor::differentClipsDetectionParam, true, 0.0f },
    { "Dection", "ClipAbove", "CLipAbovePeakPercent", "%", &Vantrel_AudioProcessor::clipAboveParam, false, 100.0f },
    { "Dection", "NotClipBelow", "NotClipBelowPeakPercent", "%", &Vantrel_AudioProcessor::notClipBelowParam, false, 50.0f },
    { "Dection", "NotClipAmp", "NotClipAmp", "dB", &Vantrel_AudioProcessor::notClipAmpParam, false, -30.0f },
    { "Dection", "PeakIgnore", "MaxValueIgnorePercent", "%", &Vantrel_AudioProcessor::peakIgnoreParam, false, 0.01f },
    { "Dection", "PeakTime", "MaxValueMeasureDuration", "ms", &Vantrel_AudioProcessor::peakTimeParam, false, 500.0f },
    { "Dection", "ResetAmp", "ResetAmp", "dB", &Vantrel_AudioProcessor::resetAmpParam, false, -90.0f },
    { "Dection", "ResetTime", "ResetTime", "ms", &Vantrel_AudioProcessor::resetTimeParam, false, 1000.0f },
    { "Dection", "DynamicThreshold", "DynamicThreshold", "", &Vantrel_AudioProcessor::dynamicThresholdParam, true, 1.0f },
    { "Gerneral", "InputGain", "InputGain", "dB", &Vantrel_AudioProcessor::inputGainParam, false, 0.0f },
    { "Gerneral", "OutputGain", "OutputGain", "dB", &Vantrel_AudioProcessor::outputGainParam, false, 0.0f },
    { "Gerneral", "LimiterPeakValue", "LimiterPeakValue", "dB", &Vantrel_AudioProcessor::limiterPeakValueParam, false, 0.0f },
    { "Gerneral", "VantrelMode", "VantrelMode", "", &Vantrel_AudioProcessor::vantrelModeParam, true, 1.0f },
    { "Gerneral", "LimiterMode", "LimiterMode", "", &Vantrel_AudioProcessor::limiterModeParam, true, 1.0f },
    { "Quality", "Processors", "Processors", "", &Vantrel_AudioProcessor::processorsParam, false, NAN },
    { "Quality", "RemoveGlitch", "removeglitch", "", &Vantrel_AudioProcessor::removeGlitchParam, true, 1.0f },
    { "Quality", "SpeedVsQuality", "SpeedVsQuality", "", &Vantrel_AudioProcessor::speedVsQualityParam, false, 3.0f },
    { "Quality", "LookAheadSamples", "latency_in_samples", "", &Vantrel_AudioProcessor::lookAheadSamplesParam, false, 0.0f },
};

// For Processors the reset value is half the logical count: 8 gives 4.0, and 3 gives 1.5, which
// the parameter rounds to a step.
float resetValueOf (const Expected& e)
{
    return std::isnan (e.resetValue) ? (float) logicalCpus() * 0.5f : e.resetValue;
}

// True only when the value is exactly a grid point by float equality, not merely close to one.
bool isOnGrid (const PluginParameter& p, float value)
{
    return p.realForStep (p.stepForReal (value)) == value;
}

class ProcessorParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Draining before attaching keeps construction's messages out of every count.
        orvane::test::deliverPendingMessages(); // construction's own messages do not count
        processor->addChangeListener (&changes);
    }

    void TearDown() override { processor->removeChangeListener (&changes); }

    // Follows the member pointer into the current processor and returns the parameter it points
    // to.
    PluginParameter& parameter (Member m) { return *(processor.get()->*m); }

    // Unlike the single-parameter helper, this returns only the messages since the last call,
    // because it zeroes the count.
    int deliveredChangeMessages()
    {
        EXPECT_TRUE (orvane::test::deliverPendingMessages());
        return std::exchange (changes.messages, 0);
    }

    // Puts ClipAbove and NotClipBelow at a valid pair without any rule firing, then forgets
    // the flags and messages that got there.
    void setPair (float clipAbove, float notClipBelow)
    {
        // ClipAbove goes to its maximum first, so NotClipBelow can take any value under 100
        // without meeting a rule, and lowering ClipAbove last is then allowed as long as it stays
        // above NotClipBelow. Going from 100/50 to 40/30 in the other order would set ClipAbove to
        // 40 while NotClipBelow was still 50, and a rule would fire.
        processor->clipAboveParam->setValueReal (100.0f);
        processor->notClipBelowParam->setValueReal (notClipBelow);
        processor->clipAboveParam->setValueReal (clipAbove);
        ASSERT_EQ (processor->clipAboveParam->getRealValue(), clipAbove);
        ASSERT_EQ (processor->notClipBelowParam->getRealValue(), notClipBelow);
        // Clears flags left by an earlier row or call, so each row starts with no corrections
        // recorded.
        processor->clipAboveCorrected = false;
        processor->notClipBelowCorrected = false;
        deliveredChangeMessages();
    }

    void randomiseEveryParameter (unsigned seed)
    {
        // A fixed seed gives the same values on every run. setValue is the host's path, so rules
        // react as they would to host automation.
        std::mt19937 rng (seed);
        for (auto* p : processor->getParameters())
            p->setValue (std::uniform_real_distribution<float> (0.0f, 1.0f) (rng));
    }

    // A new processor for each test, created before SetUp runs.
    std::unique_ptr<Vantrel_AudioProcessor> processor = std::make_unique<Vantrel_AudioProcessor>();
    ChangeCounter changes;
};
} // namespace

//==================================================================================================
// Inventory

TEST_F (ProcessorParameters, EighteenParametersInThreeGroupsInTheHostsOrder)
{
    // The flat list must equal the groups concatenated in order: 9 Dection entries, then 5
    // Gerneral, then 4 Quality.
    const auto& flat = processor->getParameters();
    ASSERT_EQ (flat.size(), 18);

    // Only the direct subgroups; each must have matching ID and name and the " - " separator.
    const auto groups = processor->getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 3);
    const char* const groupNames[] = { "Dection", "Gerneral", "Quality" };
    const int groupSizes[] = { 9, 5, 4 };
    int index = 0;
    for (int g = 0; g < 3; ++g)
    {
        EXPECT_EQ (groups[g]->getID(), groupNames[g]);
        EXPECT_EQ (groups[g]->getName(), groupNames[g]);
        EXPECT_EQ (groups[g]->getSeparator(), " - ");
        const auto members = groups[g]->getParameters (false);
        ASSERT_EQ (members.size(), groupSizes[g]);
        for (auto* member : members)
            EXPECT_EQ (member, flat[index++]) << groupNames[g];
    }

    for (int i = 0; i < 18; ++i)
    {
        const Expected& e = expectedParameters[i];
        // Each host entry must be a PluginParameter, and the same object the table's member points
        // to.
        auto* p = dynamic_cast<PluginParameter*> (flat[i]);
        ASSERT_NE (p, nullptr) << e.identifier;
        EXPECT_EQ (p, &parameter (e.member)) << e.identifier;
        EXPECT_EQ (p->paramID, e.identifier);
        // A limit of 100 characters is long enough that the whole name is compared.
        EXPECT_EQ (p->getName (100), e.name) << e.identifier;
        EXPECT_EQ (p->getLabel(), e.label) << e.identifier;
        // Discrete, two steps and the on/off column must all agree.
        EXPECT_EQ (p->isDiscrete(), e.onOff) << e.identifier;
        EXPECT_EQ (p->getNumSteps() == 2, e.onOff) << e.identifier;
        if (e.onOff)
        {
            EXPECT_EQ (p->getMinValue(), 0.0f) << e.identifier;
            EXPECT_EQ (p->getMaxValue(), 1.0f) << e.identifier;
        }
        // Percent parameters stay within 0..100.
        if (juce::String (e.label) == "%")
        {
            EXPECT_GE (p->getMinValue(), 0.0f) << e.identifier;
            EXPECT_LE (p->getMaxValue(), 100.0f) << e.identifier;
        }
    }
}

TEST_F (ProcessorParameters, ChoiceParametersHaveTheirFixedSteps)
{
    // LookAheadSamples has three steps, each with a real value equal to its index.
    const auto& lookAhead = *processor->lookAheadSamplesParam;
    EXPECT_EQ (lookAhead.getNumSteps(), 3);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ (lookAhead.realForStep (s), (float) s);

    // SpeedVsQuality counts one unit per step from 0 and reaches at least 6, the value presets
    // use.
    const auto& quality = *processor->speedVsQualityParam;
    EXPECT_GE (quality.getMaxValue(), 6.0f);
    for (int s = 0; s < quality.getNumSteps(); ++s)
        EXPECT_EQ (quality.realForStep (s), (float) s);

    // One step per processor, never a two-step switch even on a one- or two-processor machine.
    const auto& processors = *processor->processorsParam;
    // On a one-processor machine, max(1, 2) = 2 gives steps 0, 1 and 2, so the parameter never has
    // only two steps.
    EXPECT_EQ (processors.getMaxValue(), (float) std::max (logicalCpus(), 2));
    EXPECT_EQ (processors.getStepSize(), 1.0);
    EXPECT_GT (processors.getNumSteps(), 2);
}

TEST_F (ProcessorParameters, DefaultsAreTheResetValuesAndEveryValueIsOnTheGridWithAFaithfulText)
{
    for (const Expected& e : expectedParameters)
    {
        const PluginParameter& p = parameter (e.member);
        const float reset = resetValueOf (e);
        // The default is the step nearest the reset value. Processors is left out of the
        // exact-grid check because half of an odd count falls between two steps.
        EXPECT_EQ (p.defaultStep, p.stepForReal (reset)) << e.identifier;
        EXPECT_EQ (p.getStep(), p.defaultStep) << e.identifier;
        if (! std::isnan (e.resetValue))
        {
            EXPECT_TRUE (isOnGrid (p, reset)) << e.identifier;
        }

        // Each step's text reads back as the same step: no value is cut by the 5-character text.
        for (int s = 0; s < p.getNumSteps(); ++s)
        {
            // Covers every step, so a text cut to five characters that loses a digit would read
            // back as a different step and fail.
            const juce::String text = p.valueToText (p.realForStep (s));
            ASSERT_LE (text.length(), 5) << e.identifier << " step " << s;
            ASSERT_EQ (p.stepForReal (PluginParameter::realForText (text)), s) << e.identifier << " " << text;
            ASSERT_EQ (p.stepForReal (p.realForStep (s)), s) << e.identifier << " step " << s;
        }
    }

    struct PresetValue
    {
        Member member;
        float value;
    };
    // Values that factory presets set, including both Processors counts, must be exact grid points
    // so each preset lands where it says.
    const PresetValue presetValues[] = {
        { &Vantrel_AudioProcessor::clipAboveParam, 100.0f },      { &Vantrel_AudioProcessor::notClipBelowParam, 99.0f },
        { &Vantrel_AudioProcessor::dynamicThresholdParam, 1.0f }, { &Vantrel_AudioProcessor::lookAheadSamplesParam, 2.0f },
        { &Vantrel_AudioProcessor::speedVsQualityParam, 6.0f },   { &Vantrel_AudioProcessor::speedVsQualityParam, 2.0f },
        { &Vantrel_AudioProcessor::differentClipsDetectionParam, 1.0f }, { &Vantrel_AudioProcessor::vantrelModeParam, 0.0f },
        { &Vantrel_AudioProcessor::outputGainParam, -12.0f },     { &Vantrel_AudioProcessor::lookAheadSamplesParam, 0.0f },
        { &Vantrel_AudioProcessor::processorsParam, (float) logicalCpus() },
        { &Vantrel_AudioProcessor::processorsParam,
          (float) Vantrel_AudioProcessor::realTimePresetProcessors (logicalCpus(), juce::SystemStats::getNumPhysicalCpus()) },
    };
    for (const PresetValue& v : presetValues)
        EXPECT_TRUE (isOnGrid (parameter (v.member), v.value)) << parameter (v.member).paramID << " " << v.value;
}

//==================================================================================================
// Rules between ClipAbove and NotClipBelow

TEST_F (ProcessorParameters, RulesPushTheValueJustSetBackToOneStepFromTheOther)
{
    // Actor picks the path into the parameter: the quiet real setter, the notifying real setter,
    // the step setter, or the host's normalised setValue; the rules must react the same way on
    // each path.
    enum class Actor { real, realNotifyingHost, step, host };
    struct Row
    {
        float startClipAbove, startNotClipBelow;
        bool setsClipAbove;
        Actor actor;
        float value;
        float endClipAbove, endNotClipBelow;
        bool clipAboveFlag, notClipBelowFlag;
    };
    // Each row gives the start pair, which parameter is set, how, to what, the end pair and the
    // flags. From 100/50, setting NotClipBelow to 100 leaves it at 99, one step under ClipAbove,
    // and flags NotClipBelow; setting ClipAbove to 40 pushes it back up to 51 and flags ClipAbove.
    // Equal values also break the rule: from 60/59, ClipAbove set to 59 returns to 60.
    const Row rows[] = {
        { 100, 50, false, Actor::real, 100, 100, 99, false, true },
        { 100, 50, true, Actor::real, 40, 51, 50, true, false },
        { 100, 50, false, Actor::real, 70, 100, 70, false, false },
        { 100, 50, false, Actor::host, 100, 100, 99, false, true },
        { 100, 50, true, Actor::host, 40, 51, 50, true, false },
        { 100, 50, true, Actor::step, 40, 51, 50, true, false },
        { 100, 50, false, Actor::realNotifyingHost, 100, 100, 99, false, true },
        { 100, 0, true, Actor::real, 0, 1, 0, true, false },  // ClipAbove at its minimum
        { 1, 0, false, Actor::real, 100, 1, 0, false, true }, // NotClipBelow to its maximum under ClipAbove 1
        { 60, 59, true, Actor::real, 59, 60, 59, true, false },
        { 60, 59, false, Actor::real, 58, 60, 58, false, false },
    };

    for (const Row& row : rows)
    {
        setPair (row.startClipAbove, row.startNotClipBelow);
        PluginParameter& target = row.setsClipAbove ? *processor->clipAboveParam : *processor->notClipBelowParam;
        switch (row.actor)
        {
            case Actor::real: target.setValueReal (row.value); break;
            case Actor::realNotifyingHost: target.setValueRealNotifyingHost (row.value); break;
            case Actor::step: target.setStep (target.stepForReal (row.value)); break;
            case Actor::host: target.setValue (target.realToNormalised (row.value)); break;
        }

        const auto where = ::testing::Message() << "start " << row.startClipAbove << "/" << row.startNotClipBelow
                                                << ", set " << (row.setsClipAbove ? "ClipAbove" : "NotClipBelow")
                                                << " to " << row.value;
        EXPECT_EQ (processor->clipAboveParam->getRealValue(), row.endClipAbove) << where;
        EXPECT_EQ (processor->notClipBelowParam->getRealValue(), row.endNotClipBelow) << where;
        EXPECT_EQ (processor->clipAboveCorrected.load(), row.clipAboveFlag) << where;
        EXPECT_EQ (processor->notClipBelowCorrected.load(), row.notClipBelowFlag) << where;
        // A correction makes the processor send exactly one change message; a move that keeps the
        // pair valid sends none.
        EXPECT_EQ (deliveredChangeMessages(), row.clipAboveFlag || row.notClipBelowFlag ? 1 : 0) << where;
    }
}

TEST_F (ProcessorParameters, LookAheadChangeFromTheHostSendsTheProcessorsChangeMessage)
{
    // Three steps, so 0.5 × 2 gives step 1; this host change makes the processor itself broadcast
    // once.
    processor->lookAheadSamplesParam->setValue (0.5f);
    EXPECT_EQ (processor->lookAheadSamplesParam->getStep(), 1);
    EXPECT_EQ (deliveredChangeMessages(), 1);

    processor->lookAheadSamplesParam->setValue (0.5f); // unchanged: nothing
    EXPECT_EQ (deliveredChangeMessages(), 0);
}

//==================================================================================================
// State

namespace
{
// Builds a state block holding only the given attributes, in the given order, so loads can be fed
// partial, reordered or rule-breaking data.
juce::MemoryBlock stateBlock (const std::vector<std::pair<juce::String, int>>& attributes)
{
    juce::XmlElement element ("Orvane");
    for (const auto& [identifier, step] : attributes)
        element.setAttribute (identifier, step);
    juce::MemoryBlock block;
    // The same binary form the tests read back from getStateInformation with getXmlFromBinary.
    juce::AudioProcessor::copyXmlToBinary (element, block);
    return block;
}
} // namespace

TEST_F (ProcessorParameters, StateAttributesFollowTheHostsOrder)
{
    juce::MemoryBlock block;
    // The saved element is named Orvane and holds one attribute per parameter in host order, each
    // a step index rather than a real or normalised value.
    processor->getStateInformation (block);
    const auto element = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "Orvane");
    ASSERT_EQ (element->getNumAttributes(), 18);
    for (int i = 0; i < 18; ++i)
    {
        EXPECT_EQ (element->getAttributeName (i), expectedParameters[i].identifier);
        EXPECT_EQ (element->getAttributeValue (i), juce::String (parameter (expectedParameters[i].member).defaultStep));
    }
}

TEST_F (ProcessorParameters, SavedPairsRestoreExactlyWhateverTheReceivingPairAndAttributeOrder)
{
    struct Pair
    {
        float clipAbove, notClipBelow;
    };
    // Every saved and receiving pair is valid on its own, but many combinations would break the
    // rule midway if attributes were applied one at a time. Loading 1/0 into 20/10 with ClipAbove
    // first would briefly put ClipAbove under NotClipBelow. Exact results with clear flags mean no
    // rule may act between attributes.
    const Pair saved[] = { { 100, 99 }, { 40, 30 }, { 1, 0 }, { 60, 59 }, { 100, 0 } };
    const Pair receiving[] = { { 100, 50 }, { 20, 10 }, { 2, 1 }, { 100, 99 }, { 31, 30 } };

    for (const Pair& s : saved)
        for (const Pair& r : receiving)
            for (const bool clipAboveFirst : { true, false })
            {
                const int ca = processor->clipAboveParam->stepForReal (s.clipAbove);
                const int nb = processor->notClipBelowParam->stepForReal (s.notClipBelow);
                // InputGain's step 123 rides along to show that other attributes still load;
                // parameters absent from the block are not checked here.
                const auto block = clipAboveFirst
                                       ? stateBlock ({ { "ClipAbove", ca }, { "NotClipBelow", nb }, { "InputGain", 123 } })
                                       : stateBlock ({ { "InputGain", 123 }, { "NotClipBelow", nb }, { "ClipAbove", ca } });
                setPair (r.clipAbove, r.notClipBelow);

                processor->setStateInformation (block.getData(), (int) block.getSize());

                const auto where = ::testing::Message() << "saved " << s.clipAbove << "/" << s.notClipBelow
                                                        << " into " << r.clipAbove << "/" << r.notClipBelow
                                                        << (clipAboveFirst ? ", ClipAbove first" : ", NotClipBelow first");
                EXPECT_EQ (processor->clipAboveParam->getRealValue(), s.clipAbove) << where;
                EXPECT_EQ (processor->notClipBelowParam->getRealValue(), s.notClipBelow) << where;
                EXPECT_EQ (processor->inputGainParam->getStep(), 123) << where;
                EXPECT_FALSE (processor->clipAboveCorrected.load()) << where;
                EXPECT_FALSE (processor->notClipBelowCorrected.load()) << where;
            }
}

TEST_F (ProcessorParameters, ALoadedPairThatBreaksTheRuleIsCorrectedOnceAfterTheLoad)
{
    struct Row
    {
        float savedClipAbove, savedNotClipBelow;
        float endClipAbove, endNotClipBelow;
        bool clipAboveFlag, notClipBelowFlag;
    };
    const Row rows[] = {
        { 50, 60, 61, 60, true, false },   // both change: ClipAbove's rule runs first, in list order
        { 100, 100, 100, 99, true, true }, // ClipAbove cannot rise above 100; NotClipBelow's rule lowers it
        { 0, 0, 1, 0, true, false },
    };
    for (const Row& row : rows)
    {
        // Every row starts from 80/70, so no result depends on the previous row.
        setPair (80, 70);
        const auto block = stateBlock ({ { "ClipAbove", processor->clipAboveParam->stepForReal (row.savedClipAbove) },
                                         { "NotClipBelow", processor->notClipBelowParam->stepForReal (row.savedNotClipBelow) } });
        processor->setStateInformation (block.getData(), (int) block.getSize());

        const auto where = ::testing::Message() << "saved " << row.savedClipAbove << "/" << row.savedNotClipBelow;
        EXPECT_EQ (processor->clipAboveParam->getRealValue(), row.endClipAbove) << where;
        EXPECT_EQ (processor->notClipBelowParam->getRealValue(), row.endNotClipBelow) << where;
        // Whatever pair was saved, NotClipBelow must end strictly below ClipAbove.
        EXPECT_LT (processor->notClipBelowParam->getRealValue(), processor->clipAboveParam->getRealValue()) << where;
        EXPECT_EQ (processor->clipAboveCorrected.load(), row.clipAboveFlag) << where;
        EXPECT_EQ (processor->notClipBelowCorrected.load(), row.notClipBelowFlag) << where;
        EXPECT_GE (deliveredChangeMessages(), 1) << where;
    }
}

TEST_F (ProcessorParameters, StateRoundTripBetweenTwoProcessorsRestoresEveryStep)
{
    // Seed 7 sets all eighteen values through the host path before saving.
    randomiseEveryParameter (7);
    juce::MemoryBlock block;
    processor->getStateInformation (block);

    auto other = std::make_unique<Vantrel_AudioProcessor>();
    other->setStateInformation (block.getData(), (int) block.getSize());
    // Values are compared exactly, because the state carries step indices and both processors
    // share the same grids.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (other->getParameters()[i]->getValue(), processor->getParameters()[i]->getValue())
            << expectedParameters[i].identifier;
    EXPECT_FALSE (other->clipAboveCorrected.load());
    EXPECT_FALSE (other->notClipBelowCorrected.load());

    // A damaged block changes nothing.
    other->resetToDefaults();
    juce::MemoryBlock damaged (block);
    // With its first byte overwritten, the block must be refused as a whole, and every value stays
    // at its default.
    static_cast<char*> (damaged.getData())[0] = 'X';
    other->setStateInformation (damaged.getData(), (int) damaged.getSize());
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (other->getParameters()[i]->getValue(), other->getParameters()[i]->getDefaultValue())
            << expectedParameters[i].identifier;
}

// A saved chunk cut to any length, as a damaged project file may hold it: the processor restores
// the whole state or keeps every value it has.
TEST_F (ProcessorParameters, EveryCutOfASavedStateRestoresAllOfItOrChangesNothing)
{
    const auto& parameters = processor->getParameters();
    // Each value goes to 0.8 or 0.2, on the other side of 0.5 from its default, so every saved
    // value differs from its default and a partial restore shows.
    for (auto* p : parameters)
        p->setValue (p->getDefaultValue() < 0.5f ? 0.8f : 0.2f);
    const auto valuesOf = [] (Vantrel_AudioProcessor& p) {
        std::vector<float> values;
        for (auto* parameter : p.getParameters())
            values.push_back (parameter->getValue());
        return values;
    };
    const std::vector<float> saved = valuesOf (*processor);
    for (int i = 0; i < 18; ++i)
        ASSERT_NE (saved[(size_t) i], parameters[i]->getDefaultValue()) << expectedParameters[i].identifier;
    juce::MemoryBlock block;
    processor->getStateInformation (block);

    auto loading = std::make_unique<Vantrel_AudioProcessor>();
    // A fresh processor's values, which a cut that does not restore must leave in place.
    const std::vector<float> untouched = valuesOf (*loading);
    // restoringCuts receives the block size, the saved and untouched values and three callbacks:
    // reset the loader to its defaults, load only the first length bytes, and read the loader's
    // values back. The test expects it to return 2.
    const int restoring = restoringCuts (
        block.getSize(), saved, untouched, [&] { loading->resetToDefaults(); },
        [&] (size_t length) {
            // An exactly sized heap copy, so a sanitizer sees any read past the cut.
            const auto cut = std::make_unique<char[]> (length);
            std::memcpy (cut.get(), block.getData(), length);
            loading->setStateInformation (cut.get(), (int) length);
        },
        [&] { return valuesOf (*loading); });
    EXPECT_EQ (restoring, 2); // the whole text, with and without its zero byte
}

//==================================================================================================
// Reset and factory presets

TEST (ProcessorPresets, RealTimePresetProcessorCountTable)
{
    struct Row
    {
        int logical, physical, processors;
    };
    // Each row fixes the real-time preset's processor count for one machine; it can exceed the
    // logical count, as at 1/1 where it is 2.
    const Row rows[] = { { 8, 4, 2 }, { 16, 8, 6 }, { 12, 6, 4 }, { 4, 4, 2 }, { 1, 1, 2 },
                         { 10, 10, 4 }, { 6, 3, 2 }, { 5, 5, 2 }, { 32, 16, 12 }, { 14, 14, 6 },
                         { 128, 64, 50 }, { 256, 128, 102 }, { 256, 256, 102 } };
    for (const Row& row : rows)
        EXPECT_EQ (Vantrel_AudioProcessor::realTimePresetProcessors (row.logical, row.physical), row.processors)
            << "L = " << row.logical << ", P = " << row.physical;
}

// The Processors grid that machines of 1 to 256 logical processors get, whatever this one has:
// one step per processor from 0 to max(L, 2), each step's text its count, the reset at half of L
// on the nearest step (the upper one when halfway), and the counts of presets 7 (L) and 8 on the
// grid, not clamped: at L = 1 preset 8 still asks for 2.
TEST (ProcessorPresets, ProcessorCountsLandOnTheGridForAnyMachineSize)
{
    struct Machine
    {
        int logical, physical;
        float reset;
    };
    const Machine machines[] = { { 1, 1, 1.0f },   { 2, 1, 1.0f },       { 3, 3, 2.0f },       { 8, 4, 4.0f },
                                 { 6, 3, 3.0f },   { 12, 6, 6.0f },      { 255, 255, 128.0f }, { 256, 128, 128.0f },
                                 { 256, 256, 128.0f } };
    for (const Machine& machine : machines)
    {
        const auto where = ::testing::Message() << "L = " << machine.logical << ", P = " << machine.physical;
        // createParameters builds the layout for any logical count, so machines other than this
        // one can be checked.
        const ParameterLayout::Parameters parameters = ParameterLayout::createParameters (machine.logical);
        const PluginParameter& p = *parameters.byIndex[ParameterLayout::processors];
        // For L = 3 the grid is 0..3 and the reset 1.5 rounds up to 2; for L = 1 the grid is 0..2
        // and the reset 0.5 rounds up to 1.
        const int most = std::max (machine.logical, 2);
        EXPECT_EQ (p.getNumSteps(), most + 1) << where;
        EXPECT_EQ (p.getMinValue(), 0.0f) << where;
        EXPECT_EQ (p.getMaxValue(), (float) most) << where;
        EXPECT_EQ (p.getStepSize(), 1.0) << where;
        EXPECT_EQ (p.getDefaultRealValue(), machine.reset) << where;
        for (int s = 0; s < p.getNumSteps(); ++s)
            ASSERT_EQ (p.valueToText (p.realForStep (s)), juce::String (s)) << where << ", step " << s;

        // Presets 7 and 8 ask for these counts, and both must be exact grid points on every
        // machine.
        const float presetCounts[] = {
            (float) machine.logical,
            (float) Vantrel_AudioProcessor::realTimePresetProcessors (machine.logical, machine.physical),
        };
        for (const float count : presetCounts)
            EXPECT_EQ (p.realForStep (p.stepForReal (count)), count) << where << ", preset count " << count;
    }
}

TEST (ProcessorPresets, MenuTexts)
{
    const char* const texts[] = {
        "Default",
        "Clip Level is Maximum Value with Good Performance",
        "Clip Level is Variable Value with Best Performance",
        "Stream Audio Clip with Good Performance",
        "Bypass Vantrelping but Use Limiter",
        "Full-Scale Audio Input",
        "Offline Mode Rendering with Best Performance",
        "Real-Time Rendering with Moderate Performance",
    };
    // texts is indexed by preset number minus one.
    for (int number = 1; number <= Vantrel_AudioProcessor::numFactoryPresets; ++number)
        EXPECT_EQ (Vantrel_AudioProcessor::getFactoryPresetName (number), texts[number - 1]);
    // Numbers 0 and 9, outside the numbered presets, give empty names.
    EXPECT_TRUE (Vantrel_AudioProcessor::getFactoryPresetName (0).isEmpty());
    EXPECT_TRUE (Vantrel_AudioProcessor::getFactoryPresetName (9).isEmpty());
}

TEST_F (ProcessorParameters, EveryPresetGivesItsValuesOverTheResetWithoutTellingTheHost)
{
    const int logical = logicalCpus();
    const float realTime =
        (float) Vantrel_AudioProcessor::realTimePresetProcessors (logical, juce::SystemStats::getNumPhysicalCpus());
    struct PresetValue
    {
        Member member;
        float value;
    };
    // Indexed by preset number. Entry 0 is unused, and preset 1 changes nothing beyond the reset,
    // so its expected values are all reset values.
    const std::vector<PresetValue> presets[9] = {
        {},
        {},
        { { &Vantrel_AudioProcessor::clipAboveParam, 100 }, { &Vantrel_AudioProcessor::notClipBelowParam, 99 },
          { &Vantrel_AudioProcessor::dynamicThresholdParam, 1 } },
        { { &Vantrel_AudioProcessor::lookAheadSamplesParam, 2 }, { &Vantrel_AudioProcessor::speedVsQualityParam, 6 } },
        { { &Vantrel_AudioProcessor::differentClipsDetectionParam, 1 } },
        { { &Vantrel_AudioProcessor::vantrelModeParam, 0 } },
        { { &Vantrel_AudioProcessor::outputGainParam, -12 } },
        { { &Vantrel_AudioProcessor::lookAheadSamplesParam, 2 }, { &Vantrel_AudioProcessor::speedVsQualityParam, 6 },
          { &Vantrel_AudioProcessor::processorsParam, (float) logical } },
        { { &Vantrel_AudioProcessor::lookAheadSamplesParam, 0 }, { &Vantrel_AudioProcessor::speedVsQualityParam, 2 },
          { &Vantrel_AudioProcessor::processorsParam, realTime } },
    };

    // One listener on every parameter counts host notifications across all eight presets.
    HostCounter host;
    for (auto* p : processor->getParameters())
        p->addListener (&host);

    for (int number = 1; number <= 8; ++number)
    {
        // A different random start for each preset, so a preset must overwrite whatever was there;
        // clearing the flags lets the checks below catch any rule the preset sets off.
        randomiseEveryParameter ((unsigned) number);
        processor->clipAboveCorrected = false;
        processor->notClipBelowCorrected = false;
        processor->applyFactoryPreset (number);

        for (const Expected& e : expectedParameters)
        {
            // Starts from the reset value and takes the preset's own value where the preset sets
            // that member.
            float expected = resetValueOf (e);
            for (const PresetValue& v : presets[number])
                if (v.member == e.member)
                    expected = v.value;
            const PluginParameter& p = parameter (e.member);
            EXPECT_EQ (p.getStep(), p.stepForReal (expected)) << "preset " << number << ", " << e.identifier;
        }
        EXPECT_FALSE (processor->clipAboveCorrected.load()) << "preset " << number;
        EXPECT_FALSE (processor->notClipBelowCorrected.load()) << "preset " << number;
    }
    // Across all presets and all parameters, the host heard nothing.
    EXPECT_EQ (host.changes, 0);

    for (auto* p : processor->getParameters())
        p->removeListener (&host);
}

TEST_F (ProcessorParameters, PresetFiveThenOneReturnsTheRepairAndOtherNumbersDoNothing)
{
    // Preset 5 turns VantrelMode off, and preset 1 brings back its reset value of 1.
    processor->applyFactoryPreset (5);
    EXPECT_EQ (processor->vantrelModeParam->getRealValue(), 0.0f);
    processor->applyFactoryPreset (1);
    EXPECT_EQ (processor->vantrelModeParam->getRealValue(), 1.0f);

    processor->inputGainParam->setValueReal (3.0f);
    // Numbers outside 1..8, negative ones included, leave a changed InputGain as it was.
    for (const int number : { 0, 9, -1, 100 })
    {
        processor->applyFactoryPreset (number);
        EXPECT_EQ (processor->inputGainParam->getRealValue(), 3.0f) << number;
    }
}

TEST_F (ProcessorParameters, ResetFromAnyPairNeverSetsACorrectionFlag)
{
    std::mt19937 rng (11);
    for (int round = 0; round < 50; ++round)
    {
        // NotClipBelow in 0..99 with ClipAbove above it makes a valid start. From 30/20, a reset
        // that moved NotClipBelow to 50 before ClipAbove reached 100 would break the rule.
        const int notClipBelow = std::uniform_int_distribution<int> (0, 99) (rng);
        const int clipAbove = std::uniform_int_distribution<int> (notClipBelow + 1, 100) (rng);
        setPair ((float) clipAbove, (float) notClipBelow);
        processor->resetToDefaults();
        EXPECT_EQ (processor->clipAboveParam->getRealValue(), 100.0f);
        EXPECT_EQ (processor->notClipBelowParam->getRealValue(), 50.0f);
        // ASSERT stops at the first failing pair and prints it.
        ASSERT_FALSE (processor->clipAboveCorrected.load()) << clipAbove << "/" << notClipBelow;
        ASSERT_FALSE (processor->notClipBelowCorrected.load()) << clipAbove << "/" << notClipBelow;
    }
}

//==================================================================================================
// Identity and framework overrides

TEST (ProcessorIdentity, NameProgramsMidiAndEditor)
{
    auto processor = std::make_unique<Vantrel_AudioProcessor>();
    EXPECT_EQ (processor->getName(), "Orvane");
    // One program only: setCurrentProgram has no effect, and any program name is the plugin's
    // name.
    EXPECT_EQ (processor->getNumPrograms(), 1);
    processor->setCurrentProgram (3);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (5), "Orvane");
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    // engineReady is zero before any prepareToPlay.
    EXPECT_EQ (processor->engineReady.load(), 0);

    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    // The default layout is two channels in and two out.
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);

    ASSERT_TRUE (processor->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 790);
    EXPECT_EQ (editor->getHeight(), 460);
}

TEST (ProcessorIdentity, BusLayoutTable)
{
    using Set = juce::AudioChannelSet;
    struct Row
    {
        Set input, output;
        bool supported;
    };
    // Only matching mono or stereo pairs are accepted; mixed widths, a disabled input and
    // multichannel sets are refused.
    const Row rows[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::createLCR(), false },
    };
    auto processor = std::make_unique<Vantrel_AudioProcessor>();
    for (const Row& row : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.input);
        layout.outputBuses.add (row.output);
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), row.supported)
            << row.input.getDescription() << " -> " << row.output.getDescription();
    }
}

TEST (ProcessorIdentity, TailLengthIsTheLatencyInSeconds)
{
    auto processor = std::make_unique<Vantrel_AudioProcessor>();
    // Nothing prepared and no latency set, so the tail is 0.
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);

    processor->setRateAndBufferSizeDetails (44100.0, 512);
    // The tail is latency divided by sample rate: 4096 / 44100 ≈ 0.0929 s.
    processor->setLatencySamples (4096);
    EXPECT_NEAR (processor->getTailLengthSeconds(), 0.0929, 1e-4);

    // A zero sample rate gives a tail of 0.
    processor->setRateAndBufferSizeDetails (0.0, 512);
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);

    // With LookAheadSamples at 1, the latency that prepareToPlay reports is pinned at 4159
    // samples, and the tail follows it exactly.
    processor->lookAheadSamplesParam->setValueReal (1.0f);
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    processor->prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor->getLatencySamples(), 4159);
    EXPECT_DOUBLE_EQ (processor->getTailLengthSeconds(), 4159.0 / 44100.0);
    // Pairs the prepareToPlay call above before the processor is destroyed.
    processor->releaseResources();
}
