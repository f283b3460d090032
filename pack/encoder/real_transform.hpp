#pragma once
// The discrete Fourier transform of N real samples, X(j) = Σ_n x[n]·e^(-2πijn/N), j = 0..N/2,
// unscaled. Built on FFTW where it is found, on Eigen's FFT for Windows (one file each).

#include <complex>
#include <memory>

namespace zarrow::pack {

class RealTransform {
public:
    explicit RealTransform(int size); // N
    ~RealTransform();
    RealTransform(const RealTransform&) = delete;
    RealTransform& operator=(const RealTransform&) = delete;

    // out: size/2 + 1 bins.
    void forward(const float* in, std::complex<double>* out);
    int size() const { return size_; }

private:
    struct Plan;
    int size_;
    std::unique_ptr<Plan> plan_;
};

} // namespace zarrow::pack
