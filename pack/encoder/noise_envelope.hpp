#pragma once
// The noise layer of a frame: per channel, band and envelope step, the level whose band-shaped
// random-phase noise carries the power the atoms left in the residual.
//
// Envelope step j is synthesized into row 2j only, N = 2W samples without a window, so the rows
// of the steps tile the frame. A band of gain d puts, through its triangular shape, an
// amplitude of d·shape/256/512 (16-bit units) on each of its bins; the residual's row spectrum
// X gives the amplitude 2|X|/N per bin. The band's gain is the shape-weighted RMS of what its
// bins need, smoothed over neighbouring steps, and its level the nearest 3 dB step.

#include <vector>

#include "pack/encoder/level_offsets.hpp"
#include "pack/encoder/row_spectra.hpp"
#include "pack/stream/envelope_track.hpp"

namespace zarrow::pack {

// Per band of the layout, 64 level bytes (0 = silent, else level + 1), read from the residual's
// rows frameRow .. frameRow + 127 (and one row on each side for smoothing). The bytes are coded
// to play at the measured levels under offsets (taken at each band's peak bin).
std::vector<EnvelopeSteps> noiseEnvelopes(const RowSpectra& residual, int64_t frameRow, int bandLayout,
                                          const LevelOffsets& offsets);

// The steps made cheap to code: straight runs, as long as each step stays within `tolerance`
// of the wanted value (given as level + 1, 0 for silence, fractional). The result codes exactly.
EnvelopeSteps simplifyEnvelope(const std::array<double, kEnvelopeSteps>& wanted, double tolerance);

// Per bin of a row of W bins, the weights (256 = 1) with which the bands of the layout add into
// it, as the decoder builds them; bands that begin above the last bin are left out.
struct BandShape {
    int first = 0;               // first bin
    std::vector<int32_t> weight; // one per bin from first on
};
std::vector<BandShape> bandShapes(int bandLayout, int binCount);

} // namespace zarrow::pack
