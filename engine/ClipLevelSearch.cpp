#include "ClipLevelSearch.h"

#include "ClipLevelDetector.h"

#include <algorithm>
#include <cmath>

int32_t findLocalPeaks (const float* run, int32_t count, float* values, int32_t* positions)
{
    int32_t found = 0;
    if (run[0] > run[1] && run[0] > 2.0f)
    {
        values[found] = run[0];
        positions[found++] = 0;
    }
    float left = run[0]; // the last value before the current run of equal values
    for (int32_t j = 1; j < count; ++j)
    {
        if (run[j] > run[j + 1] && run[j] > left && run[j] > 2.0f)
        {
            values[found] = run[j];
            positions[found++] = j;
        }
        if (run[j] != run[j + 1])
            left = run[j];
    }
    return found;
}

float argMaxOf (const float* run, int32_t count, int32_t* index)
{
    int32_t best = 0;
    for (int32_t i = 1; i < count; ++i)
        if (run[i] > run[best])
            best = i;
    *index = best;
    return run[best];
}

float argMinOf (const float* run, int32_t count, int32_t* index)
{
    int32_t best = 0;
    for (int32_t i = 1; i <= count; ++i)
        if (run[i] < run[best])
            best = i;
    *index = best;
    return run[best];
}

float minOf (const float* run, int32_t count)
{
    float smallest = run[0];
    for (int32_t i = 1; i < count; ++i)
        smallest = std::min (smallest, run[i]);
    return smallest;
}

namespace
{
// Views count bins from full scale inwards: coarse index 64 and fine index 1024 are the centre.
constexpr int32_t coarseCentre = ClipLevelDetector::coarseBinsPerSide;
constexpr int32_t fineCentre = ClipLevelDetector::fineBinsPerSide;
constexpr int32_t lastCoarsePeakBin = coarseCentre - 1;

struct SearchWindow
{
    int32_t sA, eA; // coarse bins of the sample peak A and of notClipBelow x A
    int32_t sB, eB; // the same in fine bins
};

SearchWindow searchWindowFor (float peak, float notClipBelow)
{
    // A notClipBelow outside [0, 1] (it is written by the owner) would move the window off the
    // histograms; inside that range the product passes unchanged.
    const float lowEnd = clampedOrZero (notClipBelow * peak, 0.0f, 1.0f);
    return { (int32_t) (64.0f * (1.0f - peak)), (int32_t) (64.0f * (1.0f - lowEnd) + 0.999f),
             (int32_t) (1024.0f * (1.0f - peak)), (int32_t) (1024.0f * (1.0f - lowEnd) + 0.999f) };
}

// The fine view index of a level, rounded towards the centre.
int32_t fineBinBelow (float level)
{
    return (int32_t) ((1.0f - level) * 1024.0f + 0.999f);
}

// Whether the coarse peaks look like the pile-up that clipping leaves, rather than the body of
// the signal. g is the largest peak, at bin P; e1 is the bin just behind the window.
bool isPileUp (const float* C, int32_t sA, int32_t eA, int32_t e1, float g, int32_t P, const float* peakValues,
               const int32_t* peakPositions, int32_t peakCount)
{
    if (g >= 1.1f * C[e1] && P < eA)
        return true;

    if (peakCount == 1)
    {
        const float m = peakValues[0];
        const int32_t p = peakPositions[0];
        // A lone peak late in the window of a quiet signal is most likely its body.
        if (p >= sA + 3 * (eA - sA) / 4 && (float) sA > 0.8f * 63.0f)
            return false;
        return m > 8.0f
               && (m > 1.1f * C[std::min (p + 1, lastCoarsePeakBin)] || m > C[std::min (p + 2, lastCoarsePeakBin)]);
    }

    float total = 0.0f;
    for (int32_t k = 0; k <= coarseCentre; ++k)
        total += C[k];
    return 64.0f * peakValues[0] >= 0.1f * total;
}

// Moves a coarse level to the valley behind the largest fine peak of [sB, min(eB, level)].
float refinedOnFineView (const float* F, int32_t sB, int32_t eB, float level)
{
    const int32_t end = std::min (eB, fineBinBelow (level));
    float peakValues[fineCentre];
    int32_t peakPositions[fineCentre];
    const int32_t peakCount = findLocalPeaks (F + sB, end - sB, peakValues, peakPositions);
    if (peakCount == 0)
        return level;

    int32_t largest;
    argMaxOf (peakValues, peakCount, &largest);
    const int32_t q = peakPositions[largest];
    const int32_t Q = sB + q;
    int32_t j1;
    argMinOf (F + Q, end - Q, &j1);
    const int32_t w = std::min (std::max (1, q), std::max (1, j1));
    level = std::max (level, 1.0f - (float) (3 * w + Q) / 1024.0f);

    int32_t j2; // 0 when the level's bin lies before Q
    argMinOf (F + Q, fineBinBelow (level) - Q, &j2);
    return 1.0f - (float) (Q + std::max (w, j2)) / 1024.0f;
}

// Searches one side and tracks its level. Everything is a magnitude: the lower side passes its
// negated peak and tracked level, which mirrors its rules exactly.
void updateSide (const float* coarseView, const float* fineView, float peak, float notClipBelow, float& strength,
                 int32_t& confidence, int32_t& active, float& tracked)
{
    const SearchWindow window = searchWindowFor (peak, notClipBelow);
    int32_t offset;
    float found;
    const float level = ClipLevelDetector::searchClipLevel (coarseView, fineView, window.sA, window.eA, window.sB,
                                                            window.eB, strength, &confidence, &active, &offset, &found);
    const float ratio = found / (strength + 1e-10f);
    strength = found;
    if (! active)
        return; // an inactive side keeps its tracked level

    const float candidate = std::max (level, notClipBelow * peak);
    float t = tracked;
    if (t <= 0.0f)
    {
        t = candidate; // nothing tracked yet
    }
    else if (candidate >= t)
    {
        t = 0.5f * t + 0.5f * candidate; // rising: halve the gap
    }
    else
    {
        // Falling: a small fall is followed at once, a large one only slowly (it may be a
        // passing gap in the pile-up), unless the new pile-up lies deep and stands out strongly.
        float M = 1.0f - std::exp2 (20.0f * (candidate / t - 1.0f));
        if (offset >= 2)
        {
            if (found > 3.0f)
                M = std::max (0.0f, 0.5f - (found - 3.0f) / 7.0f);
            else if (found > 2.0f && ratio > 2.0f)
                M = std::max (0.0f, 0.5f - (found - 2.0f) * 0.125f);
        }
        t = (1.0f - M) * candidate + M * t;
    }
    tracked = t;
}
} // namespace

