/*
 * Checks PluginParameter, which stores a step index on a grid of numSteps values between a minimum
 * and a maximum, and converts that step to and from real values, normalised host values and short
 * text. The Observed fixture first drains the messages the constructor queued. It then attaches a
 * host listener, a change listener and an onValueChanged counter, so each test counts only what
 * its own calls cause. Grid tests pin rounding, clamping and the logarithmic mapping, and text
 * tests pin decimals and the five-character cut. Setter tests trace, for each setter, the returned
 * flag, the final step, and which observers heard about it.
 */
#include "PluginParameter.h"

#include "MessageLoop.h"
#include "ParameterObservers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Non-finite inputs, used throughout to show that every conversion and setter still lands on a
    // valid step.
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    // One parameter with every observer attached: host listener, change listener, hook counter.
    struct Observed
    {
        // Drains first and attaches second, so the change message queued during construction
        // reaches nobody; attaching first would make every change count one too high.
        explicit Observed (std::unique_ptr<PluginParameter> p) : parameter (std::move (p))
        {
            // The construction's own change message must not count.
            orvane::test::deliverPendingMessages();
            parameter->addListener (&host);
            parameter->addChangeListener (&changes);
            parameter->onValueChanged = [this] { ++hooks; };
        }

        // Detaches in reverse order of attachment, before the recorder and counter members are
        // destroyed, so the parameter never keeps pointers to dead listeners.
        ~Observed()
        {
            parameter->removeChangeListener (&changes);
            parameter->removeListener (&host);
        }

        // Delivers every queued message and returns the running total, which is never reset here:
        // a second call reports the earlier messages plus any new ones.
        int deliveredChangeMessages()
        {
            EXPECT_TRUE (orvane::test::deliverPendingMessages());
            return changes.messages;
        }

        std::unique_ptr<PluginParameter> parameter;
        orvane::test::HostRecorder host;
        orvane::test::ChangeCounter changes;
        // Incremented by the onValueChanged hook set in the constructor; a test that replaces the
        // hook stops this count.
        int hooks = 0;
    };

    // Every test parameter shares its identifier, name and label; only the grid and the default
    // vary.
    std::unique_ptr<PluginParameter> makeParameter (std::uint16_t steps, float lo, float hi, float defaultValue)
    {
        return std::make_unique<PluginParameter> ("Test", "Test parameter", "dB", steps, lo, hi, defaultValue);
    }

    // 2001 steps over 40 dB give 40 / 2000 = 0.02 dB per step, so the 0 dB default sits at (0 +
    // 30) / 0.02 = 1500, normalised 1500 / 2000 = 0.75.
    std::unique_ptr<PluginParameter> makeGain()   { return makeParameter (2001, -30.0f, 10.0f, 0.0f); }
    // Two steps over 0..1, which the parameter reports as discrete and boolean.
    std::unique_ptr<PluginParameter> makeSwitch() { return makeParameter (2, 0.0f, 1.0f, 0.0f); }
}

//==================================================================================================
// Construction and the grid

TEST (PluginParameterGrid, DefaultIsTheNearestStepAndRealValuesLandOnTheGrid)
{
    auto p = makeGain();

    EXPECT_EQ (p->defaultStep, 1500);
    EXPECT_EQ (p->getStep(), 1500);
    EXPECT_EQ (p->getRealValue(), 0.0f);
    EXPECT_EQ (p->getDefaultRealValue(), 0.0f);
    EXPECT_FLOAT_EQ (p->getDefaultValue(), 0.75f);
    EXPECT_EQ (p->label, "dB");
    EXPECT_EQ (p->getLabel(), "dB");
    EXPECT_EQ (p->paramID, "Test");
    EXPECT_EQ (p->getParameterID(), "Test");
    EXPECT_EQ (p->getNumSteps(), 2001);
    EXPECT_FALSE (p->isDiscrete());
    EXPECT_FALSE (p->isBoolean());
    EXPECT_FALSE (p->logMapping);
    EXPECT_DOUBLE_EQ (p->getStepSize(), 0.02);
    EXPECT_EQ (p->getMinValue(), -30.0f);
    EXPECT_EQ (p->getMaxValue(), 10.0f);
    // realForStep clamps its index, so 5000 gives the maximum and −3 the minimum.
    EXPECT_EQ (p->realForStep (0), -30.0f);
    EXPECT_EQ (p->realForStep (2000), 10.0f);
    EXPECT_EQ (p->realForStep (5000), 10.0f);
    EXPECT_EQ (p->realForStep (-3), -30.0f);

    // Real values outside the range clamp to the end steps, and the move still counts as a change,
    // so setValueReal returns true.
    EXPECT_TRUE (p->setValueReal (-40.0f));
    EXPECT_EQ (p->getStep(), 0);
    EXPECT_TRUE (p->setValueReal (11.0f));
    EXPECT_EQ (p->getStep(), 2000);
}

