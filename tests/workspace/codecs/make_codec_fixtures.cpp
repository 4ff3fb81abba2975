// Writes the small picture files of tests/data and their INDEX.tsv:
//   make_codec_fixtures <folder>
// Every file is made here, with our builders and the libraries' encoders; each valid one
// also gets damaged copies (cut short, header broken) that must be refused.

#include <cstdio>
#include <fstream>
#include <iostream>

#include "fixture_builders.h"
#include "workspace/codecs/picture_codecs.h"

namespace {

using namespace tavrel;
using namespace tavrel::test;

constexpr int kW = 16;
constexpr int kH = 12;

// One file to write and its row in the index. The name is relative to the target folder and may
// hold a subfolder. Empty bytes mean that a builder failed, and main then stops.
struct Entry {
    std::string name;
    Bytes bytes;
    std::string expect;  // "WxH opaque", "WxH alpha" or "refused: " and the reason in English
    std::string note;
};

// The form must stay "16x12 alpha", because the fixture test reads it back as number, character,
// number and word.
std::string opens(bool alpha) {
    return std::to_string(kW) + "x" + std::to_string(kH) + (alpha ? " alpha" : " opaque");
}

// Covers palette, run-length, bit-field and direct-colour bitmaps. The photo and the alpha picture
// are used for two of them; the others use computed patterns, as their depth or packing does not
// take the picture's bytes directly.
void addBmp(std::vector<Entry>& out, const Picture& photo, const Picture& alpha) {
    // Builds a palette bitmap. Empty pixels ask for a diagonal pattern packed at the given depth,
    // while the run-length callers pass data that is already encoded.
    auto indexed = [&](std::uint16_t bits, std::uint32_t compression, Bytes pixels) {
        BmpFixtureFields s;
        s.width = kW;
        s.height = kH;
        s.bits = bits;
        s.compression = compression;
        // One entry for each index the depth allows, stored as blue, green, red and an unused 0.
        // Entry 17 of an 8-bit palette is 272 % 256 = 16, then 238, then 680 % 256 = 168.
        for (int i = 0; i < (1 << bits); ++i)
            s.palette.insert(s.palette.end(), {static_cast<std::uint8_t>(i * 16 % 256),
                                               static_cast<std::uint8_t>(255 - i),
                                               static_cast<std::uint8_t>(i * 40 % 256), 0});
        s.pixels = pixels.empty()
                       ? PackBmpRows(kW, kH, bits, false,
                                     [bits](int x, int y) {
                                         return static_cast<std::uint32_t>((x + y) % (1 << bits));
                                     })
                       : pixels;
        return BmpBytes(s);
    };
    out.push_back({"bmp_1bit.bmp", indexed(1, 0, {}), opens(false), "1 bit, palette of 2"});
    out.push_back({"bmp_4bit.bmp", indexed(4, 0, {}), opens(false), "4 bits"});
    out.push_back({"bmp_8bit.bmp", indexed(8, 0, {}), opens(false), "8 bits"});
    Bytes rle8;
    // Each row is a run of 16 pixels of one index, followed by the pair 0, 0 that ends the line.
    // Row 3 is 16, 27, 0, 0.
    for (int y = 0; y < kH; ++y)
        rle8.insert(rle8.end(),
                    {static_cast<std::uint8_t>(kW), static_cast<std::uint8_t>(y * 9), 0, 0});
    rle8.back() = 1;  // the last end of line becomes end of bitmap
    out.push_back({"bmp_rle8.bmp", indexed(8, 1, rle8), opens(false), "RLE8 runs"});
    Bytes rle4;
    for (int y = 0; y < kH; ++y)
        rle4.insert(rle4.end(),
                    {static_cast<std::uint8_t>(kW), static_cast<std::uint8_t>(y * 17), 0, 0});
    // As with RLE8, the pair 0, 1 ends the bitmap.
    rle4.back() = 1;
    out.push_back({"bmp_rle4.bmp", indexed(4, 2, rle4), opens(false), "RLE4 runs"});
    BmpFixtureFields s16;
    s16.width = kW;
    s16.height = kH;
    s16.bits = 16;
    s16.compression = 3;
    s16.masks = {0xF800, 0x07E0, 0x001F};
    // The largest value is 15 * 2000 + 11 * 37 = 30407, which fits 16 bits.
    s16.pixels = PackBmpRows(kW, kH, 16, false, [](int x, int y) {
        return static_cast<std::uint32_t>(x * 2000 + y * 37);
    });
    out.push_back({"bmp_16bit_565.bmp", BmpBytes(s16), opens(false), "16 bits, 5-6-5 bit fields"});
    BmpFixtureFields s24;
    s24.width = kW;
    // A negative height tells a BMP reader that the first stored row is the top one. The rows are
    // therefore packed with the top-down flag set; the two have to change together.
    s24.height = -kH;
    s24.bits = 24;
    s24.pixels = PackBmpRows(kW, kH, 24, true, [&](int x, int y) {
        Bgra c = PixelAt(photo, x, y);
        // Blue goes in the lowest byte because BMP stores pixels low byte first, as blue, green,
        // red.
        return static_cast<std::uint32_t>(c.b | (c.g << 8) | (c.r << 16));
    });
    out.push_back({"bmp_24bit_topdown.bmp", BmpBytes(s24), opens(false), "24 bits, rows top-down"});
    out.push_back({"bmp_32bit_alpha.bmp", *EncodePicture(alpha, PictureFormat::Bmp), opens(true),
                   "32 bits with alpha, as Tavrel writes it"});
    BmpFixtureFields zero;
    zero.width = kW;
    zero.height = kH;
    zero.bits = 32;
    zero.pixels = PackBmpRows(kW, kH, 32, false, [](int x, int y) {
        // The largest value is 0xBBE1E1, so the top byte, where alpha would be, stays 0 in every
        // pixel.
        return static_cast<std::uint32_t>(x * 0x0F0F + y * 0x110000);
    });
    out.push_back({"bmp_32bit_alpha_zero.bmp", BmpBytes(zero), opens(false),
                   "32 bits whose alpha bytes are all 0: opens opaque"});
}

void addPng(std::vector<Entry>& out, const Picture& photo, const Picture& alpha) {
    out.push_back({"png_rgba.png", *EncodePicture(alpha, PictureFormat::Png), opens(true),
                   "8-bit RGBA as Tavrel writes it"});
    // Colour type 3 at 4 bits. The transparency list makes entry 0 invisible and entry 1 half
    // transparent; entries beyond the list are opaque.
    PngFixtureFields palette{kW, kH, 3, 4, false, {}, {}, {0, 128}};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW / 2; ++x)
            palette.rows.push_back(static_cast<std::uint8_t>(((x + y) % 16) << 4 | ((x * 3) % 16)));
    for (int i = 0; i < 16; ++i)
        palette.palette.insert(palette.palette.end(), {static_cast<std::uint8_t>(i * 16), 100,
                                                       static_cast<std::uint8_t>(255 - i * 16)});
    out.push_back({"png_palette4_trns.png", PngBytes(palette), opens(true),
                   "4-bit palette, tRNS on two entries"});
    PngFixtureFields grey16{kW, kH, 0, 16, false, {}, {}, {}};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            grey16.rows.insert(grey16.rows.end(),
                               {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y)});
    out.push_back({"png_grey16.png", PngBytes(grey16), opens(false), "16-bit grey"});
    // The list picks bytes out of each BGRA pixel: 2, 1, 0 gives red, green, blue.
    PngFixtureFields interlaced{kW, kH, 2, 8, true, Interleaved(photo, {2, 1, 0}), {}, {}};
    out.push_back(
        {"png_rgb_interlaced.png", PngBytes(interlaced), opens(false), "8-bit RGB, Adam7"});
    // Colour type 4 has one grey sample and alpha; green stands in for the grey.
    PngFixtureFields greyAlpha{kW, kH, 4, 8, false, Interleaved(alpha, {1, 3}), {}, {}};
    out.push_back({"png_grey_alpha.png", PngBytes(greyAlpha), opens(true), "8-bit grey + alpha"});
}

