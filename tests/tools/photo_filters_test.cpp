// The Grey, Invert, Blur and Sharpen filters driven directly, with their thread count and
// a clock the test controls, against their literal formulations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "blur_integer_kernels.h"
#include "blur_kernels.h"
#include "gaussian_blur.h"
#include "grey_filter.h"
#include "invert_filter.h"
#include "literal_filters.h"
#include "picture_assertions.h"
#include "processor_features.h"
#include "progress_recorder.h"
#include "sharpen_kernels.h"
#include "test_picture.h"
#include "unsharp_mask.h"

namespace tavrel {
namespace {

using test::LiteralBlur;
using test::LiteralGrey;
using test::LiteralInvert;
using test::LiteralSharpen;
using test::NoisePicture;
using test::PhotoLikePicture;
using test::ProgressRecorder;
using test::SamePicture;
using test::TestPicture;
using test::UniformPicture;

// Lends the picture's own bytes to a job, so the filter overwrites the picture in place and the
// picture must outlive the job. maxX and maxY are the last valid indices, hence the minus ones: a
// 1x1 picture gives 0 and 0.
ImageJob JobFor(TestPicture& picture, ProgressCallback progress = nullptr) {
    return ImageJob{nullptr,
                    picture.bytes.data(),
                    picture.width - 1,
                    picture.height - 1,
                    picture.pitch(),
                    picture.byteSize(),
                    0,
                    0,
                    progress};
}

// Time stands still on this clock: the difference between two readings is 0, so no progress
// interval can run out.
std::uint32_t StoppedTick() noexcept {
    return 1000;
}

// The minimum share of one pixel per thread is there so that the small pictures of these tests can
// still be split among the threads asked for.
WorkSettings Settings(int threads, TickSource tick = &StoppedTick) {
    return WorkSettings{.tick = tick, .threadCount = threads, .minPixelsPerThread = 1};
}

TestPicture WithAlpha(TestPicture picture, std::uint8_t alpha) {
    // Alpha is the fourth byte of each pixel, so bytes 3, 7, 11 and so on are set. The picture was
    // taken by value, which leaves the caller's copy as it was.
    for (std::size_t i = 3; i < picture.bytes.size(); i += 4) picture.bytes[i] = alpha;
    return picture;
}

// Opaque colour on the left, fully transparent green on the right: what must not bleed.
TestPicture HalfTransparent() {
    TestPicture picture(24, 9);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            if (x < 12) {
                // The factor 10 * x ends at 110 in column 11 and so stays within a byte. Green is
                // 0 on this whole side, so green found here after a blur must have come from the
                // right.
                picture.Set(x, y, 200, 0, static_cast<std::uint8_t>(10 * x), 255);
            } else {
                // Full green under alpha 0 weighs nothing in a premultiplied blur, but would show
                // at once if colours were averaged without their alpha.
                picture.Set(x, y, 0, 255, 0, 0);
            }
        }
    }
    return picture;
}

struct NamedPicture {
    std::string name;
    TestPicture picture;
};

// An opaque photo but for one pixel: what must not take the one-alpha path.
TestPicture OpaqueButOne(std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y,
                         std::uint8_t alpha) {
    TestPicture picture = WithAlpha(PhotoLikePicture(width, height, 14), 255);
    // Runs after WithAlpha, which would otherwise set this pixel back to 255. The coordinates must
    // lie inside the picture.
    picture.At(x, y)[3] = alpha;
    return picture;
}

// Photo-like and adversarial pictures.
std::vector<NamedPicture> Pictures() {
    return {
        {"photo 203x97", PhotoLikePicture(203, 97, 7)},
        // Wider than the pieces a row is worked in, and not a multiple of them.
        {"photo 1300x9", PhotoLikePicture(1300, 9, 13)},
        {"noise with random alpha 64x48", NoisePicture(64, 48, 3)},
        {"1x1", PhotoLikePicture(1, 1, 5)},
        {"1x57", PhotoLikePicture(1, 57, 6)},
        {"61x1", PhotoLikePicture(61, 1, 8)},
        {"alpha 0", WithAlpha(PhotoLikePicture(40, 30, 9), 0)},
        {"alpha 128", WithAlpha(PhotoLikePicture(40, 30, 10), 128)},
        {"alpha 255", WithAlpha(NoisePicture(40, 30, 11), 255)},
        {"uniform", UniformPicture(33, 17, 12, 200, 77, 255)},
        {"uniform half transparent", UniformPicture(17, 33, 250, 3, 128, 128)},
        {"half transparent", HalfTransparent()},
        {"opaque but the last pixel", OpaqueButOne(37, 11, 36, 0, 254)},
        {"opaque but the first pixel", OpaqueButOne(36, 11, 0, 10, 0)},
        {"opaque but one inside", OpaqueButOne(36, 11, 17, 5, 1)},
        // Rows of one alpha blurred in integers before the one that differs turns up, and
        // rows after it blurred premultiplied, in one tile or across tiles.
        {"opaque but one in a late row", OpaqueButOne(45, 120, 20, 101, 3)},
        {"opaque but one in an early row", OpaqueButOne(45, 120, 44, 14, 255 - 1)},
    };
}

