#include <juce_events/juce_events.h>

namespace
{
    // The framework installs its X error handlers (which ignore a failed request instead of
    // ending the process) only in a standalone application. Tests that open windows on a bare
    // virtual X server, without a window manager, need them; no application is ever created.
    juce::JUCEApplicationBase* noApplication() { return nullptr; }

    [[maybe_unused]] const bool standalone = (juce::JUCEApplicationBase::createInstance = noApplication, true);
}