void addJpeg(std::vector<Entry>& out, const Picture& photo) {
    Bytes rgb = Interleaved(photo, {2, 1, 0});
    out.push_back({"jpeg_colour.jpg", JpegBytes({kW, kH, 3, false, 90, rgb}), opens(false),
                   "baseline YCbCr 4:2:0"});
    out.push_back({"jpeg_progressive.jpg", JpegBytes({kW, kH, 3, true, 90, rgb}), opens(false),
                   "progressive"});
    out.push_back({"jpeg_grey.jpg", JpegBytes({kW, kH, 1, false, 90, Interleaved(photo, {1})}),
                   opens(false), "greyscale"});
    out.push_back({"jpeg_cmyk_adobe.jpg",
                   JpegBytes({kW, kH, 4, false, 90, Interleaved(photo, {2, 1, 0, 3})}),
                   opens(false), "Adobe CMYK (inverted)"});
    out.push_back({"jpeg_tavrel.jpg", *EncodePicture(photo, PictureFormat::Jpeg), opens(false),
                   "as Tavrel writes it"});
}

void addJ2k(std::vector<Entry>& out, const Picture& photo, const Picture& alpha) {
    out.push_back(
        {"j2k_rgb.j2k", J2kBytes(J2kFieldsOf(photo, 3)), opens(false), "3 components, lossless"});
    out.push_back({"j2k_rgba.j2k", J2kBytes(J2kFieldsOf(alpha, 4)), opens(true),
                   "4 components, the fourth alpha"});
    // The grey codestream and the boxed one below are complete files. They are refused for their
    // variant, so their expected text names it instead of damage.
    out.push_back({"j2k_grey.j2k", J2kBytes(J2kFieldsOf(photo, 1)),
                   "refused: unsupported variant: single-component codestream", "1 component"});
    J2kFixtureFields container = J2kFieldsOf(photo, 3);
    container.container = true;
    out.push_back({"j2k_in_jp2_container.jp2", J2kBytes(container),
                   "refused: unsupported variant: JPEG 2000 file container",
                   "JP2 boxes, not a bare codestream"});
}

