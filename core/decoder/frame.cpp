// Frame decoding: sync and trees, band envelopes, the noise layer, atoms, synthesis and the
// output ring.
//
// Frame format (no field aligned): sync (0x525A, 0x5449); the descriptions of the envelope
// value, envelope run, level and gap trees; one envelope track per stream channel and band;
// one atom list per resolution L = 0..4 and stream channel. Nothing else: the frame's end is
// known only by decoding it, and the next frame is found by searching for its sync.

#include <algorithm>
#include <cstring>

#include "core/decoder/decoder_state.hpp"
#include "core/decoder/tables.hpp"

namespace zarrow {

namespace {

inline void addTo(int32_t& element, int32_t value)
{
    element = static_cast<int32_t>(static_cast<uint32_t>(element) + static_cast<uint32_t>(value));
}

inline void subtractFrom(int32_t& element, int32_t value)
{
    element = static_cast<int32_t>(static_cast<uint32_t>(element) - static_cast<uint32_t>(value));
}

// Envelope values: symbols 0, 1, 2, 3, 4 stand for 0, +1, -1, +2, -2.
inline int32_t signedValue(int32_t symbol) { return symbol % 2 == 1 ? (symbol + 1) / 2 : -(symbol / 2); }

// (a · b) >> 12 formed in 64 bits, truncated to 32.
inline int32_t scaled(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} * b) >> 12); }

} // namespace

const int32_t* DecoderState::decodeFrame()
{
    if (!setUp_)
        return nullptr;
    prepareRows();
    // The block holds the tail of the frame before in its first binCount samples; the synthesis
    // adds to those and writes every later sample, up to the first binCount of the next block.
    outputBlock_ = ring_.data() + size_t(ringPos_) * outputChannels;

    onSync_ = reader_.findNextSync();
    const int32_t wanted = nextFrame_.load(std::memory_order_relaxed);
    moveToWantedFrame(wanted);
    const bool dataRead = !reader_.endOfData();
    lastFrameRead_ = dataRead;
    if (dataRead) {
        reader_.skipSync();
        for (int tree = 0; tree < kTreeCount; ++tree)
            if (decoder::readTree(reader_, trees_[tree]) != decoder::TreeResult::kTreeKept)
                decoder::buildLookup(trees_[tree], lookups_[tree]);
        decodeEnvelopes();
        reconstructSpectrum();
        for (int resolution = 0; resolution < decoder::kAtomResolutions; ++resolution)
            for (int c = 0; c < streamChannels_; ++c)
                decodeAtoms(resolution, outputChannels == 1 ? 0 : c);
    }
    synthesizeFrame();

    // The next search reaches the sync after the one just read. Without data the reader stands
    // where it stood: at the end, or on a sync in the last word that it could not read past.
    if (dataRead)
        readerFrame_ += 1;
    // A seek stored while this frame was decoded stands as it was asked for.
    int32_t expected = wanted;
    nextFrame_.compare_exchange_strong(expected, wanted + 1, std::memory_order_relaxed);
    advanceRing();
    return outputBlock_;
}

// Carries rows 128..143 onto rows 0..15 and clears what the atoms will add to: rows 128..143
// and the odd rows from 17 on. The even rows from 16 on are replaced by the noise layer.
void DecoderState::prepareRows()
{
    const size_t rowBytes = size_t(binCount) * sizeof(int32_t);
    for (int o = 0; o < outputChannels; ++o) {
        for (Plane plane : {Plane::kRe, Plane::kIm}) {
            std::memcpy(rowOf(plane, o, 0), rowOf(plane, o, kSubblocksPerFrame), kCarriedRows * rowBytes);
            std::memset(rowOf(plane, o, kSubblocksPerFrame), 0, kCarriedRows * rowBytes);
            for (int row = kCarriedRows + 1; row < kSubblocksPerFrame; row += 2)
                std::memset(rowOf(plane, o, row), 0, rowBytes);
        }
    }
}

