/*
 * Builds small picture files and metadata blocks in memory, so tests need no sample files on disk.
 * MakePicture and PhotoLike fill pictures from a formula, and the pack helpers turn pixels into
 * the row or pixel order a format stores. The per-format functions then wrap such bytes in BMP or
 * TGA headers laid out by hand, or pass them to a library encoder. PNG, JPEG 2000 and TIFF output
 * comes through callbacks that write to a local buffer, which must outlive the encoder, and a
 * reported encoding failure gives an empty result. The EXIF readers parse a block back
 * independently of the code under test.
 */
#include "fixture_builders.h"

#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <cstdio>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <memory>

#include "workspace/codecs/byte_order.h"

namespace tavrel::test {
namespace {

void append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

}  // namespace

// Calls `colour` once per pixel, row by row from the top, and stores the result in the picture's
// blue, green, red, alpha byte order.
Picture MakePicture(int width, int height, const std::function<Bgra(int, int)>& colour) {
    // The result is dereferenced unchecked, so the size must be one that Picture::Create accepts.
    Picture picture = *Picture::Create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Bgra c = colour(x, y);
            std::uint8_t* p = picture.row(y) + 4 * x;
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = c.a;
        }
    }
    return picture;
}

Bgra PixelAt(const Picture& picture, int x, int y) {
    const std::uint8_t* p = picture.row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// The picture depends on nothing but its arguments, so repeated calls give the same pixels. Colour
// is computed without regard to alpha, so it is not premultiplied.
Picture PhotoLike(int width, int height, bool withAlpha) {
    // Clamping comes before the cast because converting an out-of-range double to a byte is
    // undefined. The texture term alone can take a dark red below zero.
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); };
    return MakePicture(width, height, [&](int x, int y) {
        double u = static_cast<double>(x) / width;
        double v = static_cast<double>(y) / height;
        // A wave of up to 12 either way plus a repeating step of 0 to 8. At (0, 0) both are 0, so
        // the pixel there is red 0, green 120, blue 220.
        double texture = 12.0 * std::sin(x * 0.7) * std::cos(y * 0.45) + ((x * 7 + y * 13) % 9);
        Bgra c;
        c.r = byte(200 * u + 30 * v + texture);
        c.g = byte(120 + 100 * std::sin(3.1 * u + 2.0 * v) + texture);
        c.b = byte(220 * (1 - v) + texture);
        // Alpha follows a cosine across the width: 255 at the left edge, close to 0 near the
        // middle and high again at the right.
        c.a = withAlpha ? byte(255 * (0.5 + 0.5 * std::cos(6.0 * u))) : 255;
        return c;
    });
}

// Walks the picture's bytes as one run of 4-byte pixels. `order` may be of any length, so {2}
// gives a single plane of red, and each index must be 0 to 3.
Bytes Interleaved(const Picture& picture, const std::vector<int>& order) {
    Bytes out;
    for (std::size_t i = 0; i < picture.bytes().size(); i += 4)
        for (int c : order) out.push_back(picture.bytes()[i + c]);
    return out;
}

// --- BMP ------------------------------------------------------------------------------

Bytes BmpBytes(const BmpFixtureFields& fields) {
    // With a 40-byte header the masks are extra bytes between header and palette; the longer
    // headers have room for them inside. Three masks with no palette put the pixels at 14 + 40 +
    // 12 = 66.
    std::size_t maskBytes = fields.headerSize == 40 ? 4 * fields.masks.size() : 0;
    std::size_t offset = 14 + fields.headerSize + maskBytes + fields.palette.size();
    // Zero filling covers the fields not set below, such as the reserved words and the resolution.
    Bytes out(offset, 0);
    out[0] = 'B';
    out[1] = 'M';
    StoreLe32(&out[2], static_cast<std::uint32_t>(offset + fields.pixels.size()));
    StoreLe32(&out[10], static_cast<std::uint32_t>(offset));
    StoreLe32(&out[14], fields.headerSize);
    // The 12-byte header has 16-bit sizes and no compression, colour count or mask fields, so
    // those members are ignored here.
    if (fields.headerSize == 12) {
        StoreLe16(&out[18], static_cast<std::uint16_t>(fields.width));
        StoreLe16(&out[20], static_cast<std::uint16_t>(fields.height));
        StoreLe16(&out[22], 1);
        StoreLe16(&out[24], fields.bits);
    } else {
        StoreLe32(&out[18], static_cast<std::uint32_t>(fields.width));
        // The cast keeps the two's complement bits, so a height of -2 is stored as 0xFFFFFFFE and
        // still reads as top-down.
        StoreLe32(&out[22], static_cast<std::uint32_t>(fields.height));
        StoreLe16(&out[26], 1);
        StoreLe16(&out[28], fields.bits);
        StoreLe32(&out[30], fields.compression);
        StoreLe32(&out[34], static_cast<std::uint32_t>(fields.pixels.size()));
        StoreLe32(&out[46], fields.colorsUsed);
        // Offset 54 serves all the longer headers: it is just past a 40-byte header and inside a
        // 56-byte or larger one, where four masks end at byte 70.
        for (std::size_t i = 0; i < fields.masks.size(); ++i) {
            StoreLe32(&out[54 + 4 * i], fields.masks[i]);  // right after the 40 common bytes
        }
    }
    std::copy(fields.palette.begin(), fields.palette.end(),
              out.begin() + 14 + fields.headerSize + maskBytes);
    append(out, fields.pixels);
    return out;
}

