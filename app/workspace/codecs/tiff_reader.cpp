#include "tiff_reader.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "workspace/codecs/exif_orientation.h"

namespace tavrel {
namespace {

constexpr std::uint16_t kOldJpeg = 6;
constexpr std::uint16_t kOldDeflate = 32946;
// Fax codes describe a blank row in one bit, so the ratio is generous; it still stops a
// few hundred bytes from claiming hundreds of megapixels.
constexpr std::uint64_t kMaxPixelsPerByte = 1u << 16;
// The largest single block libtiff may allocate for one strip or tile.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t{1} << 30;

struct MemoryFile {
    const std::uint8_t* data;
    toff_t size;
    toff_t pos;
};

tmsize_t readProc(thandle_t h, void* buffer, tmsize_t bytes) {
    auto* f = static_cast<MemoryFile*>(h);
    if (bytes <= 0 || f->pos >= f->size) return 0;
    toff_t n = std::min<toff_t>(static_cast<toff_t>(bytes), f->size - f->pos);
    std::memcpy(buffer, f->data + f->pos, n);
    f->pos += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeProc(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t seekProc(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    toff_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    // Offsets are unsigned; a backwards move arrives wrapped around.
    f->pos = base + offset;
    return f->pos;
}

int closeProc(thandle_t) {
    return 0;
}
toff_t sizeProc(thandle_t h) {
    return static_cast<MemoryFile*>(h)->size;
}

int mapProc(thandle_t h, void** base, toff_t* size) {
    auto* f = static_cast<MemoryFile*>(h);
    *base = const_cast<std::uint8_t*>(f->data);  // libtiff only reads a mapping opened "r"
    *size = f->size;
    return 1;
}

void unmapProc(thandle_t, void*, toff_t) {}

int silent(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};
struct TiffDeleter {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

std::unique_ptr<TIFF, TiffDeleter> openFromMemory(MemoryFile* file) {
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), silent, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), silent, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
    return std::unique_ptr<TIFF, TiffDeleter>(
        TIFFClientOpenExt("memory", "r", file, readProc, writeProc, seekProc, closeProc, sizeProc,
                          mapProc, unmapProc, options.get()));
}

struct RgbaImage {
    TIFFRGBAImage image{};
    bool begun = false;
    ~RgbaImage() {
        if (begun) TIFFRGBAImageEnd(&image);
    }
};

// libtiff hands back premultiplied colour whenever there is alpha; ours is straight.
void unpremultiply(std::uint8_t* px) {
    unsigned a = px[3];
    if (a == 0 || a == 255) return;
    for (int i = 0; i < 3; ++i) {
        px[i] = static_cast<std::uint8_t>(std::min(255u, (px[i] * 255u + a / 2) / a));
    }
}

// libtiff's raster is one 32-bit word per pixel, red in the low byte; ours is B, G, R, A,
// which on a little-endian machine is the same word with red and blue swapped.
void rasterToBgra(std::span<std::uint8_t> bytes, bool hasAlpha) {
    const std::size_t count = bytes.size() / 4;
    std::uint8_t* p = bytes.data();
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t word;
            std::memcpy(&word, p + 4 * i, 4);
            word = (word & 0xFF00FF00u) | ((word & 0xFFu) << 16) | ((word >> 16) & 0xFFu);
            std::memcpy(p + 4 * i, &word, 4);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t word;
            std::memcpy(&word, p + 4 * i, 4);
            const std::uint8_t bgra[4] = {static_cast<std::uint8_t>(TIFFGetB(word)),
                                          static_cast<std::uint8_t>(TIFFGetG(word)),
                                          static_cast<std::uint8_t>(TIFFGetR(word)),
                                          static_cast<std::uint8_t>(TIFFGetA(word))};
            std::memcpy(p + 4 * i, bgra, 4);
        }
    }
    if (!hasAlpha) return;  // libtiff already made every alpha 255
    for (std::size_t i = 0; i < count; ++i) unpremultiply(p + 4 * i);
}

// Rows per band when a page is read band by band: whole strips or tiles, enough of them
// to be worth a call, few enough for the band to stay in cache while converted. 0 when the
// page is best read in one go.
std::uint32_t bandRows(TIFF* tiff, std::uint32_t height) {
    std::uint32_t unit = 0;
    if (TIFFIsTiled(tiff)) {
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit);
    }
    if (unit == 0 || unit >= height) return 0;
    constexpr std::uint32_t kTargetRows = 32;
    return unit >= kTargetRows ? unit : unit * (kTargetRows / unit);
}

