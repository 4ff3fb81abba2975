#include "bench_pictures.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <openjpeg.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "workspace/codecs/picture_codecs.h"

namespace tavrel::bench {
namespace {

Picture MakePhoto(int width, int height, bool withAlpha) {
    Picture p = *Picture::Create(width, height);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = p.row(y);
        double v = static_cast<double>(y) / height;
        for (int x = 0; x < width; ++x) {
            double u = static_cast<double>(x) / width;
            int noise = static_cast<int>(random() % 9) - 4;
            double wave = 40 * std::sin(u * 23 + v * 7) * std::cos(v * 17);
            auto clamp = [](double c) {
                return static_cast<std::uint8_t>(std::clamp(c, 0.0, 255.0));
            };
            row[4 * x] = clamp(200 * (1 - v) + wave + noise);
            row[4 * x + 1] = clamp(90 + 120 * u * v + wave / 2 + noise);
            row[4 * x + 2] = clamp(60 + 180 * u - wave + noise);
            row[4 * x + 3] = withAlpha ? clamp(255 * (0.5 + 0.5 * std::cos(9 * u))) : 255;
        }
    }
    return p;
}

struct Sink {
    Bytes bytes;
    std::size_t pos = 0;
};

OPJ_SIZE_T SinkWrite(void* data, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<Sink*>(user);
    if (s->pos + n > s->bytes.size()) s->bytes.resize(s->pos + n);
    std::memcpy(s->bytes.data() + s->pos, data, n);
    s->pos += n;
    return n;
}
OPJ_OFF_T SinkSkip(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->pos += static_cast<std::size_t>(n);
    if (s->pos > s->bytes.size()) s->bytes.resize(s->pos);
    return n;
}
OPJ_BOOL SinkSeek(OPJ_OFF_T to, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->pos = static_cast<std::size_t>(to);
    if (s->pos > s->bytes.size()) s->bytes.resize(s->pos);
    return OPJ_TRUE;
}

Bytes MakeJ2k() {
    const Picture& p = PhotoPicture(false);
    opj_image_cmptparm_t params[3] = {};
    for (auto& c : params) {
        c.dx = c.dy = 1;
        c.w = kWidth;
        c.h = kHeight;
        c.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, params, OPJ_CLRSPC_SRGB);
    image->x1 = kWidth;
    image->y1 = kHeight;
    for (int c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(kWidth) * kHeight; ++i) {
            image->comps[c].data[i] = p.bytes()[4 * i + (2 - c)];
        }
    }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_mct = 1;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &parameters, image);
    opj_codec_set_threads(codec, 2);
    Sink sink;
    opj_stream_t* stream = opj_stream_create(1 << 20, OPJ_FALSE);
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, SinkWrite);
    opj_stream_set_skip_function(stream, SinkSkip);
    opj_stream_set_seek_function(stream, SinkSeek);
    opj_start_compress(codec, image, stream);
    opj_encode(codec, stream);
    opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return sink.bytes;
}

tmsize_t TiffRead(thandle_t h, void* b, tmsize_t n) {
    auto* s = static_cast<Sink*>(h);
    std::size_t count =
        std::min<std::size_t>(n, s->bytes.size() - std::min(s->pos, s->bytes.size()));
    std::memcpy(b, s->bytes.data() + s->pos, count);
    s->pos += count;
    return static_cast<tmsize_t>(count);
}
tmsize_t TiffWrite(thandle_t h, void* b, tmsize_t n) {
    return static_cast<tmsize_t>(SinkWrite(b, n, h));
}
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<Sink*>(h);
    s->pos = (whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->bytes.size() : 0) + off;
    return s->pos;
}
int TiffClose(thandle_t) {
    return 0;
}
toff_t TiffSize(thandle_t h) {
    return static_cast<Sink*>(h)->bytes.size();
}
int TiffMap(thandle_t, void**, toff_t*) {
    return 0;
}
void TiffUnmap(thandle_t, void*, toff_t) {}

Bytes MakeTiff() {
    const Picture& p = PhotoPicture(false);
    Sink sink;
    TIFF* t = TIFFClientOpen("bench", "w", &sink, TiffRead, TiffWrite, TiffSeek, TiffClose,
                             TiffSize, TiffMap, TiffUnmap);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<std::uint8_t> row(3 * kWidth);
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* src = p.row(y);
        for (int x = 0; x < kWidth; ++x) {
            row[3 * x] = src[4 * x + 2];
            row[3 * x + 1] = src[4 * x + 1];
            row[3 * x + 2] = src[4 * x];
        }
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
    return sink.bytes;
}

Bytes MakeTga() {
    const Picture& p = PhotoPicture(false);
    Bytes out(18, 0);
    out[2] = 10;  // true colour, run-length encoded
    out[12] = kWidth & 0xFF;
    out[13] = kWidth >> 8;
    out[14] = kHeight & 0xFF;
    out[15] = kHeight >> 8;
    out[16] = 24;
    out[17] = 0x20;  // top-left origin
    // Literal packets of up to 128 pixels: the noise leaves few runs anyway.
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* src = p.row(y);
        for (int x = 0; x < kWidth; x += 128) {
            int n = std::min(128, kWidth - x);
            out.push_back(static_cast<std::uint8_t>(n - 1));
            for (int i = 0; i < n; ++i)
                out.insert(out.end(), src + 4 * (x + i), src + 4 * (x + i) + 3);
        }
    }
    return out;
}

}  // namespace

Bytes CameraJpeg(const Picture& picture) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 92, TRUE);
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

const Picture& PhotoPicture(bool withAlpha) {
    static const Picture opaque = MakePhoto(kWidth, kHeight, false);
    static const Picture alpha = MakePhoto(kWidth, kHeight, true);
    return withAlpha ? alpha : opaque;
}

const Picture& LargePhotoPicture() {
    static const Picture photo = MakePhoto(kLargeWidth, kLargeHeight, false);
    return photo;
}

const Bytes& BmpFile() {
    static const Bytes file = *EncodePicture(PhotoPicture(true), PictureFormat::Bmp);
    return file;
}
const Bytes& PngFile() {
    static const Bytes file = *EncodePicture(PhotoPicture(true), PictureFormat::Png);
    return file;
}
const Bytes& JpegFile() {
    static const Bytes file = *EncodePicture(PhotoPicture(false), PictureFormat::Jpeg);
    return file;
}
const Bytes& J2kFile() {
    static const Bytes file = MakeJ2k();
    return file;
}
const Bytes& TiffFile() {
    static const Bytes file = MakeTiff();
    return file;
}
const Bytes& TgaFile() {
    static const Bytes file = MakeTga();
    return file;
}

}  // namespace tavrel::bench
