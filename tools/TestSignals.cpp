/*
 * Builds deterministic music-like audio: a single random generator, seeded by the caller, drives
 * every choice, so the same kind, seed, length and rate always give the same samples. The pitched
 * generators schedule notes through addNote, which sums decaying sine partials under a shared
 * envelope and vibrato. The drums schedule addHit transients, and the texture filters noise sample
 * by sample. Each generator fills a double buffer, normalises it to a peak of 1, and monoSignal
 * converts it to float. makeDemoMix pans four generators into stereo. Random draws are consumed in
 * call order, so adding or moving any draw changes every later note.
 */
#include "TestSignals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

// SplitMix64: small, fast and identical on every platform, unlike the standard distributions.
struct SignalRandom
{
    std::uint64_t state;

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // The top 53 bits, scaled by 2^-53, fill a double's mantissa exactly, so the result spans [0,
    // 1) and never reaches 1.
    double uniform() { return static_cast<double> (next() >> 11) * 0x1.0p-53; } // [0, 1)
    double between (double low, double high) { return low + (high - low) * uniform(); }
    double bipolar() { return 2.0 * uniform() - 1.0; }
    // Truncation gives 0 .. count - 1 with equal chances; index(5) picks one of the five scale
    // degrees.
    int index (int count) { return static_cast<int> (uniform() * count); }
};

// How one instrument's notes sound.
struct NoteShape
{
    // An upper bound only: addNote stops at the first partial that would pass its Nyquist guard.
    int maxPartials;
    double amplitudeSlope;      // partial h has amplitude 1 / h^slope
    double inharmonicity;       // partial h sits at h f0 sqrt(1 + B h^2)
    double pluckPosition;       // 0: no comb; otherwise partial h is weighted by |sin(pi h p)|
    double attackSeconds;
    double decaySeconds;        // time constant of the fundamental
    double decayGrowth;         // partial h decays (1 + growth (h - 1)) times faster
    double releaseSeconds;      // cosine fade after the note's length
    double vibratoDepth;        // relative frequency deviation
    double vibratoRate;         // Hz
    double vibratoDelaySeconds; // vibrato fades in over this time
};

using Buffer = std::vector<double>;

double midiToHz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

void addNote (Buffer& out, int rate, double startSeconds, double lengthSeconds, double f0, double velocity,
              const NoteShape& shape, SignalRandom& random)
{
    // Partials are kept below the lower of 0.42 times the rate and 14 kHz: 14000 Hz at 48 kHz, but
    // about 9261 Hz at 22050 Hz.
    const double nyquistGuard = std::min (0.42 * rate, 14000.0);
    const auto start = static_cast<std::size_t> (startSeconds * rate);
    const double totalSeconds = lengthSeconds + shape.releaseSeconds;
    // A note starting past the end gets count 0 and adds nothing. One running past the end is cut,
    // so start + i always stays inside out.
    const std::size_t count = std::min (out.size() - std::min (out.size(), start),
                                        static_cast<std::size_t> (totalSeconds * rate));
    // The vibrato phase is drawn once per note and shared by all partials, so they bend together
    // like one tone.
    const double vibratoPhase = random.between (0.0, twoPi);

    // What all partials share: the attack and release envelope and the vibrato's frequency factor.
    Buffer envelope (count), frequencyFactor (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double> (i) / rate;
        // Linear attack from 0 to 1 over attackSeconds, then flat until the note's length.
        envelope[i] = t < shape.attackSeconds ? t / shape.attackSeconds : 1.0;
        if (t > lengthSeconds)
        {
            // cos² falls from 1 at lengthSeconds to 0 exactly releaseSeconds later, which is where
            // count ends.
            const double fade = std::cos (0.5 * 3.141592653589793 * (t - lengthSeconds) / shape.releaseSeconds);
            envelope[i] *= fade * fade;
        }
        // The vibrato depth ramps in linearly over vibratoDelaySeconds. The 1e-9 floor turns a
        // zero delay into an immediate full depth instead of a division by zero.
        const double vibratoRamp = std::min (1.0, t / std::max (shape.vibratoDelaySeconds, 1e-9));
        frequencyFactor[i] = 1.0 + shape.vibratoDepth * vibratoRamp * std::sin (twoPi * shape.vibratoRate * t + vibratoPhase);
    }

    for (int h = 1; h <= shape.maxPartials; ++h)
    {
        const double frequency = h * f0 * std::sqrt (1.0 + shape.inharmonicity * h * h);
        // The test uses the partial's highest vibrato frequency. With the non-negative
        // inharmonicity of every shape here, frequency only rises with h, so the first partial
        // over the guard ends the loop.
        if (frequency * (1.0 + shape.vibratoDepth) > nyquistGuard)
            break;
        // A random factor of 0.7 to 1 per partial varies the timbre from note to note.
        double amplitude = velocity / std::pow (h, shape.amplitudeSlope) * random.between (0.7, 1.0);
        if (shape.pluckPosition > 0.0)
            amplitude *= std::fabs (std::sin (3.141592653589793 * h * shape.pluckPosition));
        // A per-sample multiplier for exponential decay. With growth 0.12, partial 3 decays 1.24
        // times faster than the fundamental, so a 1.4 s time constant becomes about 1.13 s.
        const double decayPerSample = std::exp (-(1.0 + shape.decayGrowth * (h - 1)) / (shape.decaySeconds * rate));
        const double phaseStep = twoPi * frequency / rate;
        double phase = random.between (0.0, twoPi);
        for (std::size_t i = 0; i < count; ++i)
        {
            out[start + i] += amplitude * envelope[i] * std::sin (phase);
            amplitude *= decayPerSample;
            // The phase advances by the instantaneous frequency, so vibrato bends the pitch
            // without phase jumps.
            phase += phaseStep * frequencyFactor[i];
        }
    }
}

