/*
 * Runs the two passes of a resize: rows of bytes are prepared and filtered into doubles, then
 * columns of those doubles are summed and rounded to bytes. The public functions forward to the
 * table that BestResizeKernels picks, while the portable loops here fill the table for processors
 * without AVX2. Work goes in blocks with a loop for the remainder, and both must add the taps in
 * the same order, or a pixel's value would depend on its place in the row.
 */
#include "workspace/resize/resize_kernels.h"

#include <algorithm>
#include <cstring>

#include "common/threads/processor_features.h"
#include "workspace/resize/resize_loops.h"

namespace tavrel::resize_detail {
namespace {

// Four lanes of doubles: one pixel's four channels. Operations are lane by lane, so a
// lane computes exactly what scalar code would. Only 8-byte aligned and read through
// pointers, never passed by value, which keeps the calling convention of the variant
// without AVX out of it.
typedef double Pixel4 __attribute__((vector_size(32), aligned(8), may_alias));
// An alignment of 1 and may_alias let a pixel be loaded from any byte address without breaking the
// aliasing rules.
typedef std::uint8_t Bytes4 __attribute__((vector_size(4), aligned(1), may_alias));

// The four bytes at p as four doubles.
#define WIDEN_PIXEL(p) __builtin_convertvector(*reinterpret_cast<const Bytes4*>(p), Pixel4)
// Pixel4 needs only 8-byte alignment, so any double array can take the store.
#define STORE_PIXEL(p, v) (*reinterpret_cast<Pixel4*>(p) = (v))

void prepareInsidePortable(const std::uint8_t* p, std::int64_t count, std::uint8_t* out) {
    PrepareInsideLoop(p, count, out);
}

// Sixteen values at a time, their sums held over all the taps, as in the AVX2 loop.
void filterColumnsPortable(const double* const* rows, const double* weights, int taps, int count,
                           std::uint8_t* out) {
    // Blocks stop at the last multiple of 16: with a count of 40 they cover 0 to 31, and the last
    // loop does the other 8 values singly.
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        Pixel4 a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (int k = 0; k < taps; ++k) {
            const double w = weights[k];
            // The row pointers stay fixed and i moves along them, so each row must hold at least
            // count doubles.
            const double* row = rows[k] + i;
            a0 = a0 + w * *reinterpret_cast<const Pixel4*>(row);
            a1 = a1 + w * *reinterpret_cast<const Pixel4*>(row + 4);
            a2 = a2 + w * *reinterpret_cast<const Pixel4*>(row + 8);
            a3 = a3 + w * *reinterpret_cast<const Pixel4*>(row + 12);
        }
        // Rounding happens once per value, after its whole sum; rounding inside the tap loop would
        // change the result.
        double sums[16];
        STORE_PIXEL(sums, a0);
        STORE_PIXEL(sums + 4, a1);
        STORE_PIXEL(sums + 8, a2);
        STORE_PIXEL(sums + 12, a3);
        for (int l = 0; l < 16; ++l) out[i + l] = RoundedByte(sums[l]);
    }
    for (; i < count; ++i) out[i] = RoundedByte(ColumnSum(rows, weights, taps, i));
}

// The read-ahead is only a hint, so ignoring it changes no output. The rows share taps but not
// data, and two single passes give the pair's result.
void filterRowPairPortable(const std::uint8_t* prepared0, const std::uint8_t* prepared1,
                           const std::int64_t* firstTaps, const double* weights, int taps,
                           int count, double* out0, double* out1, ReadAhead /*ahead*/) {
    FilterRowPortable(prepared0, firstTaps, weights, taps, count, out0);
    FilterRowPortable(prepared1, firstTaps, weights, taps, count, out1);
}

// The second window starts offset rows further on: with 4 taps and an offset of 1 the calls use
// rows 0 to 3 and 1 to 4, so rows must hold offset + taps pointers.
void filterColumnsPairPortable(const double* const* rows, const double* weights0,
                               const double* weights1, int taps, int offset, int count,
                               std::uint8_t* out0, std::uint8_t* out1) {
    filterColumnsPortable(rows, weights0, taps, count, out0);
    filterColumnsPortable(rows + offset, weights1, taps, count, out1);
}

}  // namespace

// Splits the range into a part left of the row, a part inside it and a part right of it, each of
// which may be empty. For a row of 10 pixels and the range -2 to 11, two copies of the first pixel
// go to out, then 10 pixels from byte 8 on, then two copies of the last from byte 48 on.
void PrepareRow(const std::uint8_t* row, int rowLength, std::int64_t low, std::int64_t high,
                std::uint8_t* out) {
    const std::int64_t insideLow = std::max<std::int64_t>(low, 0);
    const std::int64_t insideHigh = std::min<std::int64_t>(high, rowLength - 1);
    // Indices off either end repeat the edge pixel.
    const std::uint32_t first = PreparedPixel(row);
    const std::uint32_t last = PreparedPixel(row + 4 * (std::int64_t{rowLength} - 1));
    // The test against high matters when the whole range lies left of the row: for -5 to -3,
    // insideLow is 0 and the loop must still end at -3.
    for (std::int64_t j = low; j <= high && j < insideLow; ++j) {
        std::memcpy(out + 4 * (j - low), &first, 4);
    }
    // Skipped when the range misses the row entirely, as the pixel count would then be zero or
    // negative.
    if (insideLow <= insideHigh) {
        BestResizeKernels().prepareInside(row + 4 * insideLow, insideHigh - insideLow + 1,
                                          out + 4 * (insideLow - low));
    }
    // Starting no lower than low keeps the writes inside out when the range begins beyond the
    // row's end.
    for (std::int64_t j = std::max(insideHigh + 1, low); j <= high; ++j) {
        std::memcpy(out + 4 * (j - low), &last, 4);
    }
}