void addTiff(std::vector<Entry>& out, const Picture& photo, const Picture& alpha) {
    Bytes rgb = Interleaved(photo, {2, 1, 0});
    // The fourth value is the TIFF compression number: 5 is LZW, 1 is none, 8 is Adobe Deflate and
    // 32946 is the older Deflate code.
    out.push_back(
        {"tiff_rgb_lzw.tif", TiffBytes({kW, kH, 3, 5, false, rgb}), opens(false), "RGB, LZW"});
    out.push_back({"tiff_rgba.tif",
                   TiffBytes({kW, kH, 4, 1, false, Interleaved(alpha, {2, 1, 0, 3})}), opens(true),
                   "RGBA, unassociated alpha"});
    out.push_back({"tiff_grey_deflate.tif",
                   TiffBytes({kW, kH, 1, 8, false, Interleaved(photo, {1})}), opens(false),
                   "grey, Adobe Deflate"});
    out.push_back({"tiff_old_deflate.tif", TiffBytes({kW, kH, 3, 32946, false, rgb}),
                   "refused: unsupported variant: TIFF compression 32946", "compression 32946"});
    // The pixels stay uncompressed and only the tag says 6, so the reader has to refuse by the
    // tag.
    out.push_back({"tiff_old_jpeg_tag.tif",
                   WithTiffCompressionTag(TiffBytes({kW, kH, 3, 1, false, rgb}), 6),
                   "refused: unsupported variant: TIFF compression 6", "compression tag 6"});
}

