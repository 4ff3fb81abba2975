/*
 * Runs whole-picture decodes and encodes in memory through libpng, libjpeg, OpenJPEG and libtiff.
 * The PNG, JPEG 2000 and TIFF decoders wrap the file in a stack `Reader` and hand its address to
 * the library, which calls back into the small functions below for bytes; JPEG uses the library's
 * own memory source and destination. Each function creates its library handle, uses it and
 * destroys it before returning, so no state is shared between calls.
 */
#include "bare_library_calls.h"

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <cstdio>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace tavrel::bench {
namespace {

// A read position in a file the caller owns. The libraries keep only its address, so it must
// outlive the handle or stream it is given to.
struct Reader {
    const Bytes* bytes;
    std::size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    std::memcpy(out, r->bytes->data() + r->pos, n);
    r->pos += n;
}

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void PngFlush(png_structp) {}

// Gives at most what is left: with 10 bytes remaining, a request for 64 copies 10 and returns 10.
// At the end it returns -1, which OpenJPEG takes as end of stream; 0 would not say that.
OPJ_SIZE_T J2kRead(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* r = static_cast<Reader*>(user);
    if (r->pos >= r->bytes->size()) return static_cast<OPJ_SIZE_T>(-1);
    n = std::min<OPJ_SIZE_T>(n, r->bytes->size() - r->pos);
    std::memcpy(buffer, r->bytes->data() + r->pos, n);
    r->pos += n;
    return n;
}
// The position may pass the end here; J2kRead compares before it subtracts, so the next read then
// reports the end.
OPJ_OFF_T J2kSkip(OPJ_OFF_T n, void* user) {
    static_cast<Reader*>(user)->pos += static_cast<std::size_t>(n);
    return n;
}
OPJ_BOOL J2kSeek(OPJ_OFF_T to, void* user) {
    static_cast<Reader*>(user)->pos = static_cast<std::size_t>(to);
    return OPJ_TRUE;
}

tmsize_t TiffRead(thandle_t h, void* b, tmsize_t n) {
    auto* r = static_cast<Reader*>(h);
    // The inner min keeps the unsigned subtraction from wrapping: at position 120 of a 100-byte
    // file the count is 0.
    std::size_t count =
        std::min<std::size_t>(n, r->bytes->size() - std::min(r->pos, r->bytes->size()));
    std::memcpy(b, r->bytes->data() + r->pos, count);
    r->pos += count;
    return static_cast<tmsize_t>(count);
}
tmsize_t TiffWrite(thandle_t, void*, tmsize_t) {
    return -1;
}
// Returns the new absolute position. A negative offset arrives as a huge unsigned value, and the
// addition wraps back: SEEK_END with -8 in a 100-byte file gives 92.
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
    auto* r = static_cast<Reader*>(h);
    r->pos = (whence == SEEK_CUR ? r->pos : whence == SEEK_END ? r->bytes->size() : 0) + off;
    return r->pos;
}
int TiffClose(thandle_t) {
    return 0;
}
toff_t TiffSize(thandle_t h) {
    return static_cast<Reader*>(h)->bytes->size();
}
// Returning 1 tells libtiff the file is mapped, so it can take data straight from the vector
// instead of through TiffRead. Unmapping then has nothing to release.
int TiffMap(thandle_t h, void** base, toff_t* size) {
    auto* r = static_cast<Reader*>(h);
    *base = const_cast<std::uint8_t*>(r->bytes->data());
    *size = r->bytes->size();
    return 1;
}
void TiffUnmap(thandle_t, void*, toff_t) {}

}  // namespace

void BarePngDecode(const Bytes& file, Bytes& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reader reader{&file, 0};
    png_set_read_fn(png, &reader, PngRead);
    png_read_info(png, info);
    // These transforms bring palette, grey, 16-bit and RGB files to four 8-bit channels; the
    // filler adds opaque alpha only where the file has none. They must be set after the header is
    // read and before png_read_update_info, which applies them to the row layout.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    std::vector<png_bytep> rows(h);
    // Rows are packed without padding. The cast makes the product size_t wide: row 2 of a
    // 4000-pixel picture starts at byte 32000.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

Bytes BarePngEncode(const Picture& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, picture.width(), picture.height(), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // The picture's rows are BGRA while the header declares RGBA, so libpng swaps red and blue as
    // it writes.
    png_set_bgr(png);
    std::vector<png_bytep> rows(picture.height());
    for (int y = 0; y < picture.height(); ++y) rows[y] = const_cast<png_bytep>(picture.row(y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void BareJpegDecode(const Bytes& file, Bytes& out) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place first, because creating the decompressor already
    // reports through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header sets a default output format, so this must come after it and before
    // decompression starts. The format is a libjpeg-turbo extension.
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            out.data() + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

Bytes BareJpegEncode(const Picture& picture) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // A null buffer and zero size make libjpeg allocate the memory and enlarge it as needed. Both
    // variables are final only after jpeg_finish_compress, and the caller must free the buffer.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = picture.width();
    cinfo.image_height = picture.height();
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    // The defaults depend on the input colour space set above, and would overwrite quality and
    // sampling if called after them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    // Factors of 1 for every component keep chroma at full resolution; the default halves it both
    // ways.
    for (int i = 0; i < cinfo.num_components; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.row(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

void BareJ2kDecode(const Bytes& file, Bytes& out) {
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_setup_decoder(codec, &parameters);
    // Threads must be set after the decoder's setup and before the header is read.
    opj_codec_set_threads(codec, static_cast<int>(std::thread::hardware_concurrency()));
    Reader reader{&file, 0};
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    opj_stream_set_user_data(stream, &reader, nullptr);
    opj_stream_set_user_data_length(stream, file.size());
    opj_stream_set_read_function(stream, J2kRead);
    opj_stream_set_skip_function(stream, J2kSkip);
    opj_stream_set_seek_function(stream, J2kSeek);
    opj_image_t* image = nullptr;
    opj_read_header(stream, codec, &image);
    opj_decode(codec, stream, image);
    opj_end_decompress(codec, stream);
    // Only one sample is copied to `out`; the rest stay in `image` and are freed with it.
    out[0] = static_cast<std::uint8_t>(image->comps[0].data[0]);
    opj_image_destroy(image);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
}

void BareTiffDecode(const Bytes& file, Bytes& out) {
    Reader reader{&file, 0};
    TIFF* tiff = TIFFClientOpen("bench", "r", &reader, TiffRead, TiffWrite, TiffSeek, TiffClose,
                                TiffSize, TiffMap, TiffUnmap);
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    // libtiff packs each pixel with red in the low byte, so on a little-endian machine the bytes
    // are RGBA, not BGRA.
    TIFFReadRGBAImageOriented(tiff, w, h, reinterpret_cast<std::uint32_t*>(out.data()),
                              ORIENTATION_TOPLEFT, 1);
    TIFFClose(tiff);
}

}  // namespace tavrel::bench