TEST (PluginParameterGrid, HalfwayBetweenStepsTakesTheUpperStep)
{
    // One unit per step, so 2.5 lies exactly halfway between steps 2 and 3.
    auto p = makeParameter (11, 0.0f, 10.0f, 0.0f);

    // Halfway rounds up: 2.5 picks step 3, and the next float below 2.5 picks step 2. The
    // normalised 0.25 maps to 0.25 × 10 = 2.5 and follows the same rule.
    EXPECT_EQ (p->stepForReal (2.5f), 3);
    EXPECT_EQ (p->stepForReal (std::nextafter (2.5f, 0.0f)), 2);
    EXPECT_EQ (p->stepForNormalised (0.25f), 3);
    EXPECT_EQ (p->stepForNormalised (std::nextafter (0.25f, 0.0f)), 2);
}

TEST (PluginParameterGrid, EveryStepSurvivesEveryConversionRoundTrip)
{
    struct Range { std::uint16_t steps; float lo, hi; };
    // Ranges mix dB, percent and frequency grids with 65535 steps, the most a uint16 holds, where
    // float spacing is tightest.
    const Range ranges[] = { { 2001, -30.0f, 10.0f }, { 121, -60.0f, 0.0f }, { 1001, 0.0f, 1.0f },
                             { 991, 100.0f, 10000.0f }, { 481, -24.0f, 24.0f }, { 3, 0.0f, 2.0f },
                             { 65535, -1.0f, 1.0f } };

    for (const auto& r : ranges)
    {
        auto p = makeParameter (r.steps, r.lo, r.hi, r.lo);

        // Each step must survive both the real and the normalised round trip, and its normalised
        // value must stay inside 0..1 even at the ends.
        for (int s = 0; s < r.steps; ++s)
        {
            const auto v = p->normalisedForStep (s);
            ASSERT_EQ (p->stepForReal (p->realForStep (s)), s) << r.steps << " steps, step " << s;
            ASSERT_EQ (p->stepForNormalised (v), s) << r.steps << " steps, step " << s;
            ASSERT_GE (v, 0.0f);
            ASSERT_LE (v, 1.0f);
        }
    }
}

TEST (PluginParameterGrid, DecimalsFollowTheFractionOfOneStep)
{
    struct Case { std::uint16_t steps; float lo, hi; int decimals; };
    // Step size is (hi − lo) / (steps − 1); the cases show decimals growing with the digits of its
    // fractional part, up to a limit of 4, as 1/3 shows.
    const Case cases[] = {
        { 100, 0.0f, 99.0f, 0 },    // whole steps
        { 121, -60.0f, 0.0f, 1 },   // 0.5
        { 5, 0.0f, 1.0f, 2 },       // 0.25
        { 481, -24.0f, 24.0f, 1 },  // 0.1
        { 101, 0.0f, 1.0f, 2 },     // 0.01
        { 1001, 0.0f, 1.0f, 3 },    // 0.001
        { 4, 0.0f, 1.0f, 4 },       // 1/3: long text, at most 4
        { 2001, -30.0f, 10.0f, 2 }, // 0.02
        { 5, 0.0f, 10.0f, 1 },      // 2.5: only the fraction counts
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeParameter (c.steps, c.lo, c.hi, c.lo)->decimals, c.decimals)
            << c.steps << " steps over " << c.lo << ".." << c.hi;
}

