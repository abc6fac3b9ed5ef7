#include "RealFftPlans.h"

#include "RealFft.h"

#include <atomic>
#include <mutex>

namespace
{
// FFTW_ESTIMATE: ~5 ms per size instead of ~400-800 ms for FFTW_MEASURE, and the same plan (so
// bit-identical output) in every run, for transforms only ~20 % slower.
constexpr unsigned planningRigour = FFTW_ESTIMATE;

struct PlanSlot
{
    RealFftPlans plans { nullptr, nullptr };
    std::atomic<bool> ready { false }; // published with release once plans is complete
};

// Constant-initialised, so usable from any static initialiser; deliberately never destroyed.
PlanSlot planSlots[realFftMaxOrder + 1];

// The FFTW planner is not thread-safe; this lock serialises every plan the layer makes.
std::mutex planningMutex;

// Other code in the host process (another plug-in on the same shared FFTW) plans without our
// lock, so FFTW is made to serialise its planner itself, once, before our first plan. A once-flag
// rather than a static initialiser, which the linker may drop with its object from an archive.
std::once_flag plannerMadeThreadSafe;

bool makePlans (int order, RealFftPlans& plans)
{
    const int length = 1 << order;
    float* samples = static_cast<float*> (allocAligned (sizeof (float) * static_cast<std::size_t> (length)));
    auto* spectrum = static_cast<fftwf_complex*> (allocAligned (sizeof (fftwf_complex) * static_cast<std::size_t> (length / 2 + 1)));
    if (samples != nullptr && spectrum != nullptr)
    {
        plans.forward = fftwf_plan_dft_r2c_1d (length, samples, spectrum, planningRigour | FFTW_PRESERVE_INPUT);
        plans.inverse = fftwf_plan_dft_c2r_1d (length, spectrum, samples, planningRigour | FFTW_DESTROY_INPUT);
    }
    freeAligned (samples);
    freeAligned (spectrum);

    if (plans.forward != nullptr && plans.inverse != nullptr)
        return true;
    if (plans.forward != nullptr)
        fftwf_destroy_plan (plans.forward);
    if (plans.inverse != nullptr)
        fftwf_destroy_plan (plans.inverse);
    plans = { nullptr, nullptr };
    return false;
}
} // namespace

const RealFftPlans* findOrMakeRealFftPlans (int order)
{
    PlanSlot& slot = planSlots[order];
    if (! slot.ready.load (std::memory_order_acquire))
    {
        std::call_once (plannerMadeThreadSafe, fftwf_make_planner_thread_safe);
        const std::lock_guard<std::mutex> lock (planningMutex);
        if (! slot.ready.load (std::memory_order_relaxed))
        {
            if (! makePlans (order, slot.plans))
                return nullptr;
            slot.ready.store (true, std::memory_order_release);
        }
    }
    return &slot.plans;
}

bool areRealFftPlansReady (int order)
{
    return planSlots[order].ready.load (std::memory_order_acquire);
}
