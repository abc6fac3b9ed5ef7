/*
 * Both functions accumulate energies in double over every channel. The estimate is indexed by the
 * reference's shape. An error energy of zero returns +infinity instead of dividing by zero.
 */
#include "SignalMetrics.h"

#include <cmath>
#include <limits>

double sdrDb (const AudioSignal& reference, const AudioSignal& estimate)
{
    double signalEnergy = 0.0, errorEnergy = 0.0;
    for (std::size_t c = 0; c < reference.channels.size(); ++c)
        for (std::size_t i = 0; i < reference.length(); ++i)
        {
            const double r = reference.channels[c][i];
            const double e = r - static_cast<double> (estimate.channels[c][i]);
            signalEnergy += r * r;
            errorEnergy += e * e;
        }
    if (errorEnergy == 0.0)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10 (signalEnergy / errorEnergy);
}

double deltaSdrDb (const AudioSignal& reference, const AudioSignal& clipped, const AudioSignal& repaired)
{
    // Positive when the repair moved closer to the reference. For example, 12 dB clipped and 20 dB
    // repaired gives +8 dB. An exact repair gives +infinity.
    return sdrDb (reference, repaired) - sdrDb (reference, clipped);
}
