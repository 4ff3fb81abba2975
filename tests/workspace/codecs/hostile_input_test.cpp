/*
 * Feeds the picture decoder files that are cut short or altered, starting from one small valid
 * file per format. Each file must first decode whole, so that a refusal of its shortened copies
 * means something. Altered copies may still decode, since a changed byte can leave the file valid;
 * what matters there is that the decoder returns and that a picture it gives keeps to the allowed
 * size.
 */
#include <gtest/gtest.h>

#include <random>

#include "fixture_builders.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

using test::Bytes;

// One small valid file of each format, made with the same builders as the other tests.
std::vector<std::pair<std::string, Bytes>> smallFiles() {
    Picture photo = test::PhotoLike(12, 9, true);
    std::vector<std::pair<std::string, Bytes>> files;
    files.emplace_back("bmp", *EncodePicture(photo, PictureFormat::Bmp));
    files.emplace_back("png", *EncodePicture(photo, PictureFormat::Png));
    files.emplace_back("jpeg", *EncodePicture(photo, PictureFormat::Jpeg));
    test::J2kFixtureFields j2k{12, 9, 8, false, {}};
    for (int c = 0; c < 4; ++c) {
        std::vector<int> plane;
        for (int i = 0; i < 12 * 9; ++i) plane.push_back((i * (c + 3)) % 256);
        j2k.components.push_back(plane);
    }
    files.emplace_back("j2k", test::J2kBytes(j2k));
    files.emplace_back("tiff",
                       test::TiffBytes({12, 9, 4, 5 /* LZW */, false,
                                        Bytes(photo.bytes().begin(), photo.bytes().end())}));
    test::TgaFixtureFields tga;
    tga.imageType = 10;
    tga.width = 12;
    tga.height = 9;
    tga.bits = 32;
    // Bit 5 puts the first row at the top and the low four bits declare 8 alpha bits, which fits
    // pixels copied in the picture's own order.
    tga.descriptor = 0x28;
    tga.pixels = test::TgaRle(Bytes(photo.bytes().begin(), photo.bytes().end()), 4);
    files.emplace_back("tga", test::TgaBytes(tga));
    return files;
}

// Formats whose last few bytes are an end marker or a link the decoder can do without.
std::size_t optionalTail(const std::string& format) {
    if (format == "tiff") return 4;  // the next-directory link
    if (format == "j2k") return 2;   // the end-of-codestream marker
    return 0;
}

TEST(HostileInput, EveryTruncationGivesNoPicture) {
    for (const auto& [format, file] : smallFiles()) {
        ASSERT_TRUE(DecodePicture(file)) << format;
        // Tries each shorter length in turn. A 100-byte TIFF is tested from 0 to 95 bytes, because
        // with 96 only its last 4 bytes are gone and it may still decode.
        for (std::size_t size = 0; size + optionalTail(format) < file.size(); ++size) {
            EXPECT_FALSE(DecodePicture(std::span(file.data(), size)))
                << format << " cut to " << size;
        }
    }
}

TEST(HostileInput, CorruptedFilesNeverCrash) {
    // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 random(20261215);
    for (const auto& [format, file] : smallFiles()) {
        SCOPED_TRACE(format);
        // Every byte inverted in turn, then random multi-byte damage.
        for (std::size_t i = 0; i < file.size(); ++i) {
            Bytes damaged = file;
            damaged[i] ^= 0xFF;
            auto picture = DecodePicture(damaged);
            if (picture) {
                ASSERT_TRUE(Picture::SizeAllowed(picture->width(), picture->height()));
            }
        }
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = file;
            for (int k = 0; k < 4; ++k) {
                damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
            }
            (void)DecodePicture(damaged);
        }
    }
}

}  // namespace
}  // namespace tavrel
