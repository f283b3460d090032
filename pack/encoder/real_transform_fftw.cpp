/*
 * Real-input forward transform on FFTW. The constructor allocates FFTW's buffers and makes a plan
 * bound to them. Forward copies the input in, executes that plan and converts the N/2 + 1 output
 * bins to std::complex.
 */
#include "pack/encoder/real_transform.hpp"

#include <algorithm>
#include <fftw3.h>
#include <mutex>

namespace zarrow::pack {

namespace {

// Plans are made and destroyed under one lock: the planner is not thread-safe, execution is.
std::mutex& plannerLock()
{
    // A function-local static is created once on first use, even when several threads call this
    // function.
    static std::mutex lock;
    return lock;
}

} // namespace

struct RealTransform::Plan {
    double* in = nullptr;
    fftw_complex* out = nullptr;
    fftw_plan plan = nullptr;
};

RealTransform::RealTransform(int size) : size_(size), plan_(std::make_unique<Plan>())
{
    const std::lock_guard<std::mutex> guard(plannerLock());
    plan_->in = fftw_alloc_real(static_cast<size_t>(size));
    plan_->out = fftw_alloc_complex(static_cast<size_t>(size / 2 + 1));
    // FFTW_ESTIMATE plans without trial runs, so the buffers are not overwritten while planning.
    plan_->plan = fftw_plan_dft_r2c_1d(size, plan_->in, plan_->out, FFTW_ESTIMATE);
}

RealTransform::~RealTransform()
{
    const std::lock_guard<std::mutex> guard(plannerLock());
    fftw_destroy_plan(plan_->plan);
    fftw_free(plan_->in);
    fftw_free(plan_->out);
}

void RealTransform::forward(const float* in, std::complex<double>* out)
{
    // The plan is bound to these buffers, so the input must be copied into them rather than passed
    // directly.
    std::copy(in, in + size_, plan_->in);
    fftw_execute(plan_->plan);
    for (int j = 0; j <= size_ / 2; ++j)
        out[j] = {plan_->out[j][0], plan_->out[j][1]};
}

} // namespace zarrow::pack
