#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace
{
    // Owns the framework's message manager on the thread that runs the tests, so change
    // messages and other asynchronous callbacks can be delivered by pumping the loop.
    class JuceTestEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { initialiser.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    };

    [[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceTestEnvironment);
}
