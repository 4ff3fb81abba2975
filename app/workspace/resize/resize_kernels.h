#pragma once
// The inner loops of the smooth resize, compiled for several instruction sets and chosen
// at run time. Every destination value is the sum of its taps taken in order, one
// multiplication and one addition each, so every variant gives the same bits.

#include <cstdint>

namespace tavrel::resize_detail {

/// Writes the source pixels of indices [low, high] (clamped to 0..rowLength − 1) to `out`,
/// 4 bytes each, a pixel of alpha 0 replaced by transparent white (255, 255, 255, 0).
void PrepareRow(const std::uint8_t* row, int rowLength, std::int64_t low, std::int64_t high,
                std::uint8_t* out);

/// For each of `count` destination pixels i: out[4i + c] = Σ_k weights[i·taps + k] ×
/// prepared[4 (firstTaps[i] + k) + c], the sum taken in order of k from +0.0.
void FilterRow(const std::uint8_t* prepared, const std::int64_t* firstTaps, const double* weights,
               int taps, int count, double* out);

/// Where the caller reads two rows next, as addresses indexed like the prepared rows
/// (index j at first + 4j); 0 for none. Only fetched early into the cache, never read.
struct ReadAhead {
    std::uintptr_t first = 0;
    std::uintptr_t second = 0;
};

/// FilterRow of two rows with the same taps, each row's values to its own `out`. The
/// pixels of `ahead` are fetched from memory meanwhile.
void FilterRowPair(const std::uint8_t* prepared0, const std::uint8_t* prepared1,
                   const std::int64_t* firstTaps, const double* weights, int taps, int count,
                   double* out0, double* out1, ReadAhead ahead = {});

/// FilterRow without AVX2, as processors without it run it; the same bits.
void FilterRowPortable(const std::uint8_t* prepared, const std::int64_t* firstTaps,
                       const double* weights, int taps, int count, double* out);

/// out[i] = Σ_k weights[k] × rows[k][i] for i < count, in order of k from +0.0, then each
/// value clamped to 0..255, rounded half to even and stored as a byte.
void FilterColumns(const double* const* rows, const double* weights, int taps, int count,
                   std::uint8_t* out);

/// FilterColumns of two destination rows at once: the first takes rows[0 .. taps) with
/// `weights0`, the second rows[offset .. offset + taps) with `weights1`; a row both use is
/// read once. Requires 0 <= offset <= taps.
void FilterColumnsPair(const double* const* rows, const double* weights0, const double* weights1,
                       int taps, int offset, int count, std::uint8_t* out0, std::uint8_t* out1);

/// The loops behind the functions above, one table per instruction set.
struct ResizeKernels {
    /// PrepareRow for pixels inside the row: `count` pixels from `p` to `out`.
    void (*prepareInside)(const std::uint8_t* p, std::int64_t count, std::uint8_t* out);
    void (*filterRow)(const std::uint8_t* prepared, const std::int64_t* firstTaps,
                      const double* weights, int taps, int count, double* out);
    void (*filterRowPair)(const std::uint8_t* prepared0, const std::uint8_t* prepared1,
                          const std::int64_t* firstTaps, const double* weights, int taps, int count,
                          double* out0, double* out1, ReadAhead ahead);
    void (*filterColumns)(const double* const* rows, const double* weights, int taps, int count,
                          std::uint8_t* out);
    void (*filterColumnsPair)(const double* const* rows, const double* weights0,
                              const double* weights1, int taps, int offset, int count,
                              std::uint8_t* out0, std::uint8_t* out1);
};

/// Plain C++, for any processor.
const ResizeKernels& PortableResizeKernels();
/// For processors with AVX2; the portable table off x86-64.
const ResizeKernels& Avx2ResizeKernels();
/// The widest table this processor runs, chosen once.
const ResizeKernels& BestResizeKernels();

}  // namespace tavrel::resize_detail
