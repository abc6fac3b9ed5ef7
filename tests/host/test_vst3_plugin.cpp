// The VST3 bundle as a host sees it: identity, parameters, text entry, bus layouts and state,
// all through the framework's VST3 hosting of the built bundle.

#include "HostedOrvane.h"
#include "ParameterRequests.h"
#include "StateCuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
struct ExpectedParameter
{
    const char* identifier;
    const char* name;
    const char* group;
    const char* label;
    bool onOff;
    double resetValue; // NAN: machine-dependent (Processors)
};

// The host's order is the plug-in's flat parameter order.
const ExpectedParameter expectedParameters[] = {
    { "DifferentClipsDetection", "DifferentClipsDetection", "Dection", "", true, 0 },
    { "ClipAbove", "CLipAbovePeakPercent", "Dection", "%", false, 100 },
    { "NotClipBelow", "NotClipBelowPeakPercent", "Dection", "%", false, 50 },
    { "NotClipAmp", "NotClipAmp", "Dection", "dB", false, -30 },
    { "PeakIgnore", "MaxValueIgnorePercent", "Dection", "%", false, 0.01 },
    { "PeakTime", "MaxValueMeasureDuration", "Dection", "ms", false, 500 },
    { "ResetAmp", "ResetAmp", "Dection", "dB", false, -90 },
    { "ResetTime", "ResetTime", "Dection", "ms", false, 1000 },
    { "DynamicThreshold", "DynamicThreshold", "Dection", "", true, 1 },
    { "InputGain", "InputGain", "Gerneral", "dB", false, 0 },
    { "OutputGain", "OutputGain", "Gerneral", "dB", false, 0 },
    { "LimiterPeakValue", "LimiterPeakValue", "Gerneral", "dB", false, 0 },
    { "VantrelMode", "VantrelMode", "Gerneral", "", true, 1 },
    { "LimiterMode", "LimiterMode", "Gerneral", "", true, 1 },
    { "Processors", "Processors", "Quality", "", false, NAN },
    { "RemoveGlitch", "removeglitch", "Quality", "", true, 1 },
    { "SpeedVsQuality", "SpeedVsQuality", "Quality", "", false, 3 },
    { "LookAheadSamples", "latency_in_samples", "Quality", "", false, 0 },
};
constexpr int pluginParameterCount = (int) std::size (expectedParameters);

TEST (HostedPlugin, DescribesItselfAsTheRestorationEffect)
{
    const juce::PluginDescription& description = hosted::orvaneDescription();
    EXPECT_EQ (description.name, "Orvane");
    EXPECT_EQ (description.manufacturerName, "Tessmoor");
    EXPECT_EQ (description.version, "1.7.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.category, "Fx|Restoration");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto instance = hosted::createOrvane();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Orvane");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_TRUE (instance->hasEditor());
}

TEST (HostedPlugin, ShowsEighteenParametersAndTheHostsBypass)
{
    auto instance = hosted::createOrvane();
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), pluginParameterCount + 1);

    for (int i = 0; i < pluginParameterCount; ++i)
    {
        const ExpectedParameter& expected = expectedParameters[i];
        SCOPED_TRACE (expected.identifier);
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), PluginHosting::vst3ParameterIdFor (expected.identifier));
        EXPECT_EQ (parameter->getName (128), expected.name);
        EXPECT_EQ (parameter->getLabel(), expected.label);
        // Only the on/off parameters are announced as stepped; the others look continuous.
        EXPECT_EQ (parameter->isDiscrete(), expected.onOff);
        EXPECT_EQ (parameter->getNumSteps(),
                   expected.onOff ? 2 : juce::AudioProcessor::getDefaultNumParameterSteps());

        const double reset = std::isnan (expected.resetValue) ? juce::SystemStats::getNumCpus() * 0.5
                                                              : expected.resetValue;
        const double tolerance = std::isnan (expected.resetValue) ? 0.5 : 1e-6;
        EXPECT_NEAR (hosted::shownValue (*parameter, parameter->getDefaultValue()), reset, tolerance);
        EXPECT_NEAR (hosted::shownValue (*parameter, parameter->getValue()), reset, tolerance);
    }

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, parameters[pluginParameterCount]);
    EXPECT_EQ (bypass->getName (128), "Bypass");
}

