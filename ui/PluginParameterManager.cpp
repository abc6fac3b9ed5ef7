/*
 * Keeps the control registered with exactly its bound parameter, moving the registration on
 * rebinding and removing it on destruction.
 */
#include "PluginParameterManager.h"

#include "PluginParameter.h"

PluginParameterManager::~PluginParameterManager()
{
    if (parameter != nullptr)
        parameter->removeChangeListener (this);
}

void PluginParameterManager::setParameter (PluginParameter* newParameter)
{
    if (newParameter == parameter)
        return;

    if (parameter != nullptr)
        parameter->removeChangeListener (this);

    // The old registration is removed before the pointer is replaced; afterwards the old parameter
    // could no longer be reached.
    parameter = newParameter;

    if (parameter != nullptr)
        parameter->addChangeListener (this);

    parameterAttached();
}