// `value` is always asked in picture coordinates with y counted from the top; only the place where
// a row lands depends on topDown. Pass a positive height here even when the header's height is
// negative.
Bytes PackBmpRows(int width, int height, int bits, bool topDown,
                  const std::function<std::uint32_t(int, int)>& value) {
    // Rounds the row's bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) /
    // 32 = 3 words, so 12 bytes with 3 of padding.
    std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    Bytes out(stride * height, 0);
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        int y = topDown ? fileRow : height - 1 - fileRow;
        std::uint8_t* row = out.data() + stride * fileRow;
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = value(x, y);
            if (bits < 8) {
                int perByte = 8 / bits;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0. A value must fit in `bits`, since the OR would otherwise spill into its
                // neighbour.
                int shift = 8 - bits * (x % perByte + 1);
                row[x / perByte] |= static_cast<std::uint8_t>(v << shift);
            } else {
                // Whole-byte values go lowest byte first, so a 24-bit 0xRRGGBB is stored as blue,
                // green, red.
                for (int i = 0; i < bits / 8; ++i)
                    row[x * bits / 8 + i] = static_cast<std::uint8_t>(v >> (8 * i));
            }
        }
    }
    return out;
}

// --- TGA ------------------------------------------------------------------------------

Bytes TgaBytes(const TgaFixtureFields& fields) {
    // The 18-byte header is followed by the id, the colour map and the pixels, in that order. The
    // bytes not set below, 8 to 11, hold the image origin and stay zero.
    Bytes out(18 + fields.id.size() + fields.colourMap.size() + fields.pixels.size(), 0);
    // The id length has a single byte, so an id can be at most 255 bytes long.
    out[0] = static_cast<std::uint8_t>(fields.id.size());
    out[1] = fields.colourMapType;
    out[2] = fields.imageType;
    StoreLe16(&out[3], fields.mapFirst);
    StoreLe16(&out[5], fields.mapLength);
    out[7] = fields.mapEntryBits;
    StoreLe16(&out[12], fields.width);
    StoreLe16(&out[14], fields.height);
    out[16] = fields.bits;
    out[17] = fields.descriptor;
    auto at = out.begin() + 18;
    at = std::copy(fields.id.begin(), fields.id.end(), at);
    at = std::copy(fields.colourMap.begin(), fields.colourMap.end(), at);
    std::copy(fields.pixels.begin(), fields.pixels.end(), at);
    return out;
}

// Pass the same descriptor as in the header fields, or the stored order will not match what a
// reader expects. `bytesPerPixel` only sizes the reservation; what is appended is whatever `pixel`
// returns.
Bytes PackTgaPixels(int width, int height, std::uint8_t descriptor, int bytesPerPixel,
                    const std::function<Bytes(int, int)>& pixel) {
    // Bit 0x20 puts the first stored row at the top and bit 0x10 puts the first stored pixel of a
    // row at the right. With neither set, the file starts at the bottom left.
    bool topDown = (descriptor & 0x20) != 0;
    bool rightToLeft = (descriptor & 0x10) != 0;
    Bytes out;
    out.reserve(static_cast<std::size_t>(width) * height * bytesPerPixel);
    for (int row = 0; row < height; ++row) {
        int y = topDown ? row : height - 1 - row;
        for (int column = 0; column < width; ++column) {
            int x = rightToLeft ? width - 1 - column : column;
            append(out, pixel(x, y));
        }
    }
    return out;
}