TEST (HostedPlugin, GroupsItsParametersInThreeGroups)
{
    auto instance = hosted::createOrvane();
    ASSERT_NE (instance, nullptr);
    std::map<juce::String, juce::String> groupOf;
    juce::StringArray groupNames;
    for (auto* group : instance->getParameterTree().getSubgroups (false))
    {
        groupNames.add (group->getName());
        for (auto* parameter : group->getParameters (true))
            groupOf[parameter->getName (128)] = group->getName();
    }
    EXPECT_EQ (groupNames, juce::StringArray ({ "Dection", "Gerneral", "Quality" }));
    for (const ExpectedParameter& expected : expectedParameters)
        EXPECT_EQ (groupOf[expected.name], expected.group) << expected.identifier;
}

TEST (HostedPlugin, KeepsTheGridOfTheSteppedChoices)
{
    auto instance = hosted::createOrvane();
    ASSERT_NE (instance, nullptr);

    // Three look-ahead choices 0, 1, 2; a host value between them lands on the nearest.
    auto& lookAhead = hosted::parameter (*instance, "LookAheadSamples");
    const std::pair<float, double> lookAheadRows[] = { { 0.0f, 0 }, { 0.2f, 0 }, { 0.3f, 1 }, { 0.5f, 1 },
                                                       { 0.74f, 1 }, { 0.76f, 2 }, { 1.0f, 2 } };
    for (const auto& [normalised, choice] : lookAheadRows)
        EXPECT_EQ (hosted::shownValue (lookAhead, normalised), choice) << normalised;

    // SpeedVsQuality: whole steps whose value is the step, up to 6 (the presets use 2, 3 and 6).
    auto& quality = hosted::parameter (*instance, "SpeedVsQuality");
    for (int step = 0; step <= 6; ++step)
        EXPECT_EQ (hosted::shownValue (quality, quality.getValueForText (juce::String (step))), step);

    // On/off parameters: exactly 0 and 1.
    for (const ExpectedParameter& expected : expectedParameters)
    {
        if (! expected.onOff)
            continue;
        auto& onOff = hosted::parameter (*instance, expected.identifier);
        EXPECT_EQ (hosted::shownValue (onOff, 0.0f), 0) << expected.identifier;
        EXPECT_EQ (hosted::shownValue (onOff, 0.49f), 0) << expected.identifier;
        EXPECT_EQ (hosted::shownValue (onOff, 0.51f), 1) << expected.identifier;
        EXPECT_EQ (hosted::shownValue (onOff, 1.0f), 1) << expected.identifier;
    }
}

// A value typed into a host's own parameter editor must land where it was typed: the host takes
// the plug-in's text conversion as a normalised value.
TEST (HostedPlugin, TextEnteredInTheHostLandsOnTheTypedValue)
{
    auto instance = hosted::createOrvane();
    ASSERT_NE (instance, nullptr);
    // The first row is the classic case: -6 dB typed for the output gain.
    const std::pair<const char*, const char*> rows[] = {
        { "OutputGain", "-6" },      { "OutputGain", "12.5" }, { "InputGain", "-24" }, { "NotClipBelow", "50" },
        { "ClipAbove", "99" },       { "PeakTime", "750" },    { "ResetAmp", "-60" },  { "LimiterPeakValue", "-0.3" },
        { "PeakIgnore", "0.05" },    { "VantrelMode", "0" },   { "SpeedVsQuality", "2" },
    };
    for (const auto& [identifier, text] : rows)
    {
        SCOPED_TRACE (std::string (identifier) + " = " + text);
        auto& parameter = hosted::parameter (*instance, identifier);
        const float normalised = parameter.getValueForText (text);
        ASSERT_GE (normalised, 0.0f);
        ASSERT_LE (normalised, 1.0f);
        const double typed = juce::String (text).getDoubleValue();
        EXPECT_NEAR (hosted::shownValue (parameter, normalised), typed, 1e-6);

        // Linear over the range the host sees from end to end.
        const double lowest = hosted::shownValue (parameter, 0.0f);
        const double highest = hosted::shownValue (parameter, 1.0f);
        EXPECT_NEAR (normalised, (typed - lowest) / (highest - lowest), 1e-6);
    }
}

