#include "jpeg_codec.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace tavrel {
namespace {

// libjpeg reports errors by longjmp. The functions that call setjmp keep only trivially
// destructible locals; the objects that own memory live in their callers.

// Progressive files can hold any number of scans, each a pass over the whole picture;
// past this many the file is taken as hostile (the limit libjpeg-turbo's own tools use).
constexpr long kMaxScans = 500;
// A JPEG of w × h pixels needs some bits per block; a header claiming more pixels per
// byte of file than even a flat arithmetic-coded picture reaches is not believed.
constexpr std::uint64_t kMaxPixelsPerByte = 16384;

struct ErrorManager {
    jpeg_error_mgr base;  // first, so the library's pointer converts back
    std::jmp_buf jump;
    bool truncated;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level == -1 && errors->base.msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

void onProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor == 0) return;
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxScans) ERREXIT(cinfo, JERR_NOT_COMPILED);
}

void installErrorManager(ErrorManager& errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = onMessage;
    errors.truncated = false;
}

// The mark that opens an APP1 segment holding EXIF.
constexpr std::uint8_t kExifMark[] = {'E', 'x', 'i', 'f', 0, 0};
// The most bytes a marker segment holds after its length.
constexpr unsigned kMaxSegmentBytes = 0xFFFF - 2;