using Filter = std::function<void(const ImageJob&, const WorkSettings&)>;
using Literal = std::function<TestPicture(const TestPicture&)>;

// Pairs a filter that works in place with the formula that returns a new picture. Both must be
// built from the same parameters, or their results cannot be compared.
struct FilterCase {
    std::string name;
    Filter filter;
    Literal literal;
};

// Builds the list of cases that the tests loop over. The lambdas capture sigma and mask by value,
// because they are called long after those loop variables are gone.
std::vector<FilterCase> Filters() {
    std::vector<FilterCase> cases{
        {"grey", [](auto& job, auto& s) { RunGreyFilter(job, s); }, &LiteralGrey},
        {"invert", [](auto& job, auto& s) { RunInvertFilter(job, s); }, &LiteralInvert},
    };
    // The kernel reaches floor(3 * sigma) pixels to each side, so these four give radii of 1, 3, 6
    // and 11.
    for (const double sigma : {0.5, 1.0, 2.0, 3.7}) {
        cases.push_back({"blur " + std::to_string(sigma),
                         [sigma](auto& job, auto& s) { RunGaussianFilter(job, sigma, s); },
                         [sigma](const TestPicture& p) { return LiteralBlur(p, sigma); }});
    }
    // Amount, radius and threshold. An amount of 27.5 lies between two whole percents, so filter
    // and formula must round it alike; 2.5 does the same for a threshold between two byte
    // differences, and 255 is the largest difference two bytes can have.
    for (const UnsharpMaskSettings mask :
         {UnsharpMaskSettings{100, 1, 0}, UnsharpMaskSettings{250, 2.5, 8},
          UnsharpMaskSettings{37, 0.5, 2.5}, UnsharpMaskSettings{500, 1.3, 255},
          UnsharpMaskSettings{110, 1, 0}, UnsharpMaskSettings{27.5, 2, 0}}) {
        cases.push_back({"sharpen " + std::to_string(mask.amount) + " " +
                             std::to_string(mask.radius) + " " + std::to_string(mask.threshold),
                         [mask](auto& job, auto& s) { RunUnsharpMask(job, mask, s); },
                         [mask](const TestPicture& p) {
                             return LiteralSharpen(p, mask.amount, mask.radius, mask.threshold);
                         }});
    }
    return cases;
}

// The formula runs once for each picture and filter, and every thread count is held against that
// one result. Eight threads are more than the one-row pictures have rows, so shares that come out
// empty are covered too.
TEST(PhotoFiltersTest, EveryThreadCountGivesTheLiteralResultOnEveryPicture) {
    for (const NamedPicture& input : Pictures()) {
        for (const FilterCase& filter : Filters()) {
            const TestPicture expected = filter.literal(input.picture);
            for (const int threads : {1, 2, 3, 8}) {
                // A fresh copy for each run, since the filter overwrites it; a second run on the
                // same copy would filter its own result.
                TestPicture picture = input.picture;
                filter.filter(JobFor(picture), Settings(threads));
                EXPECT_TRUE(SamePicture(picture, expected))
                    << filter.name << " on " << input.name << ", " << threads << " threads";
            }
        }
    }
}

TEST(PhotoFiltersTest, LargeRadiiCutWidePicturesIntoStripsAndStillMatch) {
    // Radii so large that a thread's rows no longer fit its cache share: the picture is cut
    // into strips as well as bands, each blurring its neighbours' columns again.
    const TestPicture input = PhotoLikePicture(300, 70, 21);
    // The radii are 90 and 300. The first is more than the 70 rows, the second more than the 299
    // columns between the left and right edge, so the kernel also hangs over the picture's borders
    // on opposite sides at once.
    for (const double sigma : {30.0, 100.0}) {
        const TestPicture expected = LiteralBlur(input, sigma);
        for (const int threads : {1, 3}) {
            TestPicture picture = input;
            RunGaussianFilter(JobFor(picture), sigma, Settings(threads));
            EXPECT_TRUE(SamePicture(picture, expected)) << sigma << ", " << threads << " threads";
        }
    }
}

