/*
 * Tests how a parameter list is saved as an XML element inside a binary block and read back, and
 * what reading does to steps, the host, the value hooks and change messages. StateFixture holds
 * four PluginParameters and one framework float parameter in the list order a processor would use,
 * and attaches observers to each PluginParameter. Its load method feeds bytes through
 * ParameterStateXml::parse and then PluginParameter::readState, as a processor's
 * setStateInformation would. Blocks come either from the framework's copyXmlToBinary or from
 * blockAround, which writes the header by hand so that tests can set any length. The case list
 * from blockCases is shared by the fixture test and by a test that compares the parser with the
 * framework's own getXmlFromBinary.
 */
#include "ParameterStateXml.h"
#include "PluginParameter.h"

#include "MessageLoop.h"
#include "ParameterObservers.h"
#include "StateCuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
    using Bytes = std::vector<char>;

    // The element name that writeState writes and readState requires. The header is the
    // declaration the framework puts before the element; stateText joins it to an element with one
    // space, the same layout as the byte-exact block in the first test.
    const juce::String tag = "Orvane";
    const juce::String header = R"(<?xml version="1.0" encoding="UTF-8"?>)";

    // A parameter list as a processor holds it, with observers on every PluginParameter and one
    // framework parameter of another class, which the state skips.
    class StateFixture : public ::testing::Test
    {
    protected:
        // With default step 240 standing for 0 dB, InputGain's 481 steps give 480 intervals over
        // 48 dB, so 0.1 dB a step; the other three parameters use the same mapping from value to
        // step.
        StateFixture()
        {
            add ("InputGain", 481, -24.0f, 24.0f, 0.0f);     // default step 240
            add ("ClipAbove", 100, 1.0f, 100.0f, 100.0f);    // default step 99
            add ("NotClipBelow", 100, 0.0f, 99.0f, 50.0f);   // default step 50
            add ("VantrelMode", 2, 0.0f, 1.0f, 1.0f);        // default step 1
            // The foreign parameter goes in at index 2, between ClipAbove and NotClipBelow, so the
            // reader and the writer must skip a parameter in the middle of the list and not only
            // at its end. It is absent from parameters, so steps() and setSteps index only the
            // four PluginParameters.
            foreign = std::make_unique<juce::AudioParameterFloat> ("Foreign", "Foreign", 0.0f, 1.0f, 0.5f);
            list.insert (2, foreign.get());
            // Delivers any messages posted while the parameters were built before the counters are
            // attached, so they never count toward a test.
            orvane::test::deliverPendingMessages();

            for (auto* p : parameters)
            {
                // The same three observers go on each parameter: host records every value sent to
                // the host, changes counts delivered change messages, and hooks counts
                // onValueChanged calls.
                p->addListener (&host);
                p->addChangeListener (&changes);
                p->onValueChanged = [this] { ++hooks; };
            }
        }

        // Members are destroyed in reverse order of declaration, so host and changes go before
        // parameters; the listeners must come off here, before the parameters outlive their
        // observers.
        ~StateFixture() override
        {
            for (auto* p : parameters)
            {
                p->removeChangeListener (&changes);
                p->removeListener (&host);
            }
        }

        // parameters owns each new parameter, and list keeps a raw pointer in the order added. The
        // id doubles as the name, and the unit text is empty.
        void add (const char* id, std::uint16_t steps, float lo, float hi, float defaultValue)
        {
            auto* p = parameters.add (new PluginParameter (id, id, "", steps, lo, hi, defaultValue));
            list.add (p);
        }

        // One step for each PluginParameter, in list order, skipping the foreign parameter.
        std::vector<int> steps() const
        {
            std::vector<int> s;
            for (auto* p : parameters)
                s.push_back (p->getStep());
            return s;
        }

        // Sets only the first s.size() parameters; a shorter vector leaves the rest as they are.
        // Tests call resetObservers after it, so whatever these changes report is cleared before
        // the load under test.
        void setSteps (const std::vector<int>& s)
        {
            for (size_t i = 0; i < s.size(); ++i)
                parameters[(int) i]->setStep (s[i]);
        }

        // Delivers pending messages first, so change messages posted by earlier setStep calls
        // arrive now and are cleared, instead of arriving later and being counted against the
        // load.
        void resetObservers()
        {
            orvane::test::deliverPendingMessages();
            host.values.clear();
            changes.messages = hooks = 0;
        }

        // What the processor's setStateInformation does with the host's bytes.
        bool load (const Bytes& block, PluginParameter::HookTiming timing = PluginParameter::HookTiming::asEachIsApplied)
        {
            // An exactly sized heap copy, so a sanitizer sees any read past the block.
            const auto copy = std::make_unique<char[]> (block.size());
            // An empty block is passed as a null pointer with size 0, which tests the parser's
            // null path instead of a zero-length allocation.
            if (! block.empty())
                std::memcpy (copy.get(), block.data(), block.size());
            // parse yields no element for a block it rejects; readState then gets null and returns
            // false, as the test of other element names checks directly.
            const auto element = ParameterStateXml::parse (block.empty() ? nullptr : copy.get(), (int) block.size());
            return PluginParameter::readState (list, tag, element.get(), timing);
        }

        // Nothing moved: no step, no host notification, no hook, no change message.
        void expectUnchanged (const std::vector<int>& before, const std::string& what)
        {
            // The foreign parameter must keep its 0.5 default, which shows that the reader never
            // touched it.
            EXPECT_EQ (steps(), before) << what;
            EXPECT_EQ (foreign->get(), 0.5f) << what;
            EXPECT_TRUE (host.values.empty()) << what;
            EXPECT_EQ (hooks, 0) << what;
            // Runs the loop so that a change message posted during the load would have been
            // delivered and counted below.
            EXPECT_TRUE (orvane::test::deliverPendingMessages());
            EXPECT_EQ (changes.messages, 0) << what;
        }

        // Owns the four PluginParameters; list only points at them.
        juce::OwnedArray<PluginParameter> parameters;
        // Owned here because list does not own the parameters it holds.
        std::unique_ptr<juce::AudioParameterFloat> foreign;
        // The list the writer and reader walk, in processor order, with the foreign parameter at
        // index 2.
        juce::Array<juce::AudioProcessorParameter*> list;
        orvane::test::HostRecorder host;
        orvane::test::ChangeCounter changes;
        // Counts onValueChanged calls from every parameter whose hook the test has not replaced.
        int hooks = 0;
    };

    // The bytes a processor would hand the host: an 8-byte header, the text, and a terminating
    // zero, as the byte-exact test checks (8 + 81 + 1 = 90).
    Bytes blockOf (const juce::XmlElement& element)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (element, block);
        const auto* bytes = static_cast<const char*> (block.getData());
        return Bytes (bytes, bytes + block.getSize());
    }

    // A block around any text, with the length field given or computed from the text.
    Bytes blockAround (const std::string& text, std::int64_t lengthField = -1)
    {
        // Each 32-bit field is stored low byte first: byte i holds bits 8i to 8i+7. A text of 81
        // bytes gives the length bytes 81, 0, 0, 0.
        const auto magic = ParameterStateXml::magicNumber;
        // A negative lengthField means the true text length; any other value is written as given,
        // so tests can claim lengths up to 0xffffffff that do not match the text.
        const auto length = (juce::uint32) (lengthField < 0 ? (std::int64_t) text.size() : lengthField);
        Bytes b (8);
        for (int i = 0; i < 4; ++i)
        {
            b[(size_t) i] = (char) ((magic >> (8 * i)) & 0xff);
            b[(size_t) (4 + i)] = (char) ((length >> (8 * i)) & 0xff);
        }
        b.insert (b.end(), text.begin(), text.end());
        // The trailing zero is not counted in the length field, matching the framework's blocks,
        // where 81 bytes of text make a 90-byte block.
        b.push_back (0);
        return b;
    }

    // Puts the standard header and one space before an element, the form that writeState output
    // takes once it is wrapped.
    std::string stateText (const std::string& element)
    {
        return header.toStdString() + " " + element;
    }
}

