#pragma once

// The four named kernels of size n of one tier, fftForward<n><Tier>, fftBackward<n><Tier> and their
// Scaled forms, from the plan template tierNamespace::plan<FftFamily, bool scaled>. Expanded at
// file scope by each tier's kernel units (through the tier's own ORVANE_<TIER>_KERNELS), so that
// every wrapper is compiled with its tier's flags.
#define ORVANE_NAMED_KERNELS(tierNamespace, tier, n, plan)                                                        \
    void fftForward##n##tier (float* out, float* in) { tierNamespace::plan<FftFamily::forward, false> (out, in); }       \
    void fftBackward##n##tier (float* out, float* in) { tierNamespace::plan<FftFamily::backward, false> (out, in); }     \
    void fftForward##n##Scaled##tier (float* out, float* in) { tierNamespace::plan<FftFamily::forward, true> (out, in); } \
    void fftBackward##n##Scaled##tier (float* out, float* in) { tierNamespace::plan<FftFamily::backward, true> (out, in); }