// Divides by the largest magnitude so the peak becomes exactly 1; an all-zero buffer is left as it
// is.
void normalise (Buffer& buffer)
{
    double peak = 0.0;
    for (double v : buffer)
        peak = std::max (peak, std::fabs (v));
    if (peak > 0.0)
        for (double& v : buffer)
            v /= peak;
}

Buffer harmonicTones (double seconds, int rate, SignalRandom& random)
{
    // Purely harmonic (no stretch, no comb), with a 20 ms attack and a 0.6 % vibrato at 5.5 Hz
    // that fades in over 250 ms.
    const NoteShape shape { 14, 1.1, 0.0, 0.0, 0.02, 1.4, 0.12, 0.12, 0.006, 5.5, 0.25 };
    const int scale[] = { 0, 3, 5, 7, 10 }; // minor pentatonic
    Buffer out (static_cast<std::size_t> (seconds * rate), 0.0);
    double t = 0.05;
    while (t < seconds)
    {
        const double step = random.between (0.35, 0.9);
        // MIDI 55 or 67 plus a pentatonic degree, so pitches span 55 to 77.
        const double note = 55 + 12 * random.index (2) + scale[random.index (5)];
        // Each note lasts 1.25 times its step, so it overlaps the next onset by a quarter step
        // plus its release.
        addNote (out, rate, t, step * 1.25, midiToHz (note), random.between (0.6, 1.0), shape, random);
        if (random.uniform() < 0.3) // an occasional second voice a third or fifth below
            addNote (out, rate, t, step * 1.25, midiToHz (note - (random.uniform() < 0.5 ? 4 : 7)), 0.5, shape, random);
        t += step;
    }
    normalise (out);
    return out;
}

Buffer pluckedNotes (double seconds, int rate, SignalRandom& random)
{
    // Not const: pluckPosition is redrawn for every note, which moves the comb's gaps.
    NoteShape shape { 40, 0.8, 2.0e-4, 0.15, 0.0015, 1.8, 0.35, 0.2, 0.0, 0.0, 1.0 };
    Buffer out (static_cast<std::size_t> (seconds * rate), 0.0);
    double t = 0.02;
    while (t < seconds)
    {
        const double step = random.between (0.18, 0.5);
        shape.pluckPosition = random.between (0.11, 0.2);
        // MIDI 40 to 75, a three-octave range.
        const double note = 40 + random.index (36);
        // Each note rings 0.8 s past the next onset, so several decay at once.
        addNote (out, rate, t, step + 0.8, midiToHz (note), random.between (0.5, 1.0), shape, random);
        t += step;
    }
    normalise (out);
    return out;
}

Buffer chords (double seconds, int rate, SignalRandom& random)
{
    // Few steep partials with a 6 s decay, so the chords sustain softly for their 2.5 s.
    const NoteShape shape { 10, 1.6, 0.0, 0.0, 0.06, 6.0, 0.05, 0.15, 0.003, 4.8, 0.4 };
    // Cmaj7, Am7, Fmaj7, G7 in close voicings.
    const int progression[4][4] = { { 48, 52, 55, 59 }, { 45, 52, 55, 60 }, { 41, 48, 52, 57 }, { 43, 50, 53, 59 } };
    const double chordSeconds = 2.5;
    Buffer out (static_cast<std::size_t> (seconds * rate), 0.0);
    // One chord every 2.5 s, cycling through the four; addNote cuts whatever passes the end.
    for (int c = 0; c * chordSeconds < seconds; ++c)
        for (int note : progression[c % 4])
            for (double cents : { -4.0, 4.0 })
                addNote (out, rate, c * chordSeconds, chordSeconds, midiToHz (note + cents / 100.0), 0.5, shape, random);
    normalise (out);
    return out;
}