TEST (PluginParameterGrid, BooleanParameterComparesWithOneHalf)
{
    auto p = makeSwitch();

    EXPECT_TRUE (p->isDiscrete());
    EXPECT_TRUE (p->isBoolean());

    struct Case { float normalised; int step; };
    // Values from 0.5 upward give step 1 and values below give step 0; out-of-range values clamp,
    // and NaN gives 0. getValue then reports the step itself, 0 or 1.
    const Case cases[] = { { 0.5f, 1 }, { 0.49f, 0 }, { 1.0f, 1 }, { 0.0f, 0 }, { 7.0f, 1 },
                           { -3.0f, 0 }, { infinity, 1 }, { -infinity, 0 }, { notANumber, 0 } };

    for (const auto& c : cases)
    {
        p->setValue (c.normalised);
        EXPECT_EQ (p->getStep(), c.step) << c.normalised;
        EXPECT_EQ (p->getValue(), (float) c.step) << c.normalised;
    }
}

TEST (PluginParameterGrid, LogarithmicMappingPlacesTheMiddleStepAtItsLogarithmicPosition)
{
    // Step size is 19980 / 1000 = 19.98, so step 500 is 20 + 500 × 19.98 = 10010 and sits at 0.5
    // on the linear mapping.
    auto p = makeParameter (1001, 20.0f, 20000.0f, 20.0f);

    EXPECT_FLOAT_EQ (p->normalisedForStep (500), 0.5f);

    // logMapping is a public field; flipping it after construction changes the next conversion.
    p->logMapping = true;
    // On the log scale, step 500 lies at ln(10010 / 20) / ln(1000) ≈ 0.8998, hence the looser
    // second check near 0.9.
    const auto expected = std::log (10010.0 / 20.0) / std::log (20000.0 / 20.0);
    EXPECT_NEAR (p->normalisedForStep (500), expected, 1e-5);
    EXPECT_NEAR (p->normalisedForStep (500), 0.9, 1e-3);
    EXPECT_EQ (p->normalisedForStep (0), 0.0f);
    EXPECT_EQ (p->normalisedForStep (1000), 1.0f);

    // In log mode too, both the pure conversion and the setValue path must return every step.
    for (int s = 0; s < 1001; ++s)
    {
        ASSERT_EQ (p->stepForNormalised (p->normalisedForStep (s)), s) << s;

        p->setValue (p->normalisedForStep (s));
        ASSERT_EQ (p->getStep(), s) << s;
    }

    // logMap's two directions invert each other; inputs outside 0..1 clamp to the ends, and NaN
    // maps to 0.
    EXPECT_NEAR (p->logMap (p->logMap (0.3f, PluginParameter::MapDirection::towardsLinear),
                            PluginParameter::MapDirection::towardsLogarithmic), 0.3f, 1e-5);
    EXPECT_EQ (p->logMap (-1.0f, PluginParameter::MapDirection::towardsLogarithmic), 0.0f);
    EXPECT_NEAR (p->logMap (2.0f, PluginParameter::MapDirection::towardsLinear), 1.0f, 1e-6);
    EXPECT_EQ (p->logMap (notANumber, PluginParameter::MapDirection::towardsLinear), 0.0f);
}

//==================================================================================================
// Text