// Greedy packing: two or more equal pixels become a run packet, the rest are gathered in literal
// packets. It is not told the width, so a packet may cross from one row into the next.
Bytes TgaRle(const Bytes& raw, int bpp) {
    Bytes out;
    std::size_t count = raw.size() / bpp;
    auto same = [&](std::size_t a, std::size_t b) {
        return std::equal(raw.begin() + a * bpp, raw.begin() + (a + 1) * bpp,
                          raw.begin() + b * bpp);
    };
    std::size_t i = 0;
    while (i < count) {
        // The 7-bit count holds length minus one, hence the limit of 128. 300 equal pixels give
        // runs of 128, 128 and 44, with heads 0xFF, 0xFF and 0xAB.
        std::size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) ++run;
        if (run > 1) {
            out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), raw.begin() + i * bpp, raw.begin() + (i + 1) * bpp);
            i += run;
            continue;
        }
        std::size_t literal = 1;
        // The literal stops before a pixel that equals its successor, leaving that pair to a run
        // packet. For A B B B this gives a literal of one (0x00, A), then a run of three (0x82,
        // B).
        while (i + literal < count && literal < 128 &&
               !(i + literal + 1 < count && same(i + literal, i + literal + 1))) {
            ++literal;
        }
        out.push_back(static_cast<std::uint8_t>(literal - 1));
        out.insert(out.end(), raw.begin() + i * bpp, raw.begin() + (i + literal) * bpp);
        i += literal;
    }
    return out;
}

// --- PNG ------------------------------------------------------------------------------
namespace {

// libpng hands back the pointer given to png_set_write_fn, here the Bytes being built.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Needed though there is nothing to flush: given a null flush function, libpng installs a default
// one that takes the output pointer for a FILE*.
void pngFlush(png_structp) {}

// Kept apart from PngBytes because libpng reports errors by longjmp, which must not jump over C++
// destructors. It takes raw pointers and creates no object that needs destroying, and the caller
// frees the libpng structs on either result.
bool writePng(png_structp png, png_infop info, const PngFixtureFields* fields,
              const PictureMetadata* metadata, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, fields->width, fields->height, fields->bitDepth, fields->colourType,
                 fields->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!metadata->icc.empty()) {
        png_set_iCCP(png, info, "test profile", PNG_COMPRESSION_TYPE_BASE, metadata->icc.data(),
                     static_cast<png_uint_32>(metadata->icc.size()));
    }
    if (!metadata->exif.empty()) {
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(metadata->exif.size()),
                       const_cast<png_bytep>(metadata->exif.data()));
    }
    if (!fields->palette.empty()) {
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(fields->palette.data()),
                     static_cast<int>(fields->palette.size() / 3));
    }
    if (!fields->transparency.empty()) {
        // For palette images the payload is one alpha byte per palette entry, starting at the
        // first.
        if (fields->colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, fields->transparency.data(),
                         static_cast<int>(fields->transparency.size()), nullptr);
        } else {
            png_color_16 colour{};
            // Otherwise the payload is the one colour to treat as transparent, as big-endian
            // 16-bit samples even at 8-bit depth: 2 bytes for grey, 6 for RGB. `at` takes byte
            // offsets.
            auto at = [&](std::size_t i) { return LoadBe16(&fields->transparency[i]); };
            if (fields->colourType == PNG_COLOR_TYPE_GRAY) {
                colour.gray = at(0);
            } else {
                colour.red = at(0);
                colour.green = at(2);
                colour.blue = at(4);
            }
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    png_write_info(png, info);
    // Takes full-size rows for interlaced images too; libpng splits them into the Adam7 passes
    // itself.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

Bytes PngBytes(const PngFixtureFields& fields, const PictureMetadata& metadata) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    // The row length comes from the data, so it suits any bit depth and colour type. `rows` must
    // hold exactly `height` equal rows, and height must not be 0.
    std::size_t stride = fields.rows.size() / fields.height;
    std::vector<png_bytep> rows(fields.height);
    for (int y = 0; y < fields.height; ++y)
        rows[y] = const_cast<png_bytep>(fields.rows.data() + stride * y);
    bool ok = writePng(png, info, &fields, &metadata, rows.data());
    png_destroy_write_struct(&png, &info);
    return ok ? out : Bytes{};
}

// --- JPEG -----------------------------------------------------------------------------