// A percussive hit: a tone gliding from startHz to endHz plus filtered noise, each with its own decay.
struct Hit
{
    double startHz, endHz, glideSeconds, toneDecay, toneLevel;
    double noiseDecay, noiseLevel, noiseHighPass; // noiseHighPass 0..1: how much of the low band is removed
    double seconds;
};

void addHit (Buffer& out, int rate, double startSeconds, double velocity, const Hit& hit, SignalRandom& random)
{
    const auto start = static_cast<std::size_t> (startSeconds * rate);
    // A hit starting at or past the end adds nothing; others are cut at the end.
    if (start >= out.size())
        return;
    const std::size_t count = std::min (out.size() - start, static_cast<std::size_t> (hit.seconds * rate));
    double phase = 0.0, previousNoise = 0.0, smoothed = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double> (i) / rate;
        // The pitch glides exponentially from startHz toward endHz. For the kick, at 30 ms, it is
        // 48 + 112 / e ≈ 89 Hz.
        const double frequency = hit.endHz + (hit.startHz - hit.endHz) * std::exp (-t / hit.glideSeconds);
        const double tone = hit.toneLevel * std::exp (-t / hit.toneDecay) * std::sin (phase);
        phase += twoPi * frequency / rate;
        const double white = random.bipolar();
        // A one-pole low-pass of the white noise, giving the dark component.
        smoothed += 0.3 * (white - smoothed);
        // The first difference is bright and the smoothed noise is dark. noiseHighPass mixes them,
        // and 1 (the hats) keeps only the difference.
        const double noise = hit.noiseHighPass * (white - previousNoise) + (1.0 - hit.noiseHighPass) * smoothed;
        previousNoise = white;
        // A 0.5 ms linear onset keeps each hit from starting with a step.
        const double attack = std::min (1.0, t / 0.0005);
        out[start + i] += velocity * attack * (tone + hit.noiseLevel * std::exp (-t / hit.noiseDecay) * noise);
    }
}

Buffer drums (double seconds, int rate, SignalRandom& random)
{
    const Hit kick { 160.0, 48.0, 0.03, 0.25, 1.0, 0.004, 0.4, 0.2, 0.6 };
    const Hit snare { 240.0, 185.0, 0.01, 0.06, 0.45, 0.09, 0.8, 0.5, 0.35 };
    const Hit closedHat { 0.0, 0.0, 1.0, 1.0, 0.0, 0.025, 0.35, 1.0, 0.12 };
    const Hit openHat { 0.0, 0.0, 1.0, 1.0, 0.0, 0.2, 0.25, 1.0, 0.5 };
    const Hit tom { 130.0, 92.0, 0.05, 0.3, 0.9, 0.03, 0.3, 0.3, 0.5 };
    // One eighth note at 112 beats per minute, about 0.268 s.
    const double eighth = 60.0 / 112.0 / 2.0;
    Buffer out (static_cast<std::size_t> (seconds * rate), 0.0);
    for (int e = 0; e * eighth < seconds; ++e)
    {
        const double t = 0.02 + e * eighth;
        const int inBar = e % 8;
        // A tom fill on the last two eighths of every second bar.
        const bool fill = (e / 8) % 2 == 1 && inBar >= 6;
        auto velocity = [&random] (double v) { return v * random.between (0.85, 1.0); };
        // Kick on eighths 0 and 4, sometimes on 5.
        if (inBar == 0 || inBar == 4 || (inBar == 5 && random.uniform() < 0.4))
            addHit (out, rate, t, velocity (1.0), kick, random);
        if (inBar == 2 || inBar == 6)
            addHit (out, rate, t, velocity (0.9), snare, random);
        else if (random.uniform() < 0.15)
            addHit (out, rate, t + eighth / 2, velocity (0.3), snare, random); // ghost note
        // A hat on every eighth, louder on the even ones, open on the bar's last eighth.
        addHit (out, rate, t, velocity (inBar % 2 == 0 ? 0.8 : 0.5), inBar == 7 ? openHat : closedHat, random);
        if (fill)
            addHit (out, rate, t + eighth / 2, velocity (0.8), tom, random);
    }
    normalise (out);
    return out;
}

