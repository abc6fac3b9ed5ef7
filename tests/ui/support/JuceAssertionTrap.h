#pragma once

#include <juce_core/juce_core.h>

namespace orvane::test
{
    /** While alive, framework assertions are recorded here instead of failing the running test;
        for tests that show a misuse is caught. Scopes do not nest. */
    class ExpectedJuceAssertions
    {
    public:
        ExpectedJuceAssertions();
        ~ExpectedJuceAssertions();

        /** The assertion lines logged so far ("JUCE Assertion failure in file:line"). */
        const juce::StringArray& messages() const noexcept { return logged; }

        /** Called by the trap for each assertion logged during the scope. */
        void add (const juce::String& message) { logged.add (message); }

    private:
        juce::StringArray logged;

        JUCE_DECLARE_NON_COPYABLE (ExpectedJuceAssertions)
    };
}
