/*
 * Turns framework assertion failures into GoogleTest failures for the whole run. A global test
 * environment installs a logger before the first test and removes it after the last. That logger
 * fails the running test for each assertion line, or, while an ExpectedJuceAssertions object is
 * alive, hands the line to that object instead. Other log lines go unchanged to standard error.
 */
#include "JuceAssertionTrap.h"

#include <gtest/gtest.h>

#include <iostream>

namespace orvane::test
{
    namespace
    {
        // The open expectation scope; null means an assertion fails the running test.
        ExpectedJuceAssertions* expectation = nullptr;

        // The framework logs each failed assertion as one line through the current logger
        // (JUCE_LOG_ASSERTIONS); this logger fails the test that is running at that moment.
        class AssertionTrap : public juce::Logger
        {
        protected:
            void logMessage (const juce::String& message) override
            {
                if (! message.startsWith ("JUCE Assertion failure"))
                {
                    std::cerr << message << std::endl;
                    return;
                }

                if (expectation != nullptr)
                    expectation->add (message);
                else
                    ADD_FAILURE() << message;
            }
        };

        class AssertionTrapEnvironment : public ::testing::Environment
        {
        public:
            void SetUp() override { juce::Logger::setCurrentLogger (&trap); }
            void TearDown() override { juce::Logger::setCurrentLogger (nullptr); }

        private:
            AssertionTrap trap;
        };

        // Registered during static initialisation, so GoogleTest owns the environment and calls
        // SetUp before any test runs.
        [[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new AssertionTrapEnvironment);
    }

    ExpectedJuceAssertions::ExpectedJuceAssertions()
    {
        jassert (expectation == nullptr);
        expectation = this;
    }

    ExpectedJuceAssertions::~ExpectedJuceAssertions()
    {
        expectation = nullptr;
    }
}