// Closes the distance between the reader's frame and the wanted one, one sync at a time.
// readerFrame counts the sync the reader stands on, or the syncs there are when it stands at
// the end of the data, so that a seek back from there lands on the frame asked for.
void DecoderState::moveToWantedFrame(int32_t wanted)
{
    while (readerFrame_ > wanted) {
        if (!reader_.findPreviousSync()) {
            // No sync lies before the reader: it stays where it is, and so would every further
            // step back.
            readerFrame_ = wanted;
            break;
        }
        onSync_ = true;
        readerFrame_ -= 1;
    }
    while (readerFrame_ < wanted && onSync_) {
        reader_.skipSync();
        onSync_ = reader_.findNextSync();
        readerFrame_ += 1;
    }
}

// One track per stream channel and band: a start value, then (run, change) pairs whose runs
// add up to 63, each run a straight line to its end value, truncated toward zero.
void DecoderState::decodeEnvelopes()
{
    const size_t stepBytes = size_t(bandCount_);
    for (int c = 0; c < streamChannels_; ++c) {
        uint8_t* levels = envelopeLevels_.data() + size_t(c) * kNoiseBlocksPerFrame * stepBytes;
        for (int band = 0; band < bandCount_; ++band) {
            int32_t from = signedValue(symbol(kEnvValueTree, false));
            levels[band] = static_cast<uint8_t>(from);
            int step = 0;
            while (step != kNoiseBlocksPerFrame - 1) {
                const int32_t run = symbol(kEnvRunTree, true) + 1;
                const int32_t to = from + signedValue(symbol(kEnvValueTree, false));
                // A run that passes the last step is cut there; the band's track ends.
                const int32_t steps = std::min(run, kNoiseBlocksPerFrame - 1 - step);
                // from + (k·change) / run truncated toward zero, stepped without dividing:
                // floor(k·|change| / run) kept as quotient and remainder.
                const int32_t change = to - from;
                const int32_t magnitude = change < 0 ? -change : change;
                const int32_t quotientStep = magnitude / run, remainderStep = magnitude % run;
                int32_t quotient = 0, remainder = 0;
                for (int32_t k = 1; k <= steps; ++k) {
                    quotient += quotientStep;
                    remainder += remainderStep;
                    if (remainder >= run) {
                        quotient += 1;
                        remainder -= run;
                    }
                    levels[size_t(step + k) * stepBytes + band] =
                        static_cast<uint8_t>(from + (change < 0 ? -quotient : quotient));
                }
                from = to;
                step += steps;
            }
        }
    }
}

// Noise into the even rows: steps whose row lies among the carried rows 0..15 add to them,
// the later ones replace their row. A stereo stream decoded to mono folds both channels.
void DecoderState::reconstructSpectrum()
{
    const size_t channelBytes = size_t(kNoiseBlocksPerFrame) * bandCount_;
    const auto levels = [&](int c, int step) { return envelopeLevels_.data() + c * channelBytes + size_t(step) * bandCount_; };
    if (streamChannels_ == outputChannels) {
        for (int c = 0; c < streamChannels_; ++c)
            for (int step = 0; step < kNoiseBlocksPerFrame; ++step)
                noise_.synthesizeRow(2 * step < kCarriedRows, c, levels(c, step), nullptr, eqTable_,
                                     rowOf(Plane::kRe, c, 2 * step), rowOf(Plane::kIm, c, 2 * step));
    } else {
        for (int step = 0; step < kNoiseBlocksPerFrame; ++step)
            noise_.synthesizeRow(2 * step < kCarriedRows, 0, levels(0, step), levels(1, step), eqTable_,
                                 rowOf(Plane::kRe, 0, 2 * step), rowOf(Plane::kIm, 0, 2 * step));
    }
}

