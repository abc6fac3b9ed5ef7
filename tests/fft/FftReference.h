#pragma once

#include "FftFamily.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Reference transforms in double precision for the FFT kernel tests, and the exact values that
// the twiddle tables round.
// sign = -1: forward, X[k] = sum x[n] e^(-2 pi i n k / N); sign = +1: backward.

using ComplexD = std::complex<double>;

inline int signOf (FftFamily family) { return family == FftFamily::forward ? -1 : 1; }

// e^(sign 2 pi i a / n) from long-double trigonometry, a reduced exactly first.
inline ComplexD rootOfUnity (long a, long n, int sign)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double angle = 2.0L * pi * static_cast<long double> (a % n) / static_cast<long double> (n);
    return {static_cast<double> (cosl (angle)), static_cast<double> (sign * sinl (angle))};
}

// The definition, O(N^2), accumulated in long double: the check of the fast reference.
inline std::vector<ComplexD> directDft (const std::vector<ComplexD>& x, int sign)
{
    const long n = static_cast<long> (x.size());
    std::vector<ComplexD> result (x.size());
    for (long k = 0; k < n; ++k)
    {
        std::complex<long double> sum = 0;
        for (long j = 0; j < n; ++j)
        {
            const ComplexD w = rootOfUnity (j * k, n, sign);
            sum += std::complex<long double> (x[j]) * std::complex<long double> (w);
        }
        result[k] = ComplexD (sum);
    }
    return result;
}

namespace reference_detail
{
inline int smallestFactor (int n)
{
    for (int p = 2; p * p <= n; ++p)
        if (n % p == 0)
            return p;
    return n;
}

// Mixed-radix decimation in time: X[k] = sum over t < p of ω_n^(t k) Y_t[k mod (n / p)], Y_t the
// transform of x[t + p m]. roots[e] = ω_N^e of the top size N; size n uses every (N / n)-th root.
inline void transform (const ComplexD* x, int stride, int n, ComplexD* result, const std::vector<ComplexD>& roots)
{
    if (n == 1)
    {
        result[0] = x[0];
        return;
    }
    const int p = smallestFactor (n), m = n / p;
    const int rootStride = static_cast<int> (roots.size()) / n;
    std::vector<ComplexD> parts (static_cast<std::size_t> (n));
    for (int t = 0; t < p; ++t)
        transform (x + t * stride, stride * p, m, parts.data() + t * m, roots);
    for (int k = 0; k < n; ++k)
    {
        ComplexD sum = 0;
        for (int t = 0; t < p; ++t)
            sum += roots[static_cast<std::size_t> ((static_cast<long> (t) * k % n) * rootStride)] * parts[static_cast<std::size_t> (t * m + k % m)];
        result[k] = sum;
    }
}
} // namespace reference_detail

// The fast reference, O(N sum of prime factors), about 1e-15 relative for the library's sizes.
inline std::vector<ComplexD> referenceDft (const std::vector<ComplexD>& x, int sign)
{
    const int n = static_cast<int> (x.size());
    std::vector<ComplexD> roots (x.size());
    for (int e = 0; e < n; ++e)
        roots[static_cast<std::size_t> (e)] = rootOfUnity (e, n, sign);
    std::vector<ComplexD> result (x.size());
    reference_detail::transform (x.data(), 1, n, result.data(), roots);
    return result;
}

// What a stage of a kernel leaves behind: sub-transform j of length L, the reference transform of
// x[j + (N / L) m], m = 0..L-1, as values L j + k.
inline std::vector<ComplexD> subTransforms (const std::vector<ComplexD>& x, int length, int sign)
{
    const std::size_t count = x.size() / static_cast<std::size_t> (length);
    std::vector<ComplexD> result;
    for (std::size_t j = 0; j < count; ++j)
    {
        std::vector<ComplexD> decimated;
        for (std::size_t m = 0; m < static_cast<std::size_t> (length); ++m)
            decimated.push_back (x[j + count * m]);
        const std::vector<ComplexD> transform = referenceDft (decimated, sign);
        result.insert (result.end(), transform.begin(), transform.end());
    }
    return result;
}

// The twiddle factor (t k, r L) that a table entry stands for: cos or -sin of 2 pi a / m, from
// long-double trigonometry, a reduced exactly first.
inline long double exactTwiddle (long a, long m, bool sine)
{
    const long double angle = 2.0L * 3.141592653589793238462643383279502884L * static_cast<long double> (a % m) / static_cast<long double> (m);
    return sine ? -sinl (angle) : cosl (angle);
}

// The table generator's rule: the exact value rounded to `decimals` decimal places, then to the
// nearest float.
inline float roundedTwiddle (long a, long m, bool sine, int decimals)
{
    char text[32];
    std::snprintf (text, sizeof text, "%.*Lf", decimals, exactTwiddle (a, m, sine));
    return std::strtof (text, nullptr);
}

// Interleaved floats as complex values. Built from the float memory itself, after it was stored.
inline std::vector<ComplexD> toComplex (const float* interleaved, int n)
{
    std::vector<ComplexD> result (static_cast<std::size_t> (n));
    for (int i = 0; i < n; ++i)
        result[static_cast<std::size_t> (i)] = {interleaved[2 * i], interleaved[2 * i + 1]};
    return result;
}

// max |a - b| over max |b|.
inline double relativeError (const std::vector<ComplexD>& a, const std::vector<ComplexD>& b)
{
    double peak = 0.0, error = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i)
    {
        peak = std::fmax (peak, std::abs (b[i]));
        error = std::fmax (error, std::abs (a[i] - b[i]));
    }
    return error / peak;
}