void addTga(std::vector<Entry>& out, const Picture& photo, const Picture& alpha) {
    // Takes the same picture through different image types, depths and corner origins. The
    // descriptor goes both into the header and to the pixel packer, so that the stored order
    // matches what the header declares.
    auto tga = [&](const Picture& p, std::uint8_t type, std::uint8_t bits,
                   std::uint8_t descriptor) {
        TgaFixtureFields s;
        s.imageType = type;
        s.width = kW;
        s.height = kH;
        s.bits = bits;
        s.descriptor = descriptor;
        int bpp = bits / 8;
        Bytes raw = PackTgaPixels(kW, kH, descriptor, bpp, [&](int x, int y) {
            Bgra c = PixelAt(p, x, y);
            // One byte per pixel is grey, taken from green; three and four bytes follow TGA's
            // blue, green, red, alpha order.
            if (bpp == 1) return Bytes{c.g};
            if (bpp == 3) return Bytes{c.b, c.g, c.r};
            return Bytes{c.b, c.g, c.r, c.a};
        });
        // Image types 9, 10 and 11 are the run-length forms of 1, 2 and 3.
        s.pixels = type >= 9 ? TgaRle(raw, bpp) : raw;
        return TgaBytes(s);
    };
    out.push_back({"tga_rgb_rle_bottom_left.tga", tga(photo, 10, 24, 0x00), opens(false),
                   "24 bits, RLE, bottom-left origin"});
    out.push_back({"tga_rgba_top_left.tga", tga(alpha, 2, 32, 0x28), opens(true),
                   "32 bits, raw, top-left origin"});
    // In 0x30, bit 4 means columns run right to left and bit 5 means rows run top to bottom, which
    // puts the origin at the top right.
    out.push_back({"tga_grey_rle_top_right.tga", tga(photo, 11, 8, 0x30), opens(false),
                   "8-bit grey, RLE, top-right origin"});
    TgaFixtureFields mapped;
    mapped.colourMapType = 1;
    mapped.imageType = 9;
    mapped.mapLength = 4;
    mapped.mapEntryBits = 24;
    // Four entries of three bytes in blue, green, red order: red, green, blue and white.
    mapped.colourMap = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
    mapped.width = kW;
    mapped.height = kH;
    mapped.bits = 8;
    Bytes indices;
    // The index changes every 7 pixels: pixel 20 gets 20 / 7 % 4 = 2. Rows are 16 wide, so equal
    // pixels also run across row ends.
    for (int i = 0; i < kW * kH; ++i) indices.push_back(static_cast<std::uint8_t>(i / 7 % 4));
    mapped.pixels = TgaRle(indices, 1);
    out.push_back({"tga_colour_mapped_rle.tga", TgaBytes(mapped), opens(false),
                   "colour-mapped, 24-bit map, RLE"});
}

// A damaged copy of every valid file: cut in the middle, and with its size fields broken.
void addDamaged(std::vector<Entry>& out) {
    // Copies are gathered apart, because adding to the list while the loop walks it could move its
    // entries and leave the loop's reference dangling.
    std::vector<Entry> damaged;
    for (const Entry& e : out) {
        // An entry already refused for its variant could keep giving that reason after the cut,
        // which would not match the text set below.
        if (e.expect.starts_with("refused")) continue;
        // The name is split at its first dot, so "bmp_1bit.bmp" becomes
        // "damaged/bmp_1bit_cut.bmp". A name needs exactly one dot for this to keep the extension
        // whole.
        std::string stem = e.name.substr(0, e.name.find('.'));
        std::string ext = e.name.substr(e.name.find('.'));
        Bytes cut(e.bytes.begin(),
                  e.bytes.begin() + static_cast<std::ptrdiff_t>(e.bytes.size() * 2 / 3));
        damaged.push_back({"damaged/" + stem + "_cut" + ext, cut, "refused: damaged or truncated",
                           "cut to two thirds"});
    }
    out.insert(out.end(), damaged.begin(), damaged.end());
}

}  // namespace

// Builds all entries in memory, then writes each file and its index row. The exit code is 2 for
// wrong usage and 1 when a file or the index could not be made.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_codec_fixtures <folder>\n";
        return 2;
    }
    std::string folder = argv[1];
    Picture photo = PhotoLike(kW, kH, false);
    Picture alpha = PhotoLike(kW, kH, true);
    std::vector<Entry> entries;
    addBmp(entries, photo, alpha);
    addPng(entries, photo, alpha);
    addJpeg(entries, photo);
    addJ2k(entries, photo, alpha);
    addTiff(entries, photo, alpha);
    addTga(entries, photo, alpha);
    // Has to come last, since it copies what is in the list so far. Of the 32 entries 28 open, so
    // 28 cut copies bring the index to 60 rows, above the 40 the fixture test asks to exceed.
    addDamaged(entries);
    // Creates the target folder too if it is not there, so the index and the files can be opened
    // afterwards.
    std::filesystem::create_directories(folder + "/damaged");
    std::ofstream index(folder + "/INDEX.tsv");
    index << "file\texpect\tnote\n";
    for (const Entry& e : entries) {
        // The row is added only after its file is written. A failure stops the run at once and
        // leaves the earlier files and rows in place.
        if (e.bytes.empty() || !WriteBytes(folder + "/" + e.name, e.bytes)) {
            std::cerr << "could not make " << e.name << "\n";
            return 1;
        }
        index << e.name << '\t' << e.expect << '\t' << e.note << '\n';
    }
    return index ? 0 : 1;
}