Buffer noiseTexture (double seconds, int rate, SignalRandom& random)
{
    Buffer out (static_cast<std::size_t> (seconds * rate), 0.0);
    double b0 = 0, b1 = 0, b2 = 0, low = 0, band = 0, gust = 0.5;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double> (i) / rate;
        const double white = random.bipolar();
        b0 = 0.99765 * b0 + white * 0.0990460; // pink-ish: three one-pole bands
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        const double pink = b0 + b1 + b2 + white * 0.1848;
        // The band-pass centre sweeps over three octaves, from 350 Hz to 2800 Hz, at 0.13 Hz.
        const double centre = 350.0 * std::pow (2.0, 3.0 * (0.5 + 0.5 * std::sin (twoPi * 0.13 * t)));
        // The state-variable filter's tuning coefficient for that centre frequency.
        const double f = 2.0 * std::sin (3.141592653589793 * centre / rate);
        const double high = pink - low - 0.5 * band; // state-variable band-pass, Q = 2
        band += f * high;
        low += f * band;
        // The gust drifts slowly toward the uniform draw's mean of 0.5, giving a wandering gain on
        // top of the 0.7 Hz swell.
        gust += 0.00002 * (random.uniform() - gust);
        const double swell = (0.55 + 0.45 * std::sin (twoPi * 0.7 * t)) * (0.5 + gust);
        out[i] = swell * (0.7 * band + 0.15 * pink);
    }
    normalise (out);
    return out;
}

// Takes the buffer by rvalue because it is not needed afterwards; each sample is narrowed to
// float.
AudioSignal monoSignal (Buffer&& buffer, int rate)
{
    AudioSignal signal = makeSilence (1, buffer.size(), rate);
    std::transform (buffer.begin(), buffer.end(), signal.channels[0].begin(), [] (double v) { return static_cast<float> (v); });
    return signal;
}
}

const char* testSignalName (TestSignalKind kind)
{
    switch (kind)
    {
        case TestSignalKind::harmonicTones: return "tones";
        case TestSignalKind::pluckedNotes: return "plucked";
        case TestSignalKind::chord: return "chord";
        case TestSignalKind::drums: return "drums";
        case TestSignalKind::noiseTexture: return "texture";
    }
    // Reached only for a value outside the listed kinds.
    return "?";
}

AudioSignal makeTestSignal (TestSignalKind kind, double seconds, int sampleRate, std::uint64_t seed)
{
    SignalRandom random { seed };
    switch (kind)
    {
        case TestSignalKind::harmonicTones: return monoSignal (harmonicTones (seconds, sampleRate, random), sampleRate);
        case TestSignalKind::pluckedNotes: return monoSignal (pluckedNotes (seconds, sampleRate, random), sampleRate);
        case TestSignalKind::chord: return monoSignal (chords (seconds, sampleRate, random), sampleRate);
        case TestSignalKind::drums: return monoSignal (drums (seconds, sampleRate, random), sampleRate);
        case TestSignalKind::noiseTexture: return monoSignal (noiseTexture (seconds, sampleRate, random), sampleRate);
    }
    // An empty mono signal for a value outside the listed kinds.
    return makeSilence (1, 0, sampleRate);
}

AudioSignal makeDemoMix (double seconds, int sampleRate, std::uint64_t seed)
{
    struct Voice { TestSignalKind kind; double level; double pan; }; // pan -1 left .. 1 right
    const Voice voices[] = { { TestSignalKind::harmonicTones, 0.35, -0.4 }, { TestSignalKind::chord, 0.3, 0.1 },
                             { TestSignalKind::pluckedNotes, 0.35, 0.45 }, { TestSignalKind::drums, 0.55, 0.0 } };
    AudioSignal mix = makeSilence (2, static_cast<std::size_t> (seconds * sampleRate), sampleRate);
    for (const Voice& voice : voices)
    {
        // Each voice gets its own consecutive seed, so the parts differ from each other yet still
        // repeat run to run.
        const AudioSignal part = makeTestSignal (voice.kind, seconds, sampleRate, seed++);
        // Equal-power pan: pan -1 gives angle 0 (all left), and pan 0 gives pi/4, where both gains
        // are level · 0.707.
        const double angle = (voice.pan + 1.0) * 0.25 * 3.141592653589793; // equal-power pan
        const double gains[2] = { voice.level * std::cos (angle), voice.level * std::sin (angle) };
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < mix.length(); ++i)
                mix.channels[c][i] += static_cast<float> (gains[c] * part.channels[0][i]);
    }
    // The summed voices can exceed 1 or stay below it, so the mix is renormalised.
    normaliseToPeak (mix, 1.0f);
    return mix;
}