TEST (HostedPlugin, AcceptsMonoAndStereoAndRefusesOtherLayouts)
{
    auto instance = hosted::createOrvane();
    ASSERT_NE (instance, nullptr);
    using Set = juce::AudioChannelSet;
    struct Row
    {
        Set input;
        Set output;
        bool accepted;
    };
    const Row rows[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::quadraphonic(), Set::stereo(), false },
    };
    for (const Row& row : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.input);
        layout.outputBuses.add (row.output);
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), row.accepted)
            << row.input.getDescription() << " -> " << row.output.getDescription();
    }

    // The accepted ones can be applied and then run (the stream tests process through both).
    for (const Set& set : { Set::mono(), Set::stereo() })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        EXPECT_TRUE (instance->setBusesLayout (layout)) << set.getDescription();
        EXPECT_EQ (instance->getTotalNumOutputChannels(), set.size());
    }
}

//==================================================================================================
// State: saved by one instance and loaded into a fresh one, through the host's state.

// Sets every parameter of the plug-in through the host to a value away from its default, but
// those named in `except`.
void moveAwayFromDefaults (juce::AudioPluginInstance& instance, const std::vector<std::string>& except = {})
{
    const auto& parameters = instance.getParameters();
    for (int i = 0; i < pluginParameterCount; ++i)
        if (std::find (except.begin(), except.end(), expectedParameters[i].identifier) == except.end())
            parameters[i]->setValue (parameters[i]->getDefaultValue() < 0.5f ? 0.8f : 0.2f);
}

// Sets the detection pair without ever letting NotClipBelow reach ClipAbove on the way there.
void setPair (juce::AudioPluginInstance& instance, int notClipBelow, int clipAbove)
{
    hosted::setFromText (instance, "NotClipBelow", "0");
    hosted::setFromText (instance, "ClipAbove", juce::String (clipAbove).toRawUTF8());
    hosted::setFromText (instance, "NotClipBelow", juce::String (notClipBelow).toRawUTF8());
}

double shownHostValue (juce::AudioPluginInstance& instance, const char* identifier)
{
    auto& parameter = hosted::parameter (instance, identifier);
    return hosted::shownValue (parameter, parameter.getValue());
}

struct PairRow
{
    int savedBelow, savedAbove;         // the pair in the saved state
    int receivingBelow, receivingAbove; // the pair of the instance that loads it
};

class HostedState : public ::testing::TestWithParam<PairRow>
{
};