Bytes JpegBytes(const JpegFixtureFields& fields, const PictureMetadata& metadata) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The standard error handler ends the process on a fatal libjpeg error, so this function has
    // no failure result.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates one and replaces it as the output grows. The
    // final pointer and size are set by jpeg_finish_compress, and freeing the buffer is left to
    // the caller.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = fields.width;
    cinfo.image_height = fields.height;
    cinfo.input_components = fields.components;
    cinfo.in_color_space = fields.components == 1   ? JCS_GRAYSCALE
                           : fields.components == 3 ? JCS_RGB
                                                    : JCS_CMYK;
    // The defaults depend on in_color_space, so it is set first; quality and progression then
    // adjust those defaults.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, fields.quality, TRUE);
    if (fields.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers may be written only between jpeg_start_compress and the first scanline.
    if (!metadata.exif.empty()) {
        // APP1 data needs this mark in front of the TIFF header, while the metadata's block is
        // held without it. Mark and block must together fit one segment, 65533 bytes.
        Bytes segment = {'E', 'x', 'i', 'f', 0, 0};
        append(segment, metadata.exif);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, segment.data(),
                          static_cast<unsigned>(segment.size()));
    }
    if (!metadata.icc.empty()) {
        // Splits the profile over as many APP2 segments as it needs, up to 65519 profile bytes in
        // each: 100000 bytes take two.
        jpeg_write_icc_profile(&cinfo, metadata.icc.data(),
                               static_cast<unsigned>(metadata.icc.size()));
    }
    std::size_t stride = static_cast<std::size_t>(fields.width) * fields.components;
    // jpeg_write_scanlines advances next_scanline, which is both the loop counter and the row
    // index.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(fields.samples.data() + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// --- JPEG 2000 ------------------------------------------------------------------------
namespace {

// A file in memory with a read and write position, used by both the OpenJPEG and the libtiff
// callbacks. `pos` may lie beyond the end after tiffSeek; the next write fills the gap with zeros.
struct GrowingStream {
    Bytes bytes;
    std::size_t pos = 0;
};

OPJ_SIZE_T j2kWrite(void* data, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<GrowingStream*>(user);
    // Grows only when the write runs past the end, so an encoder can go back and patch a length: 4
    // bytes written at 0 in a 100-byte buffer leave it 100 bytes long.
    if (s->pos + n > s->bytes.size()) s->bytes.resize(s->pos + n);
    std::memcpy(s->bytes.data() + s->pos, data, n);
    s->pos += n;
    return n;
}
OPJ_OFF_T j2kSkip(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<GrowingStream*>(user);
    s->pos += static_cast<std::size_t>(n);
    if (s->pos > s->bytes.size()) s->bytes.resize(s->pos);
    return n;
}
OPJ_BOOL j2kSeek(OPJ_OFF_T to, void* user) {
    auto* s = static_cast<GrowingStream*>(user);
    s->pos = static_cast<std::size_t>(to);
    if (s->pos > s->bytes.size()) s->bytes.resize(s->pos);
    return OPJ_TRUE;
}

}  // namespace

J2kFixtureFields J2kFieldsOf(const Picture& picture, int components) {
    J2kFixtureFields fields{picture.width(), picture.height(), 8, false, {}};
    // Maps red, green, blue, alpha to their byte positions in a stored pixel, so one component
    // gives the red plane and `components` may be at most 4.
    const int order[4] = {2, 1, 0, 3};
    for (int c = 0; c < components; ++c) {
        std::vector<int> plane;
        for (std::size_t i = 0; i < picture.bytes().size(); i += 4)
            plane.push_back(picture.bytes()[i + order[c]]);
        fields.components.push_back(plane);
    }
    return fields;
}