// libtiff writes its raster straight into the picture's memory, one word per pixel.
bool readRaster(TIFF* tiff, TIFFRGBAImage& image, Picture& picture) {
    const std::uint32_t width = image.width;
    const std::uint32_t height = image.height;
    const bool hasAlpha = image.alpha != 0;
    auto* raster = reinterpret_cast<std::uint32_t*>(picture.bytes().data());
    const std::uint32_t band = bandRows(tiff, height);
    if (band == 0) {
        if (!TIFFRGBAImageGet(&image, raster, width, height)) return false;
        rasterToBgra(picture.bytes(), hasAlpha);
        return true;
    }
    for (std::uint32_t y = 0; y < height; y += band) {
        std::uint32_t rows = std::min(band, height - y);
        image.row_offset = static_cast<int>(y);
        if (!TIFFRGBAImageGet(&image, raster + static_cast<std::size_t>(y) * width, width, rows))
            return false;
        rasterToBgra(picture.bytes().subspan(static_cast<std::size_t>(y) * width * 4,
                                             static_cast<std::size_t>(rows) * width * 4),
                     hasAlpha);
    }
    return true;
}

PictureMetadata metadataOf(TIFF* tiff) {
    PictureMetadata metadata;
    std::uint32_t size = 0;
    const void* profile = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &profile) != 0 && profile != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(profile);
        metadata.icc.assign(bytes, bytes + size);
    }
    return metadata;
}

}  // namespace

LoadResult DecodeTiff(std::span<const std::uint8_t> data) {
    if (data.size() < 8) return std::nullopt;
    MemoryFile file{data.data(), data.size(), 0};
    auto tiff = openFromMemory(&file);
    if (!tiff) return std::nullopt;
    std::uint16_t compression = 1;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    if (compression == kOldJpeg || compression == kOldDeflate ||
        TIFFIsCODECConfigured(compression) == 0) {
        return LoadProblem::Unsupported(PictureVariant::TiffCompression, compression);
    }
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff.get(), message)) return std::nullopt;
    RgbaImage rgba;
    rgba.begun = TIFFRGBAImageBegin(&rgba.image, tiff.get(), 1, message) != 0;
    if (!rgba.begun) return std::nullopt;
    // libtiff's own flips cover only the first four orientations: it hands the rows as
    // stored, and the page is turned upright afterwards like any photo.
    const int orientation = rgba.image.orientation;
    rgba.image.req_orientation = rgba.image.orientation;
    std::uint64_t width = rgba.image.width;
    std::uint64_t height = rgba.image.height;
    if (auto tooLarge =
            SizeProblem(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height))) {
        return *tooLarge;
    }
    if (width * height > kMaxPixelsPerByte * data.size()) return std::nullopt;
    auto picture = CreateDecodedPicture(static_cast<int>(width), static_cast<int>(height));
    if (!picture) return picture;
    if (!readRaster(tiff.get(), rgba.image, *picture)) return std::nullopt;
    std::optional<Picture> upright = UprightPicture(std::move(*picture.picture), orientation);
    if (!upright) return LoadProblem::Of(LoadFailure::OutOfMemory);
    LoadResult result(std::move(*upright));
    result.metadata = metadataOf(tiff.get());
    return result;
}

}  // namespace tavrel