struct Decompressor {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    bool created = false;
    JOCTET* icc = nullptr;  // the profile libjpeg put together, malloc'd
    unsigned int iccSize = 0;
    ~Decompressor() {
        std::free(icc);
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

struct Compressor {
    jpeg_compress_struct cinfo;
    ErrorManager errors;
    bool created = false;
    ~Compressor() {
        if (created) jpeg_destroy_compress(&cinfo);
    }
};

bool readHeader(Decompressor* d, std::span<const std::uint8_t> data) {
    std::memset(&d->cinfo, 0, sizeof d->cinfo);
    d->cinfo.err = &d->errors.base;
    installErrorManager(d->errors);
    if (setjmp(d->errors.jump)) return false;
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    d->progress.progress_monitor = onProgress;
    d->cinfo.progress = &d->progress;
    jpeg_mem_src(&d->cinfo, data.data(), static_cast<unsigned long>(data.size()));
    // EXIF (APP1) and the ICC profile's pieces (APP2) are kept for the metadata.
    jpeg_save_markers(&d->cinfo, JPEG_APP0 + 1, kMaxSegmentBytes);
    jpeg_save_markers(&d->cinfo, JPEG_APP0 + 2, kMaxSegmentBytes);
    if (jpeg_read_header(&d->cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (!jpeg_read_icc_profile(&d->cinfo, &d->icc, &d->iccSize)) d->iccSize = 0;
    bool cmyk = d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK;
    d->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    return true;
}

bool start(Decompressor* d) {
    if (setjmp(d->errors.jump)) return false;
    jpeg_start_decompress(&d->cinfo);
    return d->cinfo.output_components == 4;
}

// CMYK as Adobe writes it is stored inverted, so the bytes already are 255 − ink.
void cmykRowToBgra(const std::uint8_t* cmyk, std::uint8_t* bgra, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        unsigned c = cmyk[4 * x];
        unsigned m = cmyk[4 * x + 1];
        unsigned y = cmyk[4 * x + 2];
        unsigned k = cmyk[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgra[4 * x] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgra[4 * x + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgra[4 * x + 2] = static_cast<std::uint8_t>((c * k + 127) / 255);
        bgra[4 * x + 3] = 255;
    }
}

bool readRows(Decompressor* d, Picture* picture) {
    if (setjmp(d->errors.jump)) return false;
    bool cmyk = d->cinfo.out_color_space == JCS_CMYK;
    bool inverted = d->cinfo.saw_Adobe_marker != 0;
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        // CMYK rows are decoded in place and converted: both are 4 bytes a pixel.
        JSAMPROW row = picture->row(static_cast<int>(d->cinfo.output_scanline));
        if (jpeg_read_scanlines(&d->cinfo, &row, 1) != 1) return false;
        if (cmyk) cmykRowToBgra(row, row, picture->width(), inverted);
    }
    jpeg_finish_decompress(&d->cinfo);
    return !d->errors.truncated;
}

// The first APP1 segment that holds EXIF, and the profile, from a header already read.
PictureMetadata metadataOf(const Decompressor& d) {
    PictureMetadata metadata;
    for (jpeg_saved_marker_ptr m = d.cinfo.marker_list; m != nullptr; m = m->next) {
        const std::size_t mark = sizeof kExifMark;
        if (m->marker == JPEG_APP0 + 1 && m->data_length > mark &&
            std::memcmp(m->data, kExifMark, mark) == 0) {
            metadata.exif.assign(m->data + mark, m->data + m->data_length);
            break;
        }
    }
    if (d.icc != nullptr) metadata.icc.assign(d.icc, d.icc + d.iccSize);
    return metadata;
}

bool plausible(std::uint64_t width, std::uint64_t height, std::size_t fileSize) {
    return width * height <= kMaxPixelsPerByte * fileSize;
}

// What a save writes besides the pixels: the APP1 segment with its mark, the profile.
struct MetadataSegments {
    std::vector<std::uint8_t> exif;
    std::span<const std::uint8_t> icc;
};

MetadataSegments segmentsOf(const PictureMetadata& metadata) {
    MetadataSegments segments;
    if (!metadata.exif.empty() && metadata.exif.size() <= kMaxSegmentBytes - sizeof kExifMark) {
        segments.exif.assign(std::begin(kExifMark), std::end(kExifMark));
        segments.exif.insert(segments.exif.end(), metadata.exif.begin(), metadata.exif.end());
    }
    segments.icc = metadata.icc;
    return segments;
}

void writeMetadata(Compressor* c, const MetadataSegments* segments) {
    if (!segments->exif.empty()) {
        jpeg_write_marker(&c->cinfo, JPEG_APP0 + 1, segments->exif.data(),
                          static_cast<unsigned>(segments->exif.size()));
    }
    if (!segments->icc.empty()) {
        jpeg_write_icc_profile(&c->cinfo, segments->icc.data(),
                               static_cast<unsigned>(segments->icc.size()));
    }
}

// The compressed bytes go to a sink in pieces of kOutputBytes. A sink that fails ends the
// compression through the error manager.
constexpr std::size_t kOutputBytes = std::size_t{128} << 10;

struct SinkDestination {
    jpeg_destination_mgr base;  // first, so the library's pointer converts back
    ByteSink* sink;
    JOCTET* buffer;  // kOutputBytes
};

SinkDestination* destinationOf(j_compress_ptr cinfo) {
    return reinterpret_cast<SinkDestination*>(cinfo->dest);
}

void startOutput(j_compress_ptr cinfo) {
    SinkDestination* d = destinationOf(cinfo);
    d->base.next_output_byte = d->buffer;
    d->base.free_in_buffer = kOutputBytes;
}

boolean writeFullBuffer(j_compress_ptr cinfo) {
    SinkDestination* d = destinationOf(cinfo);
    if (!d->sink->Write({d->buffer, kOutputBytes})) ERREXIT(cinfo, JERR_FILE_WRITE);
    startOutput(cinfo);
    return TRUE;
}

void writeRest(j_compress_ptr cinfo) {
    SinkDestination* d = destinationOf(cinfo);
    if (!d->sink->Write({d->buffer, kOutputBytes - d->base.free_in_buffer})) {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

bool writeImage(Compressor* c, const PictureRows* rows, int quality,
                const MetadataSegments* segments, std::uint8_t* rowBuffer,
                SinkDestination* destination) {
    std::memset(&c->cinfo, 0, sizeof c->cinfo);
    c->cinfo.err = &c->errors.base;
    installErrorManager(c->errors);
    if (setjmp(c->errors.jump)) return false;
    jpeg_create_compress(&c->cinfo);
    c->created = true;
    destination->base.init_destination = startOutput;
    destination->base.empty_output_buffer = writeFullBuffer;
    destination->base.term_destination = writeRest;
    c->cinfo.dest = &destination->base;
    c->cinfo.image_width = static_cast<JDIMENSION>(rows->width);
    c->cinfo.image_height = static_cast<JDIMENSION>(rows->height);
    c->cinfo.input_components = 4;
    c->cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&c->cinfo);
    jpeg_set_quality(&c->cinfo, quality, TRUE);
    // Full-resolution colour: filter results have sharp coloured edges that 4:2:0 smears.
    for (int i = 0; i < c->cinfo.num_components; ++i) {
        c->cinfo.comp_info[i].h_samp_factor = 1;
        c->cinfo.comp_info[i].v_samp_factor = 1;
    }
    c->cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&c->cinfo, TRUE);
    writeMetadata(c, segments);
    const auto pitch = 4 * static_cast<std::size_t>(rows->width);
    while (c->cinfo.next_scanline < c->cinfo.image_height) {
        const std::uint8_t* src = rows->row(static_cast<int>(c->cinfo.next_scanline));
        FlattenRowOntoWhite({src, pitch}, {rowBuffer, pitch});
        JSAMPROW row = rowBuffer;
        jpeg_write_scanlines(&c->cinfo, &row, 1);
    }
    jpeg_finish_compress(&c->cinfo);
    return true;
}

// x ÷ 255 for 0 ≤ x ≤ 65025 without a division, so the row loop vectorises.
inline unsigned divideBy255(unsigned x) {
    return (x + 1 + (x >> 8)) >> 8;
}

}  // namespace

void FlattenRowOntoWhite(std::span<const std::uint8_t> bgra, std::span<std::uint8_t> bgrx) {
    const std::size_t pixels = std::min(bgra.size(), bgrx.size()) / 4;
    const std::uint8_t* __restrict src = bgra.data();
    std::uint8_t* __restrict dst = bgrx.data();
    for (std::size_t x = 0; x < pixels; ++x) {
        unsigned alpha = src[4 * x + 3];
        // a × (v − 255) + 65025 written as 65025 − a × (255 − v): the same, never negative.
        for (std::size_t c = 0; c < 3; ++c) {
            dst[4 * x + c] =
                static_cast<std::uint8_t>(divideBy255(65025u - alpha * (255u - src[4 * x + c])));
        }
        dst[4 * x + 3] = 0;
    }
}

LoadResult DecodeJpeg(std::span<const std::uint8_t> data) {
    if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
    Decompressor d;
    if (!readHeader(&d, data)) {
        // The frame header was read, but this libjpeg takes 8-bit samples only.
        if (d.created && d.cinfo.data_precision != 0 && d.cinfo.data_precision != 8) {
            return LoadProblem::Unsupported(PictureVariant::JpegPrecision, d.cinfo.data_precision);
        }
        return std::nullopt;
    }
    std::uint64_t width = d.cinfo.image_width;
    std::uint64_t height = d.cinfo.image_height;
    if (auto tooLarge =
            SizeProblem(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height))) {
        return *tooLarge;
    }
    if (!plausible(width, height, data.size())) return std::nullopt;
    if (!start(&d)) return std::nullopt;
    if (d.cinfo.output_width != width || d.cinfo.output_height != height) return std::nullopt;
    auto picture = CreateDecodedPicture(static_cast<int>(width), static_cast<int>(height));
    if (!picture) return picture;
    // Before the rows: finishing the decompression frees the saved segments.
    picture.metadata = metadataOf(d);
    if (!readRows(&d, &*picture)) return std::nullopt;
    return picture;
}

bool WriteJpeg(const PictureRows& rows, ByteSink& sink, const PictureMetadata& metadata,
               int quality) {
    if (rows.empty() || rows.width > JPEG_MAX_DIMENSION || rows.height > JPEG_MAX_DIMENSION) {
        return false;
    }
    Compressor c;
    const MetadataSegments segments = segmentsOf(metadata);
    std::vector<std::uint8_t> rowBuffer(4 * static_cast<std::size_t>(rows.width));
    std::vector<JOCTET> output(kOutputBytes);
    SinkDestination destination{{}, &sink, output.data()};
    return writeImage(&c, &rows, std::clamp(quality, 1, 100), &segments, rowBuffer.data(),
                      &destination);
}

std::optional<std::vector<std::uint8_t>> EncodeJpeg(const Picture& picture,
                                                    const PictureMetadata& metadata, int quality) {
    VectorSink sink;
    if (!WriteJpeg(RowsOf(picture), sink, metadata, quality)) return std::nullopt;
    return sink.Take();
}

}  // namespace tavrel