TEST(PhotoFiltersTest, TilesWrittenInPlaceReadTheirNeighboursUnchangedInput) {
    // Wide and tall enough at radius 5 for two strips and several bands, so each tile reads
    // columns and rows its neighbours overwrite; transparent, half and opaque patches cross
    // every seam so that a neighbour's result read in place of its input would show.
    TestPicture input = PhotoLikePicture(1000, 600, 23);
    for (std::int32_t y = 0; y < input.height; ++y) {
        for (std::int32_t x = 0; x < input.width; ++x) {
            // Patches of 7 by 5 pixels that shift diagonally and repeat every 28 columns and 20
            // rows. Pixel (20, 12) gives 2 + 2 = 4, remainder 0, and becomes transparent; (14, 5)
            // gives 2 + 1 = 3 and keeps the photo's alpha.
            const int cell = (x / 7 + y / 5) % 4;
            input.At(x, y)[3] = cell == 0   ? 0
                                : cell == 1 ? 128
                                : cell == 2 ? 255
                                            : input.At(x, y)[3];
        }
    }
    const TestPicture expected = LiteralBlur(input, 5);
    for (const int threads : {1, 2, 3}) {
        TestPicture picture = input;
        RunGaussianFilter(JobFor(picture), 5, Settings(threads));
        EXPECT_TRUE(SamePicture(picture, expected)) << threads << " threads";
    }
}

// Sigma 3 reaches 9 pixels, so the transparent columns 12 to 20 have opaque pixels within reach
// and can gain alpha, while columns 21 to 23 cannot.
TEST(PhotoFiltersTest, BlurKeepsTransparentColourOutOfOpaquePixels) {
    TestPicture picture = HalfTransparent();
    RunGaussianFilter(JobFor(picture), 3, Settings(1));
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            // This takes in pixels that were transparent before and have gained alpha from the
            // left. Their colour must come from the opaque side alone, where green is 0.
            if (pixel[3] != 0) {
                EXPECT_EQ(pixel[1], 0) << x << "," << y << ": green bled in";
            }
        }
    }
    // Far from anything opaque a transparent pixel keeps its own colour.
    EXPECT_EQ(picture.At(23, 4)[1], 255);
    // Column 23 reaches back to column 14, short of the last opaque one at 11, so no alpha arrives
    // and it stays exactly 0.
    EXPECT_EQ(picture.At(23, 4)[3], 0);
}

// A weighted mean of equal values is that value, at the borders as well, where part of the kernel
// lies outside. Weights that miss their total, or a border that darkens, would change some pixel.
TEST(PhotoFiltersTest, UniformPicturesStayUniform) {
    for (const std::uint8_t alpha : {0, 1, 128, 255}) {
        const TestPicture input = UniformPicture(29, 31, 17, 130, 254, alpha);
        for (const double sigma : {0.5, 7.0}) {
            TestPicture blurred = input;
            RunGaussianFilter(JobFor(blurred), sigma, Settings(2));
            EXPECT_TRUE(SamePicture(blurred, input)) << "blur alpha " << int{alpha};
            TestPicture sharpened = input;
            // With no difference between original and blur, even the amount of 500 has nothing to
            // multiply, so sharpening must return its input too.
            RunUnsharpMask(JobFor(sharpened), {500, sigma, 0}, Settings(2));
            EXPECT_TRUE(SamePicture(sharpened, input)) << "sharpen alpha " << int{alpha};
        }
    }
}

