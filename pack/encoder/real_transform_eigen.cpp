/*
 * Real-input forward transform on Eigen's FFT. Each call copies the floats into a double buffer
 * and requests only the half spectrum.
 */
#include "pack/encoder/real_transform.hpp"

#include <algorithm>
#include <unsupported/Eigen/FFT>
#include <vector>

namespace zarrow::pack {

struct RealTransform::Plan {
    Eigen::FFT<double> fft;
    std::vector<double> in;
};

RealTransform::RealTransform(int size) : size_(size), plan_(std::make_unique<Plan>())
{
    plan_->fft.SetFlag(Eigen::FFT<double>::HalfSpectrum); // bins 0..N/2 only, as the real input has
    // Sized once to N, so forward only copies into this buffer.
    plan_->in.resize(static_cast<size_t>(size));
}

RealTransform::~RealTransform() = default;

void RealTransform::forward(const float* in, std::complex<double>* out)
{
    std::copy(in, in + size_, plan_->in.begin());
    plan_->fft.fwd(out, plan_->in.data(), size_);
}

} // namespace zarrow::pack