TEST_P (HostedState, ASavedStateRestoresEveryParameterInAFreshInstance)
{
    const PairRow row = GetParam();
    auto saving = hosted::createOrvane();
    auto loading = hosted::createOrvane();
    ASSERT_NE (saving, nullptr);
    ASSERT_NE (loading, nullptr);

    moveAwayFromDefaults (*saving, { "ClipAbove", "NotClipBelow" });
    setPair (*saving, row.savedBelow, row.savedAbove);
    setPair (*loading, row.receivingBelow, row.receivingAbove);

    const auto saved = hosted::storedSteps (*saving);
    ASSERT_EQ ((int) saved.size(), pluginParameterCount);
    for (int i = 0; i < pluginParameterCount; ++i)
        EXPECT_EQ (saved[(size_t) i].first, expectedParameters[i].identifier);

    juce::MemoryBlock hostState;
    saving->getStateInformation (hostState);
    loading->setStateInformation (hostState.getData(), (int) hostState.getSize());

    EXPECT_EQ (hosted::storedSteps (*loading), saved);

    // The host's view of the loaded instance follows: the saved pair, and every value as the
    // saving instance shows it.
    const auto& parameters = saving->getParameters();
    const auto& loaded = loading->getParameters();
    const auto hostViewMatches = [&] {
        for (int i = 0; i < pluginParameterCount; ++i)
            if (loaded[i]->getText (loaded[i]->getValue(), 64) != parameters[i]->getText (parameters[i]->getValue(), 64))
                return false;
        return shownHostValue (*loading, "NotClipBelow") == row.savedBelow
               && shownHostValue (*loading, "ClipAbove") == row.savedAbove;
    };
    EXPECT_TRUE (hosted::eventually (hostViewMatches));
    EXPECT_EQ (shownHostValue (*loading, "NotClipBelow"), row.savedBelow);
    EXPECT_EQ (shownHostValue (*loading, "ClipAbove"), row.savedAbove);
}