// A job or radius that fails the checks must be turned down before the first write, so the picture
// is compared after every single call.
TEST(PhotoFiltersTest, BadLayoutsAndRadiiLeaveTheBufferUntouched) {
    TestPicture picture = PhotoLikePicture(8, 6, 3);
    const TestPicture before = picture;
    // The five jobs share the picture's buffer, and each has one field spoilt below. A write
    // through any of the first four would therefore show up in the picture.
    std::vector<ImageJob> jobs(5, JobFor(picture));
    jobs[0].byteSize -= 1;           // the last pixel would lie outside
    jobs[1].pitch = 4 * 8 - 4;       // rows overlap
    jobs[2].maxX = -1;               // no pixel
    jobs[3].maxY = 6;                // one row too many
    jobs[4].targetBuffer = nullptr;  // no buffer
    for (const ImageJob& job : jobs) {
        for (const FilterCase& filter : Filters()) {
            filter.filter(job, Settings(2));
            EXPECT_TRUE(SamePicture(picture, before)) << filter.name;
        }
    }
    // 0.49 and 100.01 lie just outside the accepted range. NaN makes every ordered comparison
    // false, so a test of the form "below the minimum or above the maximum" would let it pass.
    for (const double sigma : {0.0, 0.49, 100.01, -1.0, std::nan("")}) {
        RunGaussianFilter(JobFor(picture), sigma, Settings(1));
        EXPECT_TRUE(SamePicture(picture, before)) << sigma;
    }
}

TEST(PhotoFiltersTest, BytesBetweenRowsAreLeftAlone) {
    const TestPicture input = NoisePicture(21, 13, 5);
    // Three pixels' worth of padding: rows of 84 bytes lie 96 apart.
    constexpr std::int32_t kPadding = 12;
    const std::int32_t pitch = input.pitch() + kPadding;
    // The marker 0xEE fills everything first and the rows are copied over it, so it survives in
    // the gaps, also in the one after the last row.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(pitch) * input.height, 0xEE);
    for (std::int32_t row = 0; row < input.height; ++row) {
        // Copied row by row because source and buffer have different pitches.
        std::copy_n(input.bytes.data() + static_cast<std::size_t>(row) * input.pitch(),
                    input.pitch(), buffer.data() + static_cast<std::size_t>(row) * pitch);
    }
    for (const FilterCase& filter : Filters()) {
        const TestPicture expected = filter.literal(input);
        std::vector<std::uint8_t> picture = buffer;
        // Built by hand, since JobFor would describe rows that follow each other at the picture's
        // own pitch.
        const ImageJob job{nullptr,
                           picture.data(),
                           input.width - 1,
                           input.height - 1,
                           pitch,
                           static_cast<std::int32_t>(picture.size()),
                           0,
                           0,
                           nullptr};
        filter.filter(job, Settings(2));
        // Pixels and padding are checked apart: the first 84 bytes against the formula, the
        // remaining 12 against the marker.
        for (std::int32_t row = 0; row < input.height; ++row) {
            const std::uint8_t* start = picture.data() + static_cast<std::size_t>(row) * pitch;
            EXPECT_TRUE(
                std::equal(start, start + input.pitch(),
                           expected.bytes.data() + static_cast<std::size_t>(row) * input.pitch()))
                << filter.name << " row " << row;
            EXPECT_EQ(std::count(start + input.pitch(), start + pitch, 0xEE), kPadding)
                << filter.name << " row " << row;
        }
    }
}