TEST (PluginParameterText, ValueToTextUsesTheDecimalsAndKeepsFiveCharacters)
{
    struct Case { std::uint16_t steps; float lo, hi; float value; const char* text; };
    // valueToText clamps before formatting, so 5.0 above a 0 maximum shows "0.0" and NaN shows the
    // minimum; the digits kept come from the grid's decimals.
    const Case cases[] = {
        { 1000, 1.0f, 1000.0f, 1000.0f, "1000" },     // 0 decimals
        { 101, -120.0f, -20.0f, -90.0f, "-90" },
        { 121, -60.0f, 0.0f, -12.5f, "-12.5" },       // 1 decimal
        { 2001, 12300.0f, 12500.0f, 12345.6f, "12345" }, // 1 decimal, cut at 5
        { 10001, 0.0f, 100.0f, 100.0f, "100.0" },     // 2 decimals: the first five of 100.00
        { 1001, 0.0f, 1.0f, 0.01f, "0.010" },         // 3 decimals
        { 121, -60.0f, 0.0f, 5.0f, "0.0" },           // clamped to the range
        { 121, -60.0f, 0.0f, notANumber, "-60.0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeParameter (c.steps, c.lo, c.hi, c.lo)->valueToText (c.value), juce::String (c.text))
            << c.value;
}

TEST (PluginParameterText, GetTextShowsTheStepOfANormalisedValueCutToTheMaximumLength)
{
    // Gain grid with 2 decimals; the current step 1500 is 0 dB.
    auto p = makeGain();

    // The second argument is a further length limit: 0 leaves only the five-character cut, 3 cuts
    // "-30.0" to "-30", and 100 cannot lengthen the text past five. A normalised 2.0 clamps to the
    // maximum.
    EXPECT_EQ (p->getText (0.0f, 0), "-30.0");
    EXPECT_EQ (p->getText (0.75f, 0), "0.00");
    EXPECT_EQ (p->getText (0.0f, 3), "-30");
    EXPECT_EQ (p->getText (2.0f, 100), "10.00");
    EXPECT_EQ (p->getCurrentValueAsText(), "0.00");
}

TEST (PluginParameterText, RealForTextReadsTheLeadingNumberInRealUnits)
{
    // Leading spaces are skipped and trailing units ignored; text with no leading number,
    // including empty text, reads as 0.
    EXPECT_EQ (PluginParameter::realForText ("-6.5"), -6.5f);
    EXPECT_EQ (PluginParameter::realForText ("12dB"), 12.0f);
    EXPECT_EQ (PluginParameter::realForText ("  3.25 %"), 3.25f);
    EXPECT_EQ (PluginParameter::realForText ("dB"), 0.0f);
    EXPECT_EQ (PluginParameter::realForText (""), 0.0f);
}

// The framework's wrappers take getValueForText as a normalised value: a value typed in the host
// must land on the step that was typed.
TEST (PluginParameterText, GetValueForTextIsTheNormalisedValueOfTheTypedStep)
{
    auto p = makeGain();

    // −6.5 dB lies (−6.5 + 30) / 0.02 = 1175 steps up, so the typed text returns that step's
    // normalised value; typed values beyond the range clamp to 0 or 1.
    EXPECT_FLOAT_EQ (p->getValueForText ("-6.5"), p->normalisedForStep (1175));
    EXPECT_EQ (p->stepForNormalised (p->getValueForText ("-6.5")), 1175);
    EXPECT_EQ (p->getValueForText ("-31"), 0.0f);
    EXPECT_EQ (p->getValueForText ("99"), 1.0f);

    // Words, non-finite names and a value too large for float must still give a result inside
    // 0..1.
    for (const auto* text : { "notANumber", "infinity", "-infinity", "1e40", "garbage" })
    {
        const auto v = p->getValueForText (text);
        EXPECT_GE (v, 0.0f) << text;
        EXPECT_LE (v, 1.0f) << text;
    }

    // What the host shows for each step reads back as that step.
    for (const auto& candidate : { makeParameter (481, -24.0f, 24.0f, 0.0f), makeParameter (121, -60.0f, 0.0f, 0.0f),
                                   makeParameter (1001, 0.0f, 1.0f, 0.0f), makeSwitch(),
                                   makeParameter (991, 100.0f, 10000.0f, 100.0f) })
        for (int s = 0; s < candidate->numSteps; ++s)
            ASSERT_EQ (candidate->stepForNormalised (
                           candidate->getValueForText (candidate->getText (candidate->normalisedForStep (s), 0))), s)
                << candidate->numSteps << " steps, step " << s;
}

//==================================================================================================
// Setters

namespace
{
    // One row of the setter table, run against a fresh Observed gain parameter at step 1500.
    struct SetterCase
    {
        const char* what;
        std::function<bool (PluginParameter&)> apply; // the setter's result (setValue: whether the step moved)
        // Expected return value; a change also means exactly one hook run and one delivered change
        // message, and no change means none.
        bool changes;
        int step;       // expected step afterwards
        bool hostTold;  // expected host notification when it changes
    };

    // setValue itself returns nothing, so the helper reports a change by comparing the step before
    // and after.
    bool setNormalised (PluginParameter& p, float v)
    {
        const auto before = p.getStep();
        p.setValue (v);
        return p.getStep() != before;
    }
}

// Every setter, fed values of every kind, from the step 1500 of -30..10 in 2001 steps.
TEST (PluginParameterSetters, EverySetterKeepsItsStepInRangeAndTellsWhomItShould)
{
    // Traced from step 1500: setValue(0.5) gives 0.5 × 2000 = 1000; setValueReal(0.005) is a
    // quarter step above 0 dB and rounds back to 1500; setValueRealNotifyingHost(9.995) is 1999.75
    // steps and rounds to 2000. setStep refuses out-of-range indices and leaves the step alone,
    // while NaN sends every real or normalised setter to step 0.
    const std::vector<SetterCase> cases = {
        { "setValue new", [] (auto& p) { return setNormalised (p, 0.5f); }, true, 1000, false },
        { "setValue same", [] (auto& p) { return setNormalised (p, 0.75f); }, false, 1500, false },
        { "setValue above", [] (auto& p) { return setNormalised (p, 3.0f); }, true, 2000, false },
        { "setValue below", [] (auto& p) { return setNormalised (p, -3.0f); }, true, 0, false },
        { "setValue +infinity", [] (auto& p) { return setNormalised (p, infinity); }, true, 2000, false },
        { "setValue -infinity", [] (auto& p) { return setNormalised (p, -infinity); }, true, 0, false },
        { "setValue NaN", [] (auto& p) { return setNormalised (p, notANumber); }, true, 0, false },
        { "setStep new", [] (auto& p) { return p.setStep (7); }, true, 7, true },
        { "setStep same", [] (auto& p) { return p.setStep (1500); }, false, 1500, true },
        { "setStep numSteps", [] (auto& p) { return p.setStep (2001); }, false, 1500, true },
        { "setStep 65536", [] (auto& p) { return p.setStep (65536); }, false, 1500, true },
        { "setStep -1", [] (auto& p) { return p.setStep (-1); }, false, 1500, true },
        { "setValueReal new", [] (auto& p) { return p.setValueReal (-6.5f); }, true, 1175, false },
        { "setValueReal same", [] (auto& p) { return p.setValueReal (0.005f); }, false, 1500, false },
        { "setValueReal above", [] (auto& p) { return p.setValueReal (1e30f); }, true, 2000, false },
        { "setValueReal NaN", [] (auto& p) { return p.setValueReal (notANumber); }, true, 0, false },
        { "setValueReal -infinity", [] (auto& p) { return p.setValueReal (-infinity); }, true, 0, false },
        { "notifying new", [] (auto& p) { return p.setValueRealNotifyingHost (9.995f); }, true, 2000, true },
        { "notifying same", [] (auto& p) { return p.setValueRealNotifyingHost (0.0f); }, false, 1500, true },
        { "notifying NaN", [] (auto& p) { return p.setValueRealNotifyingHost (notANumber); }, true, 0, true },
        { "notifying +infinity", [] (auto& p) { return p.setValueRealNotifyingHost (infinity); }, true, 2000, true },
        { "reset at default", [] (auto& p) { return p.resetToDefaultNotifyingHost(); }, false, 1500, true },
        { "stepUp", [] (auto& p) { return p.stepUp(); }, true, 1501, true },
        { "stepDown", [] (auto& p) { return p.stepDown(); }, true, 1499, true },
    };

    // A new parameter and new observers for each case, so no count carries over between rows.
    for (const auto& c : cases)
    {
        Observed o (makeGain());
        auto& p = *o.parameter;

        EXPECT_EQ (c.apply (p), c.changes) << c.what;
        EXPECT_EQ (p.getStep(), c.step) << c.what;
        EXPECT_LT (p.getStep(), p.numSteps) << c.what;
        // Hook and change message follow an actual change only. The host hears only from setters
        // that notify it, and only when the step moved.
        EXPECT_EQ (o.hooks, c.changes ? 1 : 0) << c.what;
        EXPECT_EQ (o.deliveredChangeMessages(), c.changes ? 1 : 0) << c.what;

        // A notified host receives exactly one value, the new step's normalised value.
        const auto expectedHost = c.changes && c.hostTold ? std::vector<float> { p.normalisedForStep (c.step) }
                                                          : std::vector<float> {};
        EXPECT_EQ (o.host.values, expectedHost) << c.what;
    }
}

TEST (PluginParameterSetters, ResetReturnsToTheDefaultTellingTheHost)
{
    Observed o (makeGain());
    auto& p = *o.parameter;
    // A quiet move to step 0: first hook run, and nothing sent to the host.
    p.setValueReal (-30.0f);
    ASSERT_TRUE (o.host.values.empty());

    // Reset moves from step 0 back to 1500 and tells the host 0.75, which makes the second hook
    // run.
    EXPECT_TRUE (p.resetToDefaultNotifyingHost());
    EXPECT_EQ (p.getStep(), 1500);
    EXPECT_EQ (o.host.values, std::vector<float> { 0.75f });
    EXPECT_EQ (o.hooks, 2);
}

TEST (PluginParameterSetters, StepUpAndDownStopAtTheEnds)
{
    // Three steps over 0..2, so the normalised values are 0, 0.5 and 1.
    Observed o (makeParameter (3, 0.0f, 2.0f, 0.0f));
    auto& p = *o.parameter;

    // At either end the step call returns false and tells nobody, so only the three real moves
    // reach the hook and the host.
    EXPECT_FALSE (p.stepDown());
    EXPECT_TRUE (p.stepUp());
    EXPECT_TRUE (p.stepUp());
    EXPECT_FALSE (p.stepUp());
    EXPECT_EQ (p.getStep(), 2);
    EXPECT_TRUE (p.stepDown());
    EXPECT_EQ (p.getStep(), 1);
    EXPECT_EQ (o.hooks, 3);
    EXPECT_EQ (o.host.values, (std::vector<float> { 0.5f, 1.0f, 0.5f }));
}

TEST (PluginParameterSetters, ChangesBeforeDeliveryCoalesceIntoOneChangeMessage)
{
    Observed o (makeGain());
    auto& p = *o.parameter;

    EXPECT_TRUE (p.setValueReal (1.0f));
    EXPECT_FALSE (p.setValueReal (1.0f)); // the same value twice: one message, one hook
    EXPECT_EQ (o.hooks, 1);
    // One message, although the value was set twice and changed once.
    EXPECT_EQ (o.deliveredChangeMessages(), 1);

    // Two changes before delivery share one change message but run the hook each time; the running
    // total rises from 1 to 2.
    EXPECT_TRUE (p.setStep (3));
    EXPECT_TRUE (p.setStep (4));
    EXPECT_EQ (o.hooks, 3);
    EXPECT_EQ (o.deliveredChangeMessages(), 2);
}

// The hook runs after the store, the host notification and the change message were sent.
TEST (PluginParameterSetters, HookSeesTheNewStepAfterTheHostWasTold)
{
    Observed o (makeGain());
    auto& p = *o.parameter;
    std::vector<std::string> order;

    // Replaces the counting hook. The string it records shows the new step already stored and the
    // host already called when the hook runs.
    p.onValueChanged = [&] { order.push_back ("hook at " + std::to_string (p.getStep()) + ", host told "
                                              + std::to_string (o.host.values.size())); };
    p.setStep (10);

    EXPECT_EQ (order, std::vector<std::string> { "hook at 10, host told 1" });
}

// A rule that corrects its own parameter runs again and must stop once its condition is false.
TEST (PluginParameterSetters, HookThatSetsItsOwnParameterRunsAgain)
{
    // 101 steps over 0..100: one unit per step, so 95 is normalised 0.95.
    Observed o (makeParameter (101, 0.0f, 100.0f, 50.0f));
    auto& p = *o.parameter;
    int runs = 0;

    // The hook's own setValueReal runs the hook again. That second run sees 80, which is not above
    // 80, and stops; a condition that stayed true would keep re-entering.
    p.onValueChanged = [&] {
        ++runs;
        if (p.getRealValue() > 80.0f)
            p.setValueReal (80.0f);
    };

    // Only the notifying call reaches the host, so its record keeps 0.95 while the step ends at
    // 80; both changes share one change message.
    EXPECT_TRUE (p.setValueRealNotifyingHost (95.0f));
    EXPECT_EQ (p.getStep(), 80);
    EXPECT_EQ (runs, 2);
    EXPECT_EQ (o.host.values, std::vector<float> { 0.95f });
    EXPECT_EQ (o.deliveredChangeMessages(), 1);
}