// The plug-in's block inside the host's state cut to any length, as a damaged project may hold
// it: the plug-in restores the whole state or keeps every value it has.
TEST (HostedStateBlock, EveryCutRestoresAllOfItOrChangesNothing)
{
    auto saving = hosted::createOrvane();
    auto loading = hosted::createOrvane();
    ASSERT_NE (saving, nullptr);
    ASSERT_NE (loading, nullptr);
    moveAwayFromDefaults (*saving);
    const auto saved = hosted::storedSteps (*saving);
    const auto untouched = hosted::storedSteps (*loading);
    ASSERT_EQ ((int) saved.size(), pluginParameterCount);
    ASSERT_EQ (untouched.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        ASSERT_NE (saved[i].second, untouched[i].second) << saved[i].first;

    juce::MemoryBlock savedState, untouchedState;
    saving->getStateInformation (savedState);
    loading->getStateInformation (untouchedState);
    const juce::MemoryBlock block = hosted::pluginStateBlock (*saving);
    ASSERT_GT (block.getSize(), 9u);

    const int restoring = restoringCuts (
        block.getSize(), saved, untouched,
        [&] { loading->setStateInformation (untouchedState.getData(), (int) untouchedState.getSize()); },
        [&] (size_t length) {
            const juce::MemoryBlock cut = hosted::withPluginStateBlock (savedState, juce::MemoryBlock (block.getData(), length));
            ASSERT_GT (cut.getSize(), 0u);
            loading->setStateInformation (cut.getData(), (int) cut.getSize());
        },
        [&] { return hosted::storedSteps (*loading); });
    // Every cut that holds the whole text restores, whatever part of the framework's own trailer
    // after the plug-in's block it keeps, but one: the trailer starts with eight zero bytes and its
    // name, and a cut just after that name looks to the framework's VST3 client like a whole,
    // empty trailer, so it hands the plug-in the block less 31 bytes, which changes nothing.
    const auto textEnd = 8 + (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
    EXPECT_EQ (restoring, (int) (block.getSize() - textEnd + 1) - 1);
}

// The render tool's --set requests land in the plug-in as requested, in whichever order the
// detection pair is given, also when the way there would pass through NotClipBelow >= ClipAbove.
TEST (HostedRenderRequests, TheDetectionPairLandsWhateverTheOrder)
{
    struct Row
    {
        PairRow pairs; // requested below/above, starting below/above
        bool aboveFirst;
    };
    const Row rows[] = {
        { { 30, 40, 50, 100 }, true },  { { 30, 40, 50, 100 }, false }, { { 80, 90, 10, 20 }, true },
        { { 80, 90, 10, 20 }, false },  { { 99, 100, 0, 1 }, true },    { { 0, 1, 99, 100 }, false },
    };
    for (const Row& row : rows)
    {
        const PairRow& p = row.pairs;
        SCOPED_TRACE (std::to_string (p.receivingBelow) + "/" + std::to_string (p.receivingAbove) + " to "
                      + std::to_string (p.savedBelow) + "/" + std::to_string (p.savedAbove)
                      + (row.aboveFirst ? ", ClipAbove first" : ", NotClipBelow first"));
        auto instance = hosted::createOrvane();
        auto reference = hosted::createOrvane();
        ASSERT_NE (instance, nullptr);
        ASSERT_NE (reference, nullptr);
        setPair (*instance, p.receivingBelow, p.receivingAbove);
        setPair (*reference, p.savedBelow, p.savedAbove);

        const ParameterRequests::Request above { "ClipAbove", std::to_string (p.savedAbove) };
        const ParameterRequests::Request below { "NotClipBelow", std::to_string (p.savedBelow) };
        std::vector<ParameterRequests::Change> changes;
        std::string error;
        ASSERT_TRUE (ParameterRequests::resolve (*instance, row.aboveFirst ? std::vector { above, below }
                                                                           : std::vector { below, above },
                                                 changes, error))
            << error;
        ParameterRequests::apply (*instance, changes);
        EXPECT_EQ (hosted::storedSteps (*instance), hosted::storedSteps (*reference));
    }
}

// A requested value must be one of the parameter's steps; decimal input of a step may miss it by
// rounding, up to a millionth of a step.
TEST (HostedRenderRequests, ValuesBetweenTwoStepsAreRefused)
{
    struct Row
    {
        const char* request;
        bool accepted;
    };
    const Row rows[] = {
        { "PeakIgnore=0.001", true },       { "PeakIgnore=0.0010000000001", true }, { "PeakIgnore=0.00101", false },
        { "PeakIgnore=0.9995", false },     { "InputGain=-23.9", true },            { "InputGain=-23.95", false },
        { "OutputGain=24 dB", true },       { "NotClipAmp=-59.5", true },           { "NotClipAmp=-59.75", false },
        { "ResetTime=9990", true },         { "ResetTime=9995", false },            { "PeakTime=210", true },
        { "PeakTime=205.5", false },        { "ClipAbove=99", true },               { "ClipAbove=99.5", false },
        { "SpeedVsQuality=6", true },       { "SpeedVsQuality=5.5", false },        { "Processors=1", true },
        { "Processors=1.5", false },        { "VantrelMode=1", true },              { "VantrelMode=0.999", false },
        { "LimiterPeakValue=-0.1", true },  { "LimiterPeakValue=-0.15", false },
    };
    auto instance = hosted::createOrvane();
    ASSERT_NE (instance, nullptr);
    for (const Row& row : rows)
    {
        ParameterRequests::Request request;
        std::string error;
        ASSERT_TRUE (ParameterRequests::parse (row.request, request, error)) << error;
        std::vector<ParameterRequests::Change> changes;
        EXPECT_EQ (ParameterRequests::resolve (*instance, { request }, changes, error), row.accepted) << row.request;
        if (! row.accepted)
        {
            EXPECT_NE (error.find ("is not one of its steps"), std::string::npos) << row.request << ": " << error;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Pairs, HostedState,
                          ::testing::Values (PairRow { 99, 100, 50, 100 }, // at the rule's edge, into the defaults
                                             PairRow { 30, 40, 50, 100 },  // ClipAbove below the receiver's NotClipBelow
                                             PairRow { 49, 50, 99, 100 },  // and the other way round
                                             PairRow { 0, 1, 99, 100 },    // the lowest pair
                                             PairRow { 98, 99, 0, 1 }),
                          [] (const ::testing::TestParamInfo<PairRow>& testInfo) {
                              const PairRow& r = testInfo.param;
                              return "saved" + std::to_string (r.savedBelow) + "_" + std::to_string (r.savedAbove)
                                     + "_into" + std::to_string (r.receivingBelow) + "_"
                                     + std::to_string (r.receivingAbove);
                          });
} // namespace