// Feeds the same made-up rows to the portable and the vector kernels and asks for equal bytes,
// first for the division back to bytes, then for sharpening. The AVX-512 part runs just where the
// processor has it.
TEST(PhotoFiltersTest, TheProcessorsVariantsGiveThePortableBytes) {
    if (!HasAvx2()) {
        GTEST_SKIP() << "this processor runs the portable code only";
    }
    // Blurred values as the column pass leaves them: quotients on and near halves, beyond
    // both ends of 0..255, and pixels with no alpha at all.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> anyAlpha(0, 255.4);
    std::vector<double> blurred;
    std::vector<std::uint8_t> input;
    for (int pixel = 0; pixel < 4000; ++pixel) {
        // Every 97th pixel has no alpha. Of the others, every fifth gets a multiple of one half up
        // to 0.5 * 510 = 255, so pixel 5 has 2.5 and the rounding of alpha meets exact halves.
        const double alpha = pixel % 97 == 0  ? 0
                             : pixel % 5 == 0 ? 0.5 * (pixel % 511)
                                              : anyAlpha(random);
        for (int c = 0; c < 3; ++c) {
            std::uniform_real_distribution<double> anyColour(-3, 258);
            // Every third pixel takes colours in steps of one half from -1 to 255.5, which puts
            // ties and values just past both ends among the random ones.
            const double colour =
                pixel % 3 == 0 ? 0.5 * static_cast<int>(random() % 514) - 1 : anyColour(random);
            // Stored premultiplied, as the kernel expects: dividing by alpha brings the quotient
            // back to about the colour chosen above.
            blurred.push_back(colour * alpha);
        }
        blurred.push_back(alpha);
        for (int c = 0; c < 4; ++c) input.push_back(static_cast<std::uint8_t>(random()));
    }
    const auto width = static_cast<std::int32_t>(input.size() / 4);
    std::vector<std::uint8_t> portable(input.size());
    std::vector<std::uint8_t> fast(input.size());
    PortableBlurKernels().blurredToBytes(blurred.data(), input.data(), portable.data(), width);
    Avx2BlurKernels().blurredToBytes(blurred.data(), input.data(), fast.data(), width);
    EXPECT_EQ(fast, portable);
    if (HasAvx512F()) {
        // Eight pixels at a time: every start, so halves and zero alphas fall at every place
        // of a group, and rows that end in the middle of one.
        for (std::int32_t start = 0; start < 8; ++start) {
            // From start 3 the whole rest is 3997 pixels, 499 groups of eight and 5 over. The
            // counts 7, 9 and 1 give a row shorter than a group, one pixel more than a group, and
            // a single pixel.
            for (const std::int32_t count : {width - start, 7, 9, 1}) {
                std::vector<std::uint8_t> wide(input.size());
                Avx512BlurKernels().blurredToBytes(blurred.data() + 4 * start,
                                                   input.data() + 4 * start,
                                                   wide.data() + 4 * start, count);
                // Cuts out the pixels that were converted. The output was written at the same
                // offset as in the portable row, so equal positions can be compared; the rest of
                // wide is still zero.
                const auto bytes = [start, count](const std::vector<std::uint8_t>& all) {
                    return std::vector<std::uint8_t>(all.begin() + 4 * start,
                                                     all.begin() + 4 * (start + count));
                };
                EXPECT_EQ(bytes(wide), bytes(portable)) << start << " " << count;
            }
        }
    }

    // From here on fast serves as the blurred row. Sharpening reads it and writes its result over
    // it, so every call gets a copy of its own.
    for (const std::int32_t amount : {0, 1, 37, 50, 100, 110, 250, 499, 500}) {
        std::vector<std::uint8_t> sharpPortable = fast;
        std::vector<std::uint8_t> sharpFast = fast;
        // A threshold of 0 makes this the reference for the vector kernel, which takes no
        // threshold.
        SharpenRowWithThreshold(input.data(), sharpPortable.data(), width, amount, 0);
        Avx2SharpenKernels().sharpenRow(input.data(), sharpFast.data(), width, amount);
        EXPECT_EQ(sharpFast, sharpPortable) << amount;
        // Rows that end in the middle of eight pixels, the rest untouched.
        for (const std::int32_t count : {width - 1, 9, 7}) {
            std::vector<std::uint8_t> sharpShort = fast;
            Avx2SharpenKernels().sharpenRow(input.data(), sharpShort.data(), count, amount);
            std::vector<std::uint8_t> expected = fast;
            // The first count pixels must be sharpened and the others must still hold the blurred
            // bytes: for a count of 9, that is 36 new bytes and then the old row.
            std::copy_n(sharpPortable.begin(), 4 * count, expected.begin());
            EXPECT_EQ(sharpShort, expected) << amount << " " << count;
        }
    }
}

