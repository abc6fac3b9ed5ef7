/*
 * Counts, per channel, the samples stuck at that channel's exact positive maximum or exact
 * negative minimum in runs of two or more, and sums the counts over all channels.
 */
#include "ClippedSamples.h"

#include <algorithm>
#include <vector>

namespace
{
// Samples equal to `level` in runs of two or more.
std::size_t samplesInRunsAt (const std::vector<float>& samples, float level)
{
    std::size_t count = 0;
    std::size_t run = 0;
    for (float sample : samples)
    {
        // A run of three samples at the level adds 2 and then 1, giving 3. A lone sample at the
        // level adds nothing.
        run = sample == level ? run + 1 : 0;
        if (run == 2)
            count += 2;
        else if (run > 2)
            count += 1;
    }
    return count;
}
} // namespace

std::size_t countClippedSamples (const AudioSignal& signal)
{
    std::size_t count = 0;
    for (const std::vector<float>& samples : signal.channels)
    {
        if (samples.empty())
            continue;
        const auto [lowest, highest] = std::minmax_element (samples.begin(), samples.end());
        // Only a positive maximum and a negative minimum are searched, so an all-zero channel
        // counts nothing.
        if (*highest > 0.0f)
            count += samplesInRunsAt (samples, *highest);
        if (*lowest < 0.0f)
            count += samplesInRunsAt (samples, *lowest);
    }
    return count;
}