// Four destination pixels at a time: four independent sums keep the adder busy while
// each sum still runs over its taps in order.
void FilterRowPortable(const std::uint8_t* prepared, const std::int64_t* firstTaps,
                       const double* weights, int taps, int count, double* out) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const std::uint8_t* s0 = prepared + 4 * firstTaps[i];
        const std::uint8_t* s1 = prepared + 4 * firstTaps[i + 1];
        const std::uint8_t* s2 = prepared + 4 * firstTaps[i + 2];
        const std::uint8_t* s3 = prepared + 4 * firstTaps[i + 3];
        // Widened before the multiplication, so that i * taps cannot overflow an int on long rows
        // with many taps.
        const double* w0 = weights + static_cast<std::ptrdiff_t>(i) * taps;
        const double* w1 = w0 + taps;
        const double* w2 = w1 + taps;
        const double* w3 = w2 + taps;
        Pixel4 a0 = {}, a1 = {}, a2 = {}, a3 = {};
        // Padding taps of weight 0 are read too, so the prepared row must reach firstTaps[i] +
        // taps - 1 for each pixel.
        for (int k = 0; k < taps; ++k) {
            a0 = a0 + w0[k] * WIDEN_PIXEL(s0 + 4 * k);
            a1 = a1 + w1[k] * WIDEN_PIXEL(s1 + 4 * k);
            a2 = a2 + w2[k] * WIDEN_PIXEL(s2 + 4 * k);
            a3 = a3 + w3[k] * WIDEN_PIXEL(s3 + 4 * k);
        }
        STORE_PIXEL(out + 4 * i, a0);
        STORE_PIXEL(out + 4 * (i + 1), a1);
        STORE_PIXEL(out + 4 * (i + 2), a2);
        STORE_PIXEL(out + 4 * (i + 3), a3);
    }
    // The up to three pixels left over take the same steps in the same order, so they get the same
    // bits as in a block.
    for (; i < count; ++i) {
        const std::uint8_t* s = prepared + 4 * firstTaps[i];
        const double* w = weights + static_cast<std::ptrdiff_t>(i) * taps;
        Pixel4 a = {};
        for (int k = 0; k < taps; ++k) a = a + w[k] * WIDEN_PIXEL(s + 4 * k);
        STORE_PIXEL(out + 4 * i, a);
    }
}

void FilterRow(const std::uint8_t* prepared, const std::int64_t* firstTaps, const double* weights,
               int taps, int count, double* out) {
    BestResizeKernels().filterRow(prepared, firstTaps, weights, taps, count, out);
}

void FilterRowPair(const std::uint8_t* prepared0, const std::uint8_t* prepared1,
                   const std::int64_t* firstTaps, const double* weights, int taps, int count,
                   double* out0, double* out1, ReadAhead ahead) {
    BestResizeKernels().filterRowPair(prepared0, prepared1, firstTaps, weights, taps, count, out0,
                                      out1, ahead);
}

void FilterColumns(const double* const* rows, const double* weights, int taps, int count,
                   std::uint8_t* out) {
    BestResizeKernels().filterColumns(rows, weights, taps, count, out);
}

void FilterColumnsPair(const double* const* rows, const double* weights0, const double* weights1,
                       int taps, int offset, int count, std::uint8_t* out0, std::uint8_t* out1) {
    BestResizeKernels().filterColumnsPair(rows, weights0, weights1, taps, offset, count, out0,
                                          out1);
}

const ResizeKernels& PortableResizeKernels() {
    // Static storage, because callers keep references to the table.
    static constexpr ResizeKernels kernels{
        .prepareInside = &prepareInsidePortable,
        .filterRow = &FilterRowPortable,
        .filterRowPair = &filterRowPairPortable,
        .filterColumns = &filterColumnsPortable,
        .filterColumnsPair = &filterColumnsPairPortable,
    };
    return kernels;
}

#if !defined(__x86_64__)
// Off x86-64 the portable loops are all there is.
const ResizeKernels& Avx2ResizeKernels() {
    // Handing back the portable table keeps BestResizeKernels valid here whatever HasAvx2 answers.
    return PortableResizeKernels();
}
#endif

const ResizeKernels& BestResizeKernels() {
    // The processor is asked on the first call only; the initialisation of a local static is
    // thread-safe, so the first calls may come from several threads at once.
    static const ResizeKernels& best = HasAvx2() ? Avx2ResizeKernels() : PortableResizeKernels();
    return best;
}

}  // namespace tavrel::resize_detail
