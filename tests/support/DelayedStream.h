#pragma once

// Planar audio streams for the tests that check a plug-in's output against its input delayed by
// the latency it reports, through any host path.

#include <cstddef>
#include <vector>

namespace delayed
{
using Channels = std::vector<std::vector<float>>;

// A ramp: every sample a different, exactly representable value, so a misplaced sample shows.
inline Channels ramp (int channels, int length)
{
    Channels signal ((size_t) channels, std::vector<float> ((size_t) length));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            signal[(size_t) c][(size_t) i] = (float) (i + 1 + 7 * c) / 131072.0f;
    return signal;
}

inline Channels part (const Channels& signal, int from, int length)
{
    Channels result;
    for (const auto& channel : signal)
        result.emplace_back (channel.begin() + from, channel.begin() + from + length);
    return result;
}

inline void append (Channels& whole, const Channels& more)
{
    for (size_t c = 0; c < whole.size(); ++c)
        whole[c].insert (whole[c].end(), more[c].begin(), more[c].end());
}

// The first position where `output` differs from `input` delayed by `delay` samples (silence
// before the delay); -1 when there is none. Exact comparison: the transparent path copies samples.
inline int firstDelayMismatch (const Channels& input, const Channels& output, int delay)
{
    for (size_t c = 0; c < output.size(); ++c)
        for (int i = 0; i < (int) output[c].size(); ++i)
        {
            const float expected = i >= delay ? input[c][(size_t) (i - delay)] : 0.0f;
            if (output[c][(size_t) i] != expected)
                return i;
        }
    return -1;
}
} // namespace delayed