//==================================================================================================
// Writing

TEST (ParameterStateLayout, TwoParameterBlockIsByteExact)
{
    // The step is written as an integer step number and not as a value in dB: step 1200 out of
    // 2001 steps appears as "1200".
    PluginParameter inputGain ("InputGain", "InputGain", "dB", 2001, -100.0f, 100.0f, 0.0f);
    PluginParameter mode ("VantrelMode", "VantrelMode", "", 2, 0.0f, 1.0f, 1.0f);
    // Any parameter left at its default is still written, as VantrelMode="1" shows.
    ASSERT_TRUE (inputGain.setStep (1200));
    const juce::Array<juce::AudioProcessorParameter*> list { &inputGain, &mode };

    const auto block = blockOf (*PluginParameter::writeState (list, tag));

    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?> <Orvane InputGain="1200" VantrelMode="1"/>)";
    ASSERT_EQ (text.size(), 81u);
    ASSERT_EQ (block.size(), 90u);
    // Magic bytes, then the length 81 low byte first.
    EXPECT_EQ (Bytes (block.begin(), block.begin() + 8), (Bytes { 0x56, 0x43, 0x32, 0x21, 81, 0, 0, 0 }));
    EXPECT_EQ (std::string (block.begin() + 8, block.end() - 1), text);
    EXPECT_EQ (block.back(), 0);
}