// Runs each pass of the integer blur in both variants on the same data, then the alpha test, then
// sums chosen to land on exact halves.
TEST(PhotoFiltersTest, TheIntegerKernelsOfEveryProcessorGiveThePortableValues) {
    if (!HasAvx2()) {
        GTEST_SKIP() << "this processor runs the portable code only";
    }
    // Random bytes, and all 255 where the sums come closest to 2^32; row lengths that end
    // in the middle of a vector; every radius with kernels of its own (1 .. 8), the next,
    // and wide kernels.
    std::mt19937 random(11);
    // With floor(3 * sigma) the radii are 1 to 8 in order, then 9, 15 and 60.
    for (const double sigma : {0.5, 0.7, 1.0, 1.4, 1.7, 2.0, 2.4, 2.7, 3.0, 5.0, 20.0}) {
        const std::vector<std::int32_t> weights = GaussianWeights(sigma);
        // The weights hold the centre and one side of the symmetric kernel, so the radius is one
        // less than their number.
        const auto radius = static_cast<std::int32_t>(weights.size()) - 1;
        // With every byte 255 and each pass weighing 4096 in total, the final sum is 255 * 2^24.
        // Adding one half, 2^23, still stays below 2^32.
        for (const bool saturated : {false, true}) {
            // Lengths in bytes, all whole pixels: 1, 7, 16, 33 and 250 of them.
            for (const std::int64_t n : {4, 28, 64, 132, 1000}) {
                // Rows of bytes, each with the radius' pixels either side.
                const std::int64_t padded = n + 8 * radius;
                // One row for the centre and radius rows above and below it, as the column pass
                // needs them for a single output row.
                std::vector<std::vector<std::uint8_t>> ring(
                    2 * radius + 1, std::vector<std::uint8_t>(static_cast<std::size_t>(padded)));
                std::vector<const std::uint8_t*> rows;
                for (auto& row : ring) {
                    for (std::uint8_t& byte : row) {
                        byte = saturated ? 255 : static_cast<std::uint8_t>(random());
                    }
                    rows.push_back(row.data());
                }
                // The column sums of each table, split in their two parts.
                std::vector<std::vector<std::uint16_t>> low(
                    2, std::vector<std::uint16_t>(static_cast<std::size_t>(padded)));
                std::vector<std::vector<std::uint16_t>> high = low;
                // A column sum can reach 255 * 4096 = 1044480, which takes 20 bits. That is why it
                // is handed on in two 16-bit tables, low and high.
                PortableIntegerBlurKernels().blurAcrossRows(
                    rows.data(), low[0].data(), high[0].data(), padded, weights.data(), radius);
                Avx2IntegerBlurKernels().blurAcrossRows(rows.data(), low[1].data(), high[1].data(),
                                                        padded, weights.data(), radius);
                EXPECT_EQ(low[1], low[0]) << sigma << " " << n;
                EXPECT_EQ(high[1], high[0]) << sigma << " " << n;
                std::vector<std::vector<std::uint8_t>> along(
                    2, std::vector<std::uint8_t>(static_cast<std::size_t>(n)));
                // Starts 4 * radius bytes in, so the kernel finds radius pixels on either side of
                // the n bytes it writes. Both variants read the portable sums, so a difference in
                // the first pass does not appear again as one in the second.
                PortableIntegerBlurKernels().blurAlongRow(
                    low[0].data() + 4 * radius, high[0].data() + 4 * radius, along[0].data(), n,
                    weights.data(), radius);
                Avx2IntegerBlurKernels().blurAlongRow(low[0].data() + 4 * radius,
                                                      high[0].data() + 4 * radius, along[1].data(),
                                                      n, weights.data(), radius);
                EXPECT_EQ(along[1], along[0]) << sigma << " " << n;
                if (saturated) {
                    // Equality alone would accept two variants that overflow in the same way, so
                    // the saturated result is also held against its known value.
                    EXPECT_EQ(along[0], std::vector<std::uint8_t>(along[0].size(), 255));
                }
            }
        }
    }
    // The alpha test: colour never matters, one other alpha anywhere does, in the vector
    // part of a row and in its rest.
    for (const IntegerBlurKernels* kernels :
         {&PortableIntegerBlurKernels(), &Avx2IntegerBlurKernels()}) {
        for (const std::int64_t count : {1, 31, 32, 33, 100}) {
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(4 * count));
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                pixels[i] = i % 4 == 3 ? 200 : static_cast<std::uint8_t>(random());
            }
            EXPECT_TRUE(kernels->allAlpha(pixels.data(), count, 200)) << count;
            // All alphas are equal here but not to the value asked for, so comparing pixels with
            // each other would not be enough.
            EXPECT_FALSE(kernels->allAlpha(pixels.data(), count, 199)) << count;
            // Moves the one odd alpha through every position and puts 200 back afterwards, so that
            // exactly one pixel differs at a time.
            for (std::int64_t odd = 0; odd < count; ++odd) {
                pixels[static_cast<std::size_t>(4 * odd + 3)] = 201;
                EXPECT_FALSE(kernels->allAlpha(pixels.data(), count, 200)) << count << " " << odd;
                pixels[static_cast<std::size_t>(4 * odd + 3)] = 200;
            }
        }
    }
    // Sums that are all the same make weighted sums of 4096 times theirs: 2^11 * (2k + 1)
    // lands on the half k + 1/2, which goes to the even neighbour.
    for (const double sigma : {0.5, 2.0, 5.0}) {
        const std::vector<std::int32_t> weights = GaussianWeights(sigma);
        const auto radius = static_cast<std::int32_t>(weights.size()) - 1;
        constexpr std::int64_t kN = 4 * 255;
        std::vector<std::uint16_t> low(static_cast<std::size_t>(kN + 8 * radius));
        std::vector<std::uint16_t> high(low.size());
        for (const IntegerBlurKernels* kernels :
             {&PortableIntegerBlurKernels(), &Avx2IntegerBlurKernels()}) {
            for (std::uint32_t k = 0; k < 255; ++k) {
                // For k = 3 the sum is 7 * 2048 = 14336. Times 4096 that makes 3.5 * 2^24, which
                // must become 4.
                const std::uint32_t sum = (2 * k + 1) << 11;
                // Splits the sum as the column pass does: the lowest kLowSumBits bits in one
                // table, the rest shifted down in the other.
                std::fill(low.begin(), low.end(), sum & ((1u << kLowSumBits) - 1));
                std::fill(high.begin(), high.end(), sum >> kLowSumBits);
                std::vector<std::uint8_t> along(static_cast<std::size_t>(kN));
                kernels->blurAlongRow(low.data() + 4 * radius, high.data() + 4 * radius,
                                      along.data(), kN, weights.data(), radius);
                // The even neighbour of k + 1/2: an even k stays and an odd one goes up by one, so
                // 254.5 gives 254 and no result passes 255.
                EXPECT_EQ(along, std::vector<std::uint8_t>(along.size(), k + k % 2))
                    << sigma << " " << k;
            }
        }
    }
    // Sums on and either side of a half, and the largest there is.
    struct Case {
        std::uint32_t sum;
        std::uint8_t expected;
    };
    // The sums carry 24 fractional bits, so 1 << 23 is one half. 3 << 23 is 1.5 and goes to 2, one
    // less falls to 1, and 509 << 23 is 254.5, which goes down to 254 unless something is added.
    const Case cases[] = {{(1u << 23) - 1, 0}, {1u << 23, 0},       {(1u << 23) + 1, 1},
                          {3u << 23, 2},       {(3u << 23) - 1, 1}, {5u << 23, 2},
                          {255u << 24, 255},   {(509u << 23), 254}, {(509u << 23) + 1, 255}};
    for (const Case& c : cases) {
        // The braces turn the bytes into integers, so a failure prints numbers instead of
        // characters.
        EXPECT_EQ(int{RoundedFromFixedPoint(c.sum)}, int{c.expected}) << c.sum;
    }
}

