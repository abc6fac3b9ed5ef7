#pragma once

#include <juce_events/juce_events.h>

class PluginParameter;

/*  Base of every control bound to one PluginParameter.

    The control is registered, once, as a change listener of the parameter it is bound to and of
    no other. Rebinding moves the registration and tells the control through parameterAttached,
    where it takes range, value, name and identifier from the new parameter (or disables itself
    when bound to null). The parameter is not owned: the audio processor owns it and outlives
    every control. Message thread only.
*/
class PluginParameterManager : public juce::ChangeListener
{
public:
    PluginParameterManager() = default;
    ~PluginParameterManager() override;

    /** The bound parameter's change message; the control refreshes what it shows. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override = 0;

    /** Binds newParameter (may be null). Binding the current parameter again does nothing;
        otherwise the registration moves and parameterAttached runs, also for null. */
    virtual void setParameter (PluginParameter* newParameter);

    /** Called after every change of the binding; the control takes over the parameter's state. */
    virtual void parameterAttached() = 0;

    PluginParameter* getParameter() const noexcept { return parameter; }

protected:
    PluginParameter* parameter = nullptr; ///< not owned, may be null

private:
    JUCE_DECLARE_NON_COPYABLE (PluginParameterManager)
};