Bytes J2kBytes(const J2kFixtureFields& fields) {
    const auto count = static_cast<OPJ_UINT32>(fields.components.size());
    std::vector<opj_image_cmptparm_t> params(count);
    for (auto& p : params) {
        // Clearing first leaves the samples unsigned and the offsets zero; a step of 1 each way
        // means no component is subsampled.
        p = {};
        p.dx = p.dy = 1;
        p.w = static_cast<OPJ_UINT32>(fields.width);
        p.h = static_cast<OPJ_UINT32>(fields.height);
        p.prec = static_cast<OPJ_UINT32>(fields.precision);
    }
    OPJ_COLOR_SPACE space = count >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY;
    opj_image_t* image = opj_image_create(count, params.data(), space);
    // opj_image_create sizes the component planes but leaves the extent of the image itself to be
    // set.
    image->x1 = static_cast<OPJ_UINT32>(fields.width);
    image->y1 = static_cast<OPJ_UINT32>(fields.height);
    for (OPJ_UINT32 c = 0; c < count; ++c) {
        std::copy(fields.components[c].begin(), fields.components[c].end(), image->comps[c].data);
    }
    // Marks the fourth component as opacity, which a JP2 container can record.
    if (count == 4) image->comps[3].alpha = 1;
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    // The colour transform works on the first three components together, so it is on only when
    // there are that many.
    parameters.tcp_mct = count >= 3 ? 1 : 0;
    // Three resolutions mean two halvings: a side of 16 goes to 8, then 4.
    parameters.numresolution = 3;
    opj_codec_t* codec = opj_create_compress(fields.container ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &parameters, image);
    GrowingStream sink;
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
    // The null argument is the function that would free the user data; `sink` is a local, so
    // OpenJPEG must not free it.
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, j2kWrite);
    opj_stream_set_skip_function(stream, j2kSkip);
    opj_stream_set_seek_function(stream, j2kSeek);
    bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
              opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? sink.bytes : Bytes{};
}

// --- TIFF -----------------------------------------------------------------------------
namespace {

// Returns fewer bytes than asked near the end, and 0 at or past it.
tmsize_t tiffRead(thandle_t h, void* buffer, tmsize_t n) {
    auto* s = static_cast<GrowingStream*>(h);
    std::size_t available = s->pos < s->bytes.size() ? s->bytes.size() - s->pos : 0;
    std::size_t count = std::min<std::size_t>(available, static_cast<std::size_t>(n));
    std::memcpy(buffer, s->bytes.data() + s->pos, count);
    s->pos += count;
    return static_cast<tmsize_t>(count);
}
tmsize_t tiffWrite(thandle_t h, void* buffer, tmsize_t n) {
    return static_cast<tmsize_t>(j2kWrite(buffer, static_cast<OPJ_SIZE_T>(n), h));
}
toff_t tiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* s = static_cast<GrowingStream*>(h);
    // Any other `whence` counts from the start. Unlike j2kSeek, this leaves the size alone when
    // moving past the end.
    std::size_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->bytes.size() : 0;
    s->pos = base + offset;
    return s->pos;
}
// Nothing is released, because TiffBytes still reads the buffer after TIFFClose.
int tiffClose(thandle_t) {
    return 0;
}
toff_t tiffSize(thandle_t h) {
    return static_cast<GrowingStream*>(h)->bytes.size();
}
// Zero tells libtiff that mapping is unavailable, so it uses the read callback instead.
int tiffMap(thandle_t, void**, toff_t*) {
    return 0;
}
void tiffUnmap(thandle_t, void*, toff_t) {}

}  // namespace

Bytes TiffBytes(const TiffFixtureFields& fields, int orientation, const Bytes& icc) {
    GrowingStream sink;
    TIFF* tiff = TIFFClientOpen("memory", "w", &sink, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                tiffSize, tiffMap, tiffUnmap);
    if (tiff == nullptr) return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, fields.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, fields.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, fields.samples);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 fields.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, fields.compression);
    // Short strips make even a small picture span several: 10 rows give strips of 4, 4 and 2.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    if (!icc.empty()) {
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
    }
    // The fourth sample must be declared as extra to RGB; the tag also says whether colour is
    // already multiplied by alpha. The pixels are written as given either way.
    if (fields.samples == 4) {
        std::uint16_t kind =
            fields.associatedAlpha ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    std::size_t stride = static_cast<std::size_t>(fields.width) * fields.samples;
    bool ok = true;
    for (int y = 0; y < fields.height && ok; ++y) {
        ok = TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(fields.pixels.data() + stride * y),
                               y, 0) == 1;
    }
    // Closing writes out the last strip and the directory, so the buffer is complete only after
    // this, and it has to run after a failed row too.
    TIFFClose(tiff);
    return ok ? sink.bytes : Bytes{};
}

// Only the tag changes; the strips keep the compression they were written with.
Bytes WithTiffCompressionTag(Bytes tiff, std::uint16_t code) {
    // Little-endian classic TIFF, as TiffBytes writes it: walk the first directory.
    std::uint32_t ifd = LoadLe32(&tiff[4]);
    std::uint16_t entries = LoadLe16(&tiff[ifd]);
    for (std::uint16_t i = 0; i < entries; ++i) {
        // A directory is a 2-byte count followed by 12-byte entries, each with its value at byte
        // 8. With the directory at 8, the first entry is at 10 and its value at 18.
        std::size_t at = ifd + 2 + 12 * i;
        if (LoadLe16(&tiff[at]) == TIFFTAG_COMPRESSION) {
            StoreLe16(&tiff[at + 8], code);
        }
    }
    return tiff;
}