// The output follows list order, and the foreign parameter at index 2 writes no attribute. Only
// InputGain moves from its default here; the other three keep default steps 99, 50 and 1.
TEST_F (StateFixture, WriterSkipsOtherParameterClassesAndKeepsListOrder)
{
    // Moves InputGain from its default step of 240 to 0.
    parameters[0]->setStep (0);

    const auto element = PluginParameter::writeState (list, tag);

    EXPECT_EQ (element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<Orvane InputGain="0" ClipAbove="99" NotClipBelow="50" VantrelMode="1"/>)");
}

//==================================================================================================
// Reading

TEST_F (StateFixture, RoundTripRestoresEveryStepAndTellsTheHostOfEachChange)
{
    // A fixed seed keeps all 200 trials the same on every run.
    std::mt19937 rng (4);

    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<int> saved, receiving;
        for (auto* p : parameters)
        {
            // Both the saved step and the receiving step are drawn from the full range 0 to
            // numSteps - 1, so each parameter's first and last steps can come up.
            saved.push_back (std::uniform_int_distribution<int> (0, p->numSteps - 1) (rng));
            receiving.push_back (std::uniform_int_distribution<int> (0, p->numSteps - 1) (rng));
        }

        setSteps (saved);
        const auto block = blockOf (*PluginParameter::writeState (list, tag));
        // The receiving steps are set before resetObservers, so only the load's own notifications
        // are counted.
        setSteps (receiving);
        resetObservers();

        ASSERT_TRUE (load (block));

        // Only parameters whose saved step differs from the receiving step are reported, each with
        // the normalised value of its saved step, in list order. For example, if only ClipAbove
        // differs, the host gets one value.
        std::vector<float> toldToHost;
        for (size_t i = 0; i < saved.size(); ++i)
            if (saved[i] != receiving[i])
                toldToHost.push_back (parameters[(int) i]->normalisedForStep (saved[i]));

        ASSERT_EQ (steps(), saved) << "trial " << trial;
        ASSERT_EQ (host.values, toldToHost) << "trial " << trial;
        // One hook call for each changed parameter, the same count as the host's.
        ASSERT_EQ (hooks, (int) toldToHost.size()) << "trial " << trial;
    }
}

// Only the element name ignores case; attribute names are matched exactly, as the next tests show.
TEST_F (StateFixture, ElementNameIsComparedWithoutCase)
{
    for (const auto* name : { "orvane", "ORVANE", "oRvAnE" })
    {
        // Setting each step to 0 first makes sure every load has something to change, whatever the
        // previous name left behind.
        setSteps ({ 0, 0, 0, 0 });
        EXPECT_TRUE (load (blockAround (stateText (std::string ("<") + name
                                                   + R"( InputGain="1" ClipAbove="2" NotClipBelow="3" VantrelMode="1"/>)")))) << name;
        EXPECT_EQ (steps(), (std::vector<int> { 1, 2, 3, 1 })) << name;
    }
}

// Starting from 7, 8, 9, 0, a rejected load shows at once if it moved any step.
TEST_F (StateFixture, AnotherElementNameOrNoElementChangesNothing)
{
    setSteps ({ 7, 8, 9, 0 });
    const auto before = steps();
    resetObservers();

    // A name that merely starts with the tag, like "Orvane2", is rejected.
    EXPECT_FALSE (load (blockAround (stateText (R"(<Orvane2 InputGain="1" ClipAbove="2" NotClipBelow="3"/>)"))));
    EXPECT_FALSE (load (blockAround (stateText (R"(<Other InputGain="1"/>)"))));
    // A null element returns false without touching any parameter.
    EXPECT_FALSE (PluginParameter::readState (list, tag, nullptr));
    expectUnchanged (before, "other names");
}

// Only a matching element name with at least some content is needed; any attribute that is absent
// resets its parameter to its default step.
TEST_F (StateFixture, MissingAttributesReturnToTheirDefaultsAndUnknownOnesAreIgnored)
{
    setSteps ({ 7, 8, 9, 0 });
    resetObservers();

    EXPECT_TRUE (load (blockAround (stateText (R"(<Orvane ClipAbove="20" Removed="5" inputgain="3"/>)"))));

    // InputGain ("inputgain" differs in case), NotClipBelow and VantrelMode return to their defaults.
    EXPECT_EQ (steps(), (std::vector<int> { 240, 20, 50, 1 }));
    // All four steps differ from 7, 8, 9, 0 (ClipAbove goes from 8 to 20), so the host hears four
    // changes and four hooks run.
    EXPECT_EQ ((int) host.values.size(), 4);
    EXPECT_EQ (hooks, 4);
    EXPECT_EQ (foreign->get(), 0.5f);
}

