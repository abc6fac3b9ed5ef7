/*
 * Each output sample is a weighted sum of the input samples around its fractional position t = n *
 * step, weighted by a Blackman-windowed sinc. This costs 2 * halfWidth taps per output sample and
 * channel.
 */
#include "Resampling.h"

#include <cmath>

AudioSignal resampleSignal (const AudioSignal& signal, int targetRate)
{
    if (signal.sampleRate == targetRate)
        return signal;
    const double pi = 3.14159265358979323846;
    const double step = static_cast<double> (signal.sampleRate) / targetRate; // input samples per output sample
    // When downsampling, the cut-off shrinks with step, so the same kernel also serves as the
    // anti-alias filter. For example, 48000 to 16000 Hz gives step 3, cut-off 0.97 / 3 ≈ 0.323 and
    // halfWidth ceil(32 / 0.323) = 99.
    const double cutoff = std::fmin (1.0, 1.0 / step) * 0.97;                 // a little below Nyquist
    const int halfWidth = static_cast<int> (std::ceil (32.0 / cutoff));       // 32 zero crossings per side
    const auto inputLength = static_cast<long> (signal.length());
    const auto outputLength = static_cast<std::size_t> (static_cast<double> (inputLength) / step);

    AudioSignal out = makeSilence (signal.channelCount(), outputLength, targetRate);
    for (std::size_t n = 0; n < outputLength; ++n)
    {
        const double t = static_cast<double> (n) * step;
        const long centre = static_cast<long> (std::floor (t));
        for (long k = centre - halfWidth + 1; k <= centre + halfWidth; ++k)
        {
            // Input samples outside the signal count as zero, so output samples near either edge
            // sum fewer taps.
            if (k < 0 || k >= inputLength)
                continue;
            const double d = t - static_cast<double> (k);
            const double x = pi * cutoff * d;
            const double sinc = d == 0.0 ? 1.0 : std::sin (x) / x;
            const double window = 0.42 + 0.5 * std::cos (pi * d / halfWidth) + 0.08 * std::cos (2.0 * pi * d / halfWidth); // Blackman
            // The factor cutoff keeps the DC gain at 1 when the sinc is stretched for a lower
            // cut-off.
            const double weight = cutoff * sinc * window;
            for (int c = 0; c < signal.channelCount(); ++c)
                out.channels[c][n] += static_cast<float> (weight * signal.channels[c][static_cast<std::size_t> (k)]);
        }
    }
    return out;
}