TEST(PhotoFiltersTest, SharpenRoundsTheHundredfoldValueHalfToEven) {
    struct Case {
        std::uint8_t original;
        std::uint8_t blurred;
        std::int32_t amount;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {49, 74, 110, 22},     // 4900 - 2750 = 2150: 21.5 goes to the even 22
        {49, 72, 50, 38},      // 4900 - 1150 = 3750: 37.5 goes to 38
        {51, 76, 110, 24},     // 5100 - 2750 = 2350: 23.5 goes to 24
        {50, 51, 50, 50},      // 5000 - 50 = 4950: 49.5 goes to 50
        {50, 49, 50, 50},      // 5000 + 50 = 5050: 50.5 goes to 50
        {10, 11, 1, 10},       // 999 / 100 = 9.99
        {0, 255, 500, 0},      // far below 0
        {255, 0, 500, 255},    // far above 255
        {254, 253, 50, 254},   // 25450: 254.5 goes to 254
        {200, 200, 500, 200},  // no difference, no change
        {1, 2, 50, 0},         // 100 - 50 = 50: 0.5 goes to 0
    };
    // The hundredfold value needs a sign and more than 16 bits before it is clamped: original 0
    // with blur 255 at 500 percent gives -127500, and the reverse gives 25500 + 127500 = 153000.
    for (const Case& c : cases) {
        EXPECT_EQ(int{SharpenedChannel(c.original, c.blurred, c.amount)}, int{c.expected})
            << int{c.original} << " " << int{c.blurred} << " " << c.amount;
    }
}

