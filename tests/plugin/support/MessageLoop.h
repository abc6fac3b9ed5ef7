#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace orvane::test
{
    /** Delivers every message posted so far on the calling (message) thread: posts a marker and
        runs the loop until the marker arrives; the queue is first in, first out. False when the
        marker did not arrive within the time limit. */
    inline bool deliverPendingMessages (int timeLimitMs = 5000)
    {
        auto delivered = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([delivered] { delivered->store (true); });

        auto* messageManager = juce::MessageManager::getInstance();
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeLimitMs;

        while (! delivered->load() && juce::Time::getMillisecondCounter() < deadline)
            messageManager->runDispatchLoopUntil (1);

        return delivered->load();
    }
}