// Values are read like atoi: leading white space and one optional sign, then digits up to the
// first non-digit; no digits at all read as 0. Any result outside 0 to 480 keeps the old step. The
// cases "65536" and "65537" would turn into 0 and 1 if cut to 16 bits, and "4294967297" into 1 if
// cut to 32 bits; all of them are ignored instead.
TEST_F (StateFixture, AttributeValuesAreReadLikeAtoiAndIgnoredOutsideTheSteps)
{
    struct Case { const char* value; int step; }; // -1: ignored, InputGain keeps step 100
    const Case cases[] = {
        { "7", 7 }, { " 7", 7 }, { "7a", 7 }, { "+7", 7 }, { "\t\n 7", 7 }, { "007", 7 }, { "480", 480 },
        { "abc", 0 }, { "", 0 }, { "-0", 0 }, { "- 7", 0 }, { "0x10", 0 },
        { "481", -1 }, { "-1", -1 }, { " -7", -1 }, { "65537", -1 }, { "65536", -1 }, { "-65535", -1 },
        { "2147483647", -1 }, { "2147483648", -1 }, { "4294967297", -1 }, { "99999999999999999999", -1 },
        { "-2147483649", -1 },
    };

    for (const auto& c : cases)
    {
        setSteps ({ 100, 8, 9, 0 });
        resetObservers();
        // Tab and newline go in as character references, so the attribute value itself holds those
        // characters.
        const auto text = juce::String ("<Orvane InputGain=\"") + juce::String (c.value).replace ("\t", "&#9;").replace ("\n", "&#10;")
                          + R"(" ClipAbove="8" NotClipBelow="9" VantrelMode="0"/>)";

        EXPECT_TRUE (load (blockAround (stateText (text.toStdString())))) << c.value;
        EXPECT_EQ (steps(), (std::vector<int> { c.step < 0 ? 100 : c.step, 8, 9, 0 })) << '"' << c.value << '"';
        // The host hears a change only when a valid step differs from the old step of 100.
        EXPECT_EQ ((int) host.values.size(), c.step < 0 || c.step == 100 ? 0 : 1) << '"' << c.value << '"';
    }
}

// The value of the first of two same-named attributes is the one applied.
TEST_F (StateFixture, FirstOfDuplicatedAttributesWins)
{
    EXPECT_TRUE (load (blockAround (stateText (R"(<Orvane InputGain="3" InputGain="4" ClipAbove="8" NotClipBelow="9" VantrelMode="0"/>)"))));
    EXPECT_EQ (parameters[0]->getStep(), 3);
}

// The two ways of running the hooks, seen from a hook that reads the next parameter of the list.
TEST_F (StateFixture, HooksRunAsEachIsAppliedOrOnceAfterTheWholeLoad)
{
    // With asEachIsApplied, ClipAbove's hook runs before NotClipBelow has taken its new step, so
    // it sees the old 9; with afterAllApplied, the hooks run once every step is set, so it sees
    // 30.
    struct Expectation { PluginParameter::HookTiming timing; std::vector<int> seenNotClipBelow; };
    const Expectation expectations[] = { { PluginParameter::HookTiming::asEachIsApplied, { 9 } },
                                         { PluginParameter::HookTiming::afterAllApplied, { 30 } } };

    std::vector<int> seen;
    std::vector<std::string> order;

    for (const auto& e : expectations)
    {
        setSteps ({ 100, 8, 9, 0 });
        resetObservers();
        seen.clear();
        order.clear();
        // The replacement hooks capture by reference the locals seen and order, which outlive
        // every load in this test.
        parameters[1]->onValueChanged = [&] { seen.push_back (parameters[2]->getStep()); order.push_back ("ClipAbove"); };
        parameters[2]->onValueChanged = [&] { order.push_back ("NotClipBelow"); };
        parameters[0]->onValueChanged = [&] { order.push_back ("InputGain"); };

        // VantrelMode stays where it is: no hook for it.
        EXPECT_TRUE (load (blockAround (stateText (R"(<Orvane InputGain="3" ClipAbove="40" NotClipBelow="30" VantrelMode="0"/>)")),
                           e.timing));

        EXPECT_EQ (steps(), (std::vector<int> { 3, 40, 30, 0 }));
        EXPECT_EQ (seen, e.seenNotClipBelow);
        // The hooks run in list order under both timings; only the moment they run changes.
        EXPECT_EQ (order, (std::vector<std::string> { "InputGain", "ClipAbove", "NotClipBelow" }));
        // Three steps change, since VantrelMode's 0 matches the step it already has.
        EXPECT_EQ ((int) host.values.size(), 3);
    }
}