float ClipLevelDetector::searchClipLevel (const float* C, const float* F, int32_t sA, int32_t eA, int32_t sB,
                                          int32_t eB, float previousStrength, int32_t* confidence, int32_t* active,
                                          int32_t* d, float* G)
{
    *active = 0;
    *d = 0;
    *G = 0.0f;

    float peakValues[coarseCentre];
    int32_t peakPositions[coarseCentre];
    const int32_t peakCount = findLocalPeaks (C, std::min (coarseCentre, eA + 1), peakValues, peakPositions);
    if (peakCount == 0)
        return 0.0f;

    int32_t largest;
    const float g = argMaxOf (peakValues, peakCount, &largest);
    const int32_t P = peakPositions[largest];
    const int32_t e1 = std::min (eA + 1, lastCoarsePeakBin);
    if (! isPileUp (C, sA, eA, e1, g, P, peakValues, peakPositions, peakCount))
        return 0.0f;

    // The valley behind the pile-up, within the window.
    const int32_t s0 = std::max (P, sA);
    int32_t valleyOffset;
    argMinOf (C + s0, eA - s0, &valleyOffset);
    const int32_t V = s0 + valleyOffset;
    const int32_t offset = P - sA;
    const int32_t w = std::min (std::max (1, offset), std::max (1, V - P));
    float level = std::max (1.0f - (float) V / 64.0f, 1.0f - (float) std::min (P + 3 * w, eA) / 64.0f);
    float strength = g / (C[V] + 0.01f);

    // Two pile-ups next to the peak: the valley between the first two may lie higher.
    if (peakCount >= 3 && offset <= 2 && peakValues[1] == minOf (peakValues, peakCount))
    {
        const int32_t first = peakPositions[0];
        int32_t secondValley;
        argMinOf (C + first, peakPositions[1] - first, &secondValley);
        level = std::max (level, 1.0f - (float) (first + secondValley) / 64.0f);
    }

    // A strong pile-up well below the sample peak is already placed well by the coarse view.
    const bool refineAllowed =
        ! (offset > 2
           && (strength > 3.0f
               || (strength > 2.0f
                   && (strength / (previousStrength + 1e-10f) > 2.0f || V == eA || *confidence >= 10))));

    if (strength > 5.0f)
        *confidence += offset >= 2 ? 1 : -1;
    *confidence = std::clamp (*confidence, -10, 10);

    if (offset >= 3 && strength > 2.0f && V == eA && *confidence >= 9 && C[eA] >= C[e1])
        strength = 10.0f;

    if (refineAllowed)
        level = refinedOnFineView (F, sB, eB, level);

    *active = 1;
    *d = offset;
    *G = strength;
    return level;
}

void ClipLevelDetector::updateDynamicThreshold (ClipLevelDetector* detector, int32_t channel)
{
    Channel& ch = detector->channels[channel];

    // The upper views count from +1.0 downwards; the lower side reads the histograms as they are.
    float upperCoarse[coarseCentre + 1];
    float upperFine[fineCentre + 2];
    for (int32_t k = 0; k <= coarseCentre; ++k)
        upperCoarse[k] = ch.coarseHistogram[2 * coarseCentre - k];
    for (int32_t k = 0; k <= fineCentre + 1; ++k)
        upperFine[k] = ch.fineHistogram[2 * fineCentre - k];

    updateSide (upperCoarse, upperFine, ch.upperSamplePeak, detector->notClipBelow, ch.upperStrength,
                ch.levelConfidence, ch.upperActive, ch.upperTracked);

    float lowerTrackedMagnitude = -ch.lowerTracked;
    updateSide (ch.coarseHistogram, ch.fineHistogram, -ch.lowerSamplePeak, detector->notClipBelow, ch.lowerStrength,
                ch.levelConfidence, ch.lowerActive, lowerTrackedMagnitude);
    ch.lowerTracked = -lowerTrackedMagnitude;

    ch.upperLevel = std::min (ch.upperTracked, detector->clipAbove * ch.upperSamplePeak);
    ch.lowerLevel = std::max (ch.lowerTracked, detector->clipAbove * ch.lowerSamplePeak);
}
