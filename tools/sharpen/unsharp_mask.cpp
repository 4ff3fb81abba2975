#include "unsharp_mask.h"

#include <cmath>
#include <cstdlib>

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "clamp.h"
#include "gaussian_blur.h"
#include "pixel_kit.h"
#include "processor_features.h"
#include "round_half_even.h"

namespace tavrel {
namespace {

struct Mask {
    double share;  // amount / 100
    double threshold;
};

std::uint8_t Sharpened(std::uint8_t original, std::uint8_t blurred, double share) noexcept {
    const int difference = original - blurred;
    return static_cast<std::uint8_t>(RoundHalfEven(Clamp(original + share * difference, 0, 255)));
}

bool FarEnough(const std::uint8_t* original, const std::uint8_t* blurred,
               double threshold) noexcept {
    if (threshold <= 0) return true;  // every difference is at least 0: skip the brightness
    const std::int32_t before = PixelKit::LumaOfBytes(original[0], original[1], original[2]);
    const std::int32_t after = PixelKit::LumaOfBytes(blurred[0], blurred[1], blurred[2]);
    return std::abs(before - after) >= threshold;
}

}  // namespace

namespace unsharp_mask_detail {

void SharpenRowPortable(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                        double share, double threshold) noexcept {
    const Mask mask{share, threshold};
    for (std::int32_t x = 0; x < width; ++x, input += 4, blurred += 4) {
        if (FarEnough(input, blurred, mask.threshold)) {
            for (int c = 0; c < 3; ++c) blurred[c] = Sharpened(input[c], blurred[c], mask.share);
        } else {
            for (int c = 0; c < 3; ++c) blurred[c] = input[c];
        }
        blurred[3] = input[3];
    }
}

#if defined(__x86_64__)
// Without a threshold every pixel is sharpened: one pixel's channels at a time. The values
// are finite, so the minimum and maximum clamp as Clamp does and the processor's
// round-to-nearest-even rounds as RoundHalfEven does; the tests hold this to the portable
// code.
__attribute__((target("avx2"))) void SharpenRowAvx2(const std::uint8_t* input,
                                                    std::uint8_t* blurred, std::int32_t width,
                                                    double share) noexcept {
    const __m256d low = _mm256_setzero_pd();
    const __m256d high = _mm256_set1_pd(255);
    const __m256d factor = _mm256_set1_pd(share);
    for (std::int32_t x = 0; x < width; ++x, input += 4, blurred += 4) {
        std::int32_t originalBytes;
        std::int32_t blurredBytes;
        std::memcpy(&originalBytes, input, 4);
        std::memcpy(&blurredBytes, blurred, 4);
        const __m256d original =
            _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(originalBytes)));
        const __m256d smooth =
            _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(blurredBytes)));
        const __m256d sharpened =
            _mm256_add_pd(original, _mm256_mul_pd(factor, _mm256_sub_pd(original, smooth)));
        const __m256d clamped = _mm256_min_pd(_mm256_max_pd(sharpened, low), high);
        const __m256d rounded =
            _mm256_round_pd(clamped, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m128i words = _mm_packus_epi32(_mm256_cvtpd_epi32(rounded), _mm_setzero_si128());
        auto bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
        bytes = (bytes & 0x00FFFFFFu) | (static_cast<std::uint32_t>(input[3]) << 24);
        std::memcpy(blurred, &bytes, 4);
    }
}

// The same four pixels at a time.
// GCC 12 takes the intrinsics' deliberately undefined pass-through values for uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx512f"))) void SharpenRowAvx512(const std::uint8_t* input,
                                                         std::uint8_t* blurred, std::int32_t width,
                                                         double share) noexcept {
    const __m512d low = _mm512_setzero_pd();
    const __m512d high = _mm512_set1_pd(255);
    const __m512d factor = _mm512_set1_pd(share);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4, input += 16, blurred += 16) {
        const __m128i originalBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input));
        const __m512i original = _mm512_cvtepu8_epi32(originalBytes);
        const __m512i smooth =
            _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blurred)));
        __m256i halves[2];
        for (int h = 0; h < 2; ++h) {
            const __m512d was = _mm512_cvtepi32_pd(h == 0 ? _mm512_castsi512_si256(original)
                                                          : _mm512_extracti64x4_epi64(original, 1));
            const __m512d blur = _mm512_cvtepi32_pd(h == 0 ? _mm512_castsi512_si256(smooth)
                                                           : _mm512_extracti64x4_epi64(smooth, 1));
            const __m512d sharpened =
                _mm512_add_pd(was, _mm512_mul_pd(factor, _mm512_sub_pd(was, blur)));
            const __m512d clamped = _mm512_min_pd(_mm512_max_pd(sharpened, low), high);
            halves[h] = _mm512_cvtpd_epi32(
                _mm512_roundscale_pd(clamped, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
        }
        const __m128i bytes = _mm512_cvtepi32_epi8(
            _mm512_inserti64x4(_mm512_castsi256_si512(halves[0]), halves[1], 1));
        // Alpha stays the original's.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blurred),
                         _mm_blendv_epi8(bytes, originalBytes, alphaBytes));
    }
    SharpenRowAvx2(input, blurred, width - x, share);
}
#pragma GCC diagnostic pop

#else
void SharpenRowAvx512(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                      double share) noexcept {
    SharpenRowPortable(input, blurred, width, share, 0);
}

void SharpenRowAvx2(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                    double share) noexcept {
    SharpenRowPortable(input, blurred, width, share, 0);
}
#endif

}  // namespace unsharp_mask_detail

namespace {

void SharpenRow(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                const void* context) noexcept {
    const Mask& mask = *static_cast<const Mask*>(context);
    if (mask.threshold <= 0 && HasAvx512()) {
        unsharp_mask_detail::SharpenRowAvx512(input, blurred, width, mask.share);
    } else if (mask.threshold <= 0 && HasAvx2()) {
        unsharp_mask_detail::SharpenRowAvx2(input, blurred, width, mask.share);
    } else {
        unsharp_mask_detail::SharpenRowPortable(input, blurred, width, mask.share, mask.threshold);
    }
}

}  // namespace

std::int32_t RunUnsharpMask(const ImageJob& job, const UnsharpMaskSettings& mask,
                            const WorkSettings& settings) noexcept {
    const Mask context{.share = mask.amount / 100, .threshold = mask.threshold};
    return RunGaussianFilter(job, mask.radius, settings,
                             PixelFinish{.finishRow = &SharpenRow, .context = &context});
}

}  // namespace tavrel