// --- Metadata -------------------------------------------------------------------------
namespace {

struct ExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifHandle = std::unique_ptr<ExifData, ExifDataDeleter>;

ExifHandle loadExif(const Bytes& exif) {
    // libexif recognises a block by this mark, which the stored blocks lack.
    Bytes marked = {'E', 'x', 'i', 'f', 0, 0};
    append(marked, exif);
    ExifHandle data(exif_data_new());
    // Read as it stands, without the tags the EXIF standard requires added.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), marked.data(), static_cast<unsigned>(marked.size()));
    return data;
}

}  // namespace

Bytes ExifBlock(int orientation) {
    ExifHandle data(exif_data_new());
    exif_data_set_byte_order(data.get(), EXIF_BYTE_ORDER_INTEL);
    ExifMem* memory = exif_mem_new_default();
    if (orientation != 0) {
        ExifEntry* entry = exif_entry_new();
        // The entry must belong to a directory before exif_entry_initialize, which looks up the
        // byte order through it. The directory takes its own reference, so the one held here is
        // dropped afterwards.
        exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
        exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
        exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, static_cast<ExifShort>(orientation));
        exif_entry_unref(entry);
    }
    // Filled by hand because the text sets its own length. The entry releases its data through its
    // own allocator, so the text must come from that same `memory`.
    ExifEntry* make = exif_entry_new_mem(memory);
    const std::size_t length = sizeof kExifMake;  // with its terminating zero
    make->data = static_cast<unsigned char*>(exif_mem_alloc(memory, length));
    std::memcpy(make->data, kExifMake, length);
    make->size = static_cast<unsigned>(length);
    make->components = length;
    make->format = EXIF_FORMAT_ASCII;
    make->tag = EXIF_TAG_MAKE;
    exif_content_add_entry(data->ifd[EXIF_IFD_0], make);
    exif_entry_unref(make);
    exif_mem_unref(memory);
    unsigned char* saved = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data.get(), &saved, &size);
    Bytes out(saved + 6, saved + size);  // after the "Exif\0\0" mark
    std::free(saved);
    return out;
}

int ExifOrientationTag(const Bytes& exif) {
    ExifHandle data = loadExif(exif);
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry == nullptr) return 0;
    // The value is stored in the block's own byte order, which need not be the little-endian one
    // ExifBlock uses.
    return exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
}

std::string ExifMakeTag(const Bytes& exif) {
    ExifHandle data = loadExif(exif);
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_MAKE);
    if (entry == nullptr || entry->data == nullptr) return {};
    // The length is bounded by the entry's size, so text without a terminating zero is not read
    // past its end.
    return std::string(reinterpret_cast<const char*>(entry->data),
                       strnlen(reinterpret_cast<const char*>(entry->data), entry->size));
}

Bytes IccProfile(std::size_t size) {
    Bytes profile(size);
    // The pattern starts after the 128-byte header and the 4-byte tag count, and repeats every 256
    // bytes; byte 132 is 927 modulo 256, or 159. Header bytes not set below stay zero.
    for (std::size_t i = 132; i < size; ++i) profile[i] = static_cast<std::uint8_t>(i * 7 + 3);
    auto put = [&](std::size_t at, std::uint32_t value) { StoreBe32(&profile[at], value); };
    // Copies four characters and drops the literal's terminating zero, as ICC signatures have
    // none.
    auto tag = [&](std::size_t at, const char(&text)[5]) { std::memcpy(&profile[at], text, 4); };
    put(0, static_cast<std::uint32_t>(size));
    put(8, 0x02100000);  // version 2.1
    tag(12, "mntr");
    tag(16, "RGB ");
    tag(20, "XYZ ");
    tag(36, "acsp");
    put(68, 0x0000F6D6);  // the D50 illuminant
    put(72, 0x00010000);
    put(76, 0x0000D32D);
    put(128, 0);  // no tags
    return profile;
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
    // Replaces any existing file, and binary mode keeps newline bytes untranslated. If the file
    // can't be opened, the write does nothing and the result is false.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace tavrel::test