// One atom list of resolution L: a position walks through 2^(L+3) groups of 2^(4-L) rows, each
// with F = 2^(p+10-L) position values of which 1..F-2 are used (F-1 is position 1 of the next
// group). Each atom is a gap, a level class and a 3-bit phase; the gap that carries the
// position past the last group ends the list. The bin is the position without its 4-L lowest
// bits; those set the frequency between bins. An atom is a pair of opposite values at bins
// h and h+1 under a sine window over 2·2^(4-L) - 1 rows.
// The atoms of a group are gathered first and then added row by row, so that the rows they
// share are walked once, while they are in cache, instead of once per atom.
void DecoderState::decodeAtoms(int resolution, int outputChannel)
{
    const int32_t positions = 1 << (streamRateShift_ + 10 - resolution);
    const int32_t groups = 1 << (resolution + 3);
    // The reader through a window in a local, which the atoms written below cannot alias.
    decoder::BitWindow reader(reader_);
    const decoder::HuffmanTree& gapTree = trees_[kGapTree];
    const decoder::TreeLookup& gapLookup = lookups_[kGapTree];
    const decoder::HuffmanTree& levelTree = trees_[kLevelTree];
    const decoder::TreeLookup& levelLookup = lookups_[kLevelTree];
    int32_t position = 1;
    int32_t group = 0;
    size_t pending = 0;
    for (;;) {
        // An atom whose codes the lookups resolve takes at most 23 + 8 + 3 bits.
        reader.refill();
        position += decoder::decodeSymbol(reader, gapTree, gapLookup, true);
        if (position >= positions - 1) {
            const int32_t wraps = (position - (positions - 1)) / (positions - 2) + 1;
            position -= wraps * (positions - 2);
            if (pending != 0)
                addGroupAtoms(resolution, outputChannel, group, pending);
            pending = 0;
            group += wraps;
        }
        if (group >= groups)
            break;
        const int32_t levelClass = decoder::decodeSymbol(reader, levelTree, levelLookup, false);
        const int32_t bin = position >> (4 - resolution);
        const int32_t level = decoder::equalizedLevel(levelClass, bin >> rateShift, outputChannel, eqTable_);
        const auto phase = static_cast<int32_t>(reader.readBits(3));
        if (bin != 0 && bin + 1 <= lastBin_) {
            // Phase of row k in 512ths of a turn: the coded phase, minus the bin's own turn,
            // advancing by (2·position + 1)·2^(L+3) per row.
            pendingAtoms_[pending++] = {bin, level * decoder::kLongestAtomWindow, 64 * phase - 256 * bin - 128,
                                        (2 * position + 1) << (resolution + 3)};
        }
        position += 1;
    }
    reader.storeTo(reader_);
}

void DecoderState::addGroupAtoms(int resolution, int outputChannel, int32_t group, size_t atomCount)
{
    const int step = 1 << (4 - resolution);
    const int span = 2 * step - 1;
    const auto& sine = decoder::kSineTable;
    const PendingAtom* atoms = pendingAtoms_.data();
    for (int k = 0; k < span; ++k) {
        const int row = group * step + k;
        int32_t* re = rowOf(Plane::kRe, outputChannel, row);
        int32_t* im = rowOf(Plane::kIm, outputChannel, row);
        // The amplitudes of row k: the window's weight times the atom's gain.
        const int32_t* amplitudes = decoder::kAtomAmplitude[resolution].data() + k;
        for (size_t a = 0; a < atomCount; ++a) {
            const PendingAtom atom = atoms[a]; // a copy: the row writes cannot change it
            const int32_t angle = (atom.phaseStart + (k + 1) * atom.phaseStep) & 511;
            const int32_t amplitude = amplitudes[atom.amplitudes];
            const int32_t sn = scaled(amplitude, sine[angle]);
            const int32_t cs = scaled(amplitude, sine[(angle + 128) & 511]);
            addTo(re[atom.bin], sn);
            subtractFrom(re[atom.bin + 1], sn);
            addTo(im[atom.bin], cs);
            subtractFrom(im[atom.bin + 1], cs);
        }
    }
}

void DecoderState::synthesizeFrame()
{
    int32_t* block = ring_.data() + size_t(ringPos_) * outputChannels;
    for (int o = 0; o < outputChannels; ++o)
        decoder::synthesizeRows(rowOf(Plane::kRe, o, 0), rowOf(Plane::kIm, o, 0), binCount, kSubblocksPerFrame,
                                block + o, outputChannels, transformBuffer_, synthesisPath_);
}

// Moves to the next block; from the fourth block the tail written there goes back to the start
// of the ring (the rest of that block is written anew by the next frame). The block just
// handed out is not touched.
void DecoderState::advanceRing()
{
    ringPos_ += frameLength;
    if (ringPos_ >= ringLength_ - frameLength) {
        std::memcpy(ring_.data(), ring_.data() + size_t(ringPos_) * outputChannels,
                    size_t(binCount) * outputChannels * sizeof(int32_t));
        ringPos_ = 0;
    }
}

} // namespace zarrow