TEST(PhotoFiltersTest, BlurWeightsAreWithinOneOfTheGaussianAndAddUpToOne) {
    for (double sigma = kMinSigma; sigma <= kMaxSigma; sigma += 0.37) {
        const std::vector<std::int32_t> weights = GaussianWeights(sigma);
        ASSERT_EQ(weights.size(), static_cast<std::size_t>(std::floor(3 * sigma)) + 1) << sigma;
        // The centre counts once and every other weight twice, since the table holds one side of
        // the kernel. The exact shares are added up the same way, starting from exp(0) = 1.
        std::int64_t total = weights[0];
        double shareTotal = 1;
        for (std::size_t i = 1; i < weights.size(); ++i) {
            total += 2 * weights[i];
            shareTotal += 2 * std::exp(-static_cast<double>(i * i) / (2 * sigma * sigma));
        }
        // Must be exact, not near: a total off by one would scale every sum, and uniform areas
        // could drift.
        EXPECT_EQ(total, 1 << kWeightBits) << sigma;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            const double ideal = (1 << kWeightBits) *
                                 std::exp(-static_cast<double>(i * i) / (2 * sigma * sigma)) /
                                 shareTotal;
            EXPECT_GE(weights[i], 0) << sigma << " " << i;
            // Rounding each weight while keeping the total exact leaves a remainder to place, so
            // the centre is allowed to be off by 2 and the others by 1.
            EXPECT_LE(std::abs(weights[i] - ideal), i == 0 ? 2.0 : 1.0) << sigma << " " << i;
        }
    }
}

// A clock that moves a fixed step at every reading.
std::uint32_t clockNow = 0;
// Plain globals, because the tick source is a function without captures. They are not atomic, so
// the clock relies on not being read by two threads at once.
std::uint32_t clockStep = 0;
// Returns the value from before the step, so the first reading is the start the test has set. The
// addition wraps past 2^32 like a real tick.
std::uint32_t SteppingTick() noexcept {
    const std::uint32_t now = clockNow;
    clockNow += clockStep;
    return now;
}

// Reads the start, then 249 ms later for ever.
std::uint32_t clockReadings = 0;
// The count must be set back to 0 before each run, or the first reading would already be the late
// one and no time would seem to pass.
std::uint32_t StuckBelowInterval() noexcept {
    return clockReadings++ == 0 ? clockNow : clockNow + 249;
}

// Checks both sides of the interval: at 249 ms nothing may be reported, and at 250 ms between
// readings reports must come, in order and from the calling thread.
TEST(PhotoFiltersTest, ProgressWaits250MillisecondsThenGrowsFromTheCallingThread) {
    for (const FilterCase& filter : Filters()) {
        // From 0xFFFFFF80, which is 128 short of the wrap, 249 ms later reads as 121. Unsigned
        // subtraction still gives 249; comparing the two readings directly would not.
        for (const std::uint32_t start : {0u, 0xFFFFFF80u}) {  // also across the tick's wrap
            TestPicture picture = PhotoLikePicture(300, 700, 1);
            clockNow = start;
            clockReadings = 0;
            const ProgressRecorder quiet;
            filter.filter(JobFor(picture, ProgressRecorder::Callback()),
                          Settings(1, &StuckBelowInterval));
            EXPECT_TRUE(quiet.Reports().empty()) << filter.name;
        }
        for (const int threads : {1, 4}) {
            TestPicture picture = PhotoLikePicture(300, 700, 1);
            // 256 short of the wrap: the second reading is 0xFFFFFFFA and the third has wrapped to
            // 244, so the reports have to carry on across it.
            clockNow = 0xFFFFFF00u;
            clockStep = 250;
            const ProgressRecorder recorder;
            filter.filter(JobFor(picture, ProgressRecorder::Callback()),
                          Settings(threads, &SteppingTick));
            const std::vector<std::int32_t>& reports = recorder.Reports();
            // The calling thread filters at least its first share and reports it.
            ASSERT_GE(reports.size(), threads == 1 ? 2u : 1u) << filter.name << ", " << threads;
            EXPECT_TRUE(recorder.AllFromOwnThread()) << filter.name;
            // Equal neighbours pass this check, which is why growth is asked for separately below,
            // and just for one thread, where at least two reports are certain.
            EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end())) << filter.name;
            if (threads == 1) {
                EXPECT_LT(reports.front(), reports.back()) << filter.name;
            }
            // As the reports are sorted, checking the first and the last bounds all of them.
            EXPECT_GE(reports.front(), 0) << filter.name;
            EXPECT_LE(reports.back(), 100) << filter.name;
        }
    }
}

}  // namespace
}  // namespace tavrel