//==================================================================================================
// Blocks from outside

namespace
{
    // Its steps 1, 2, 3, 0 differ from the 7, 8, 9, 1 set before each case, so a block that loads
    // shows in every parameter.
    const std::string validElement = R"(<Orvane InputGain="1" ClipAbove="2" NotClipBelow="3" VantrelMode="0"/>)";

    // depth opening <a> tags followed by as many closing ones; 100000 tests a nesting far past any
    // limit.
    std::string nested (int depth)
    {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        for (int i = 0; i < depth; ++i)
            s += "</a>";
        return s;
    }

    // A named block and whether load should accept it.
    struct BlockCase
    {
        std::string what;
        Bytes block;
        bool loads;
    };

    // A valid block followed by damaged, oversized and unusual forms of it, with the result load
    // should give for each.
    std::vector<BlockCase> blockCases()
    {
        const auto valid = blockAround (stateText (validElement));
        auto wrongMagic = valid;
        // Changes only the last of the four magic bytes.
        wrongMagic[3] = 0x22;
        std::mt19937 rng (7);
        Bytes garbage (300);
        for (auto& b : garbage)
            b = (char) std::uniform_int_distribution<int> (0, 255) (rng);
        // Random text behind a correct magic number and length, so only the parser can reject it.
        auto garbageAfterMagic = blockAround (std::string (garbage.begin(), garbage.end()));
        // manyTags has one more empty child than fewTags, so the two land on either side of the
        // parser's limit on element tags.
        auto manyTags = validElement;
        manyTags.insert (manyTags.size() - 2, "><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/></Orvane");
        auto fewTags = validElement;
        fewTags.insert (fewTags.size() - 2, "><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/><b/></Orvane");
        const auto text = stateText (validElement);
        // Inserts text right after the closing quote of InputGain's value, the first place where a
        // quote is followed by a space.
        const auto afterFirstAttribute = [] (const std::string& insertion) {
            auto element = validElement;
            element.insert (element.find ("\" ") + 1, insertion);
            return blockAround (stateText (element));
        };
        // Turns the empty element into one with a start tag and end tag, with child between them.
        const auto inChild = [] (const std::string& child) {
            return blockAround (stateText (validElement.substr (0, validElement.size() - 2) + ">" + child + "</Orvane>"));
        };

        return {
            { "valid", valid, true },
            { "empty", {}, false },
            { "8 bytes", Bytes (valid.begin(), valid.begin() + 8), false },
            { "9 bytes", Bytes (valid.begin(), valid.begin() + 9), false },
            { "wrong magic", wrongMagic, false },
            { "zero length", blockAround (text, 0), false },
            { "top bit length", blockAround (text, 0x80000051), false },
            { "length -1", blockAround (text, 0xffffffff), false },
            { "length past the end", blockAround (text, 0x7fffffff), true },
            // Cut where the framework's parser returns what it has read without an error.
            { "length two short of the element's end", blockAround (text, (std::int64_t) text.size() - 2), false },
            { "truncated block", Bytes (valid.begin(), valid.begin() + 8 + (std::ptrdiff_t) text.find ("ClipAbove=\"") + 11), false },
            { "truncated after the tag name", Bytes (valid.begin(), valid.begin() + 8 + (std::ptrdiff_t) text.find (" InputGain")), false },
            { "cut inside the end tag", blockAround (stateText (validElement.substr (0, validElement.size() - 2) + "></Orva")), false },
            { "end tag of another element", blockAround (stateText (validElement.substr (0, validElement.size() - 2) + "></Other>")), false },
            { "closed by its end tag", blockAround (stateText (validElement.substr (0, validElement.size() - 2) + "><b x='/>'/> </Orvane >")), true },
            { "text after the element", blockAround (text + " x"), false },
            { "space before the tag name", blockAround (stateText ("< " + validElement.substr (1))), true },
            { "white space after the element", blockAround (text + " \t\r\n"), true },
            { "text is not XML", blockAround ("Orvane InputGain=1"), false },
            { "garbage", garbage, false },
            { "garbage after the magic", garbageAfterMagic, false },
            { "oversized", blockAround (stateText (validElement) + std::string (64 * 1024, ' ')), false },
            { "just within the size", blockAround (text + std::string ((size_t) (64 * 1024) - text.size(), ' ')), true },
            { "deeply nested", blockAround (stateText ("<Orvane>" + nested (100000) + "</Orvane>")), false },
            { "nested 17 deep", blockAround (stateText ("<Orvane>" + nested (16) + "</Orvane>")), false },
            { "17 element tags", blockAround (stateText (manyTags)), false },
            { "16 element tags", blockAround (stateText (fewTags)), true },
            { "document type", blockAround ("<?xml version=\"1.0\"?><!DOCTYPE Orvane [<!ENTITY e \"1\">]> " + validElement), false },
            { "comment", blockAround (stateText ("<!-- x -->" + validElement)), false },
            { "processing instruction before the element", blockAround (header.toStdString() + " <?x y?> " + validElement), false },
            { "processing instruction and text inside the element",
              blockAround (stateText (validElement.substr (0, validElement.size() - 2) + "><?x y?>text</Orvane>")), false },
            { "header not at the start", blockAround (" " + stateText (validElement)), false },
            { "character references", blockAround (stateText (R"(<Orvane InputGain="&#49;" ClipAbove="&#x32;" NotClipBelow="3&amp;&lt;&gt;&quot;&apos;" VantrelMode="0"/>)")), true },
            { "unclosed hexadecimal reference at the end", blockAround (stateText ("<Orvane>&#x0")), false },
            { "hexadecimal reference of nine digits", blockAround (stateText (R"(<Orvane InputGain="&#x000000031;"/>)")), false },
            { "unknown entity", blockAround (stateText (R"(<Orvane InputGain="&one;"/>)")), false },
            { "bare ampersand", blockAround (stateText (R"(<Orvane InputGain="1 & 2"/>)")), false },
            { "zero byte in the text", blockAround (std::string ("<Orv\0ane/>", 10)), false },
            { "zero byte after the element", blockAround (text + std::string ("\0\xed", 2)), true },
            { "UTF-8 text", blockAround (stateText ("<Orvane Note=\"\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e\" " + validElement.substr (8))), true },
            { "cut-off UTF-8 sequence", blockAround (text + "\xed\x9f"), false },
            { "stray continuation byte", blockAround (stateText ("<Orvane Note=\"\x80\" " + validElement.substr (8))), false },
            { "UTF-8 lead byte beyond four bytes", blockAround (stateText ("<Orvane Note=\"\xf8\x80\x80\x80\x80\" " + validElement.substr (8))), false },
            // Overlong forms of markup characters, which the framework's parser decodes as the
            // characters themselves: an unclosed reference that runs past the text's end, and a
            // processing instruction inside the element, on which the parser never returns.
            { "overlong '&' starting an unclosed reference", blockAround (stateText ("<Orvane Note=\"\xc0\xa6#x\" " + validElement.substr (8))), false },
            { "overlong '<' starting a processing instruction", blockAround (stateText (validElement.substr (0, validElement.size() - 2) + ">\xc0\xbc?x y?>text</Orvane>")), false },
            { "three-byte overlong form", blockAround (stateText ("<Orvane Note=\"\xe0\x80\xbc\" " + validElement.substr (8))), false },
            { "four-byte overlong form", blockAround (stateText ("<Orvane Note=\"\xf0\x80\x80\xbc\" " + validElement.substr (8))), false },
            { "surrogate", blockAround (stateText ("<Orvane Note=\"\xed\xa0\x80\" " + validElement.substr (8))), false },
            { "beyond U+10FFFF", blockAround (stateText ("<Orvane Note=\"\xf4\x90\x80\x80\" " + validElement.substr (8))), false },
            { "largest code points of each length", blockAround (stateText ("<Orvane Note=\"\x7f\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf\" " + validElement.substr (8))), true },
            // Attributes of other forms after the first one, where the framework's parser stops
            // without an error (unquoted or missing values) or fails: nothing loads. Only a name,
            // '=' and a quoted value, with optional white space around the '=', loads.
            { "unquoted value", afterFirstAttribute (" a=1"), false },
            { "no value after '='", afterFirstAttribute (" a="), false },
            { "unquoted value and a name without '='", afterFirstAttribute (" a=1 b"), false },
            { "markup after '='", afterFirstAttribute (" a=<"), false },
            { "unquoted value closing the tag", afterFirstAttribute (" a=1/"), false },
            { "name without '='", afterFirstAttribute (" a"), false },
            { "quoted value without a name", afterFirstAttribute (" =\"1\""), false },
            { "quotes that do not match", afterFirstAttribute (" a='1\""), false },
            { "quotes as references", afterFirstAttribute (" a=&quot;1&quot;"), false },
            { "'/' not closing the tag", afterFirstAttribute (" / "), false },
            { "a name starting with a character outside the names", afterFirstAttribute (" $a=\"1\""), false },
            { "unquoted value in a child element", inChild ("<b a=1/>"), false },
            { "white space around '='", afterFirstAttribute (" a \t=\n '1'"), true },
            { "attribute right after a value", afterFirstAttribute ("a=\"1\""), true },
            { "names of digits, '_', '-', ':' and '.'", afterFirstAttribute (" 1a=\"x\" _-:.=\"y\""), true },
            { "quoted values in a child element", inChild ("<b a = '1'c=\"2\"></b>"), true },
        };
    }
}

// Each case starts from steps 7, 8, 9, 1. An accepted block must apply validElement's 1, 2, 3, 0,
// and a rejected one must leave no trace in any observer.
TEST_F (StateFixture, DamagedOrHostileBlocksChangeNothing)
{
    for (const auto& c : blockCases())
    {
        setSteps ({ 7, 8, 9, 1 });
        const auto before = steps();
        resetObservers();

        const auto loaded = load (c.block);

        EXPECT_EQ (loaded, c.loads) << c.what;

        if (c.loads)
        {
            // Cases with extra attributes, such as Note or character references, still give these
            // steps: unknown attributes are skipped, and "3&amp;..." reads as 3 because reading
            // stops at the first non-digit.
            EXPECT_EQ (steps(), (std::vector<int> { 1, 2, 3, 0 })) << c.what;
        }
        else
        {
            expectUnchanged (before, c.what);
        }
    }
}

// A saved state with other text put into its start tag, after the name or after any attribute, as
// a damaged or hand-edited project may hold it: each form loads the whole state or changes
// nothing, and the forms that add attributes of a name, '=' and a quoted value load.
TEST_F (StateFixture, TextPutIntoTheStartTagLoadsTheWholeStateOrChangesNothing)
{
    // saved differs from untouched in every parameter, so a partial load cannot pass as a restore.
    const std::vector<int> saved { 1, 2, 3, 0 }, untouched { 7, 8, 9, 1 };
    setSteps (saved);
    const auto block = blockOf (*PluginParameter::writeState (list, tag));
    const std::string text (block.begin() + 8, block.end() - 1);

    // Five places: after the element's name, and after the closing quote of each of the four
    // attribute values.
    std::vector<std::size_t> places { text.find ("<Orvane") + 7 };
    // Each search starts two past the last '="', so each value is found once; the quote that
    // follows its opening quote closes it.
    for (auto value = text.find ("=\"", places[0]); value != std::string::npos; value = text.find ("=\"", value + 2))
        places.push_back (text.find ('"', value + 2) + 1);
    ASSERT_EQ (places.size(), 5u);

    const std::vector<std::string> attributes { " a=\"1\"", " b = '2'", "c=\"3\"", "\t\nd\t=\n\"4\"" };
    // Fourteen malformed insertions followed by four well-formed attributes, so 18 insertions at 5
    // places make 90 variants.
    std::vector<std::string> insertions { " a=1", " a=", " a=1 b", " a=<", " a =", " a", "a", " =\"1\"",
                                          " a='1\"", " a=\"1", " a=1/", " a=\"1\"b", " /", " $=\"1\"" };
    insertions.insert (insertions.end(), attributes.begin(), attributes.end());

    // The index picks the place as index % 5 and the insertion as index / 5, so indices 0 to 4 put
    // the first insertion at each place.
    const auto variant = [&] (std::size_t index) {
        auto t = text;
        t.insert (places[index % places.size()], insertions[index / places.size()]);
        return t;
    };
    // The four well-formed attributes at five places give 20 variants, and one of them is lost, so
    // 19 are expected.
    const int restoring = restoringVariants (
        insertions.size() * places.size(), saved, untouched, [&] { setSteps (untouched); },
        [&] (std::size_t index) { load (blockAround (variant (index))); }, [&] { return steps(); },
        [&] (std::size_t index) { return "the text " + variant (index); });
    // All but "c=\"3\"" right after the element's name, where it makes the name "Orvanec".
    EXPECT_EQ (restoring, (int) (attributes.size() * places.size()) - 1);
}

// Beyond ASCII, the framework's parser tells letters, digits and white space by the C library's
// wide-character classes of the process's locale, which a host may set: a text with such
// characters in or between names loads exactly when the parser reads every attribute of it.
TEST (ParameterStateXmlParse, NonAsciiNamesAndWhiteSpaceLoadExactlyWhenTheParserReadsEveryAttribute)
{
    // The name is copied, since later setlocale calls may overwrite the buffer the returned
    // pointer refers to.
    const std::string processLocale = std::setlocale (LC_CTYPE, nullptr);

    // U+00E9, U+0660 (a digit), U+4E00, U+10400, U+00B2 (no digit), U+00A0, U+0085, U+2003, U+3000.
    const char* const characters[] = { "\xc3\xa9", "\xd9\xa0", "\xe4\xb8\x80", "\xf0\x90\x90\x80", "\xc2\xb2",
                                       "\xc2\xa0", "\xc2\x85", "\xe2\x80\x83", "\xe3\x80\x80" };

    for (const auto* locale : { "C", "C.UTF-8" })
    {
        // Some systems lack a C.UTF-8 locale; that locale is skipped and not reported as a
        // failure.
        if (std::setlocale (LC_CTYPE, locale) == nullptr)
            continue;

        for (const std::string c : characters)
        {
            // The same character is placed between attributes, inside names, around '=', right
            // after '<', and in a child's start tag and an end tag.
            const std::string elements[] = {
                "<Orvane InputGain=\"1\" " + c + "=\"5\" a" + c + "=\"6\" ClipAbove=\"2\"/>",
                "<Orvane InputGain=\"1\"" + c + "ClipAbove=\"2\"" + c + "/>",
                "<Orvane InputGain" + c + "=" + c + "\"1\" ClipAbove=\"2\"/>",
                "<" + c + "Orvane" + c + "InputGain=\"1\" ClipAbove=\"2\"/>",
                "<Orvane InputGain=\"1\"><b" + c + "a=\"1\"/></Orvane" + c + ">",
            };

            for (const auto& element : elements)
            {
                const auto text = stateText (element);
                const auto framework = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
                // Each '=' marks one attribute the element holds if every attribute is read; read
                // sums what the framework parsed along the first-child chain.
                const auto attributes = (int) std::count (element.begin(), element.end(), '=');
                int read = 0;
                for (auto* e = framework.get(); e != nullptr; e = e->getFirstChildElement())
                    read += e->getNumAttributes();
                const auto block = blockAround (text);

                // Our parser must accept the text exactly when the framework's parser read every
                // attribute, in each locale.
                EXPECT_EQ (ParameterStateXml::parse (block.data(), (int) block.size()) != nullptr, read == attributes)
                    << locale << ": " << element;
            }
        }
    }

    // EXPECT rather than ASSERT is used above, so the process's locale is always restored here.
    std::setlocale (LC_CTYPE, processLocale.c_str());
}

// For whole texts within the bounds, the loader reads exactly what the framework's own unwrapping
// reads.
TEST (ParameterStateXmlParse, AgreesWithTheFrameworkWithinTheBounds)
{
    // A fixed seed makes the 400 damaged blocks the same on every run. The loads field of these
    // cases is not read in this test.
    std::mt19937 rng (11);
    auto cases = blockCases();

    // Single-byte damage of a valid block, anywhere.
    const auto valid = cases.front().block;
    for (int i = 0; i < 400; ++i)
    {
        // One random byte is replaced, then the block is cut to a random length from 0 to its full
        // size.
        auto b = valid;
        b[(size_t) std::uniform_int_distribution<int> (0, (int) b.size() - 1) (rng)]
            = (char) std::uniform_int_distribution<int> (0, 255) (rng);
        b.resize ((size_t) std::uniform_int_distribution<int> (0, (int) b.size()) (rng));
        cases.push_back ({ "damaged " + std::to_string (i), b, false });
    }

    // Every cut of a valid block.
    for (size_t length = 0; length < valid.size(); ++length)
        cases.push_back ({ "cut at " + std::to_string (length), Bytes (valid.begin(), valid.begin() + (std::ptrdiff_t) length), false });

    for (const auto& c : cases)
    {
        // An empty block passes null with size 0, as load does.
        const auto* data = c.block.empty() ? nullptr : c.block.data();
        const auto size = (int) c.block.size();
        const auto ours = ParameterStateXml::parse (data, size);
        const auto text = ParameterStateXml::textOfBlock (data, size);

        // Blocks outside the bounds, or without a complete element, must be rejected whatever the
        // framework would make of them.
        if (! ParameterStateXml::isWithinParseBounds (text) || ! ParameterStateXml::hasCompleteElement (text))
        {
            EXPECT_EQ (ours, nullptr) << c.what;
            continue;
        }

        // Within the bounds, both parsers must accept or reject together.
        const auto framework = juce::AudioProcessor::getXmlFromBinary (data, size);
        ASSERT_EQ (ours == nullptr, framework == nullptr) << c.what;

        if (ours != nullptr)
        {
            // false keeps attribute order significant, so the two elements must list the same
            // attributes in the same order.
            EXPECT_TRUE (ours->isEquivalentTo (framework.get(), false)) << c.what;
        }
    }
}
