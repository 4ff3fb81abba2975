#include "j2k_reader.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "alpha_fix_up.h"
#include "byte_order.h"

namespace tavrel {
namespace {

// A codestream describing many pixels with almost no data is possible (flat areas cost
// almost nothing) but beyond this many pixels per byte it is taken as a bomb: the
// decoder itself needs 4 bytes per sample on top of our picture, and its time grows
// with the pixels, not the bytes (33 KB declaring 38 megapixels in 581 empty tiles took
// 19 s). Real codestreams, even lossy at a tenth of a bit per pixel, stay under 130.
constexpr std::uint64_t kMaxPixelsPerByte = 256;

struct MemoryStream {
    const std::uint8_t* data;
    OPJ_UINT64 size;
    OPJ_UINT64 pos;
};

OPJ_SIZE_T readStream(void* buffer, OPJ_SIZE_T bytes, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    if (s->pos >= s->size) return static_cast<OPJ_SIZE_T>(-1);
    OPJ_SIZE_T n = static_cast<OPJ_SIZE_T>(std::min<OPJ_UINT64>(bytes, s->size - s->pos));
    std::memcpy(buffer, s->data + s->pos, n);
    s->pos += n;
    return n;
}

OPJ_OFF_T skipStream(OPJ_OFF_T bytes, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    if (bytes < 0) {
        OPJ_UINT64 back = static_cast<OPJ_UINT64>(-bytes);
        if (back > s->pos) return -1;
        s->pos -= back;
        return bytes;
    }
    OPJ_UINT64 forward = std::min<OPJ_UINT64>(static_cast<OPJ_UINT64>(bytes), s->size - s->pos);
    s->pos += forward;
    return static_cast<OPJ_OFF_T>(forward);
}

OPJ_BOOL seekStream(OPJ_OFF_T to, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    if (to < 0 || static_cast<OPJ_UINT64>(to) > s->size) return OPJ_FALSE;
    s->pos = static_cast<OPJ_UINT64>(to);
    return OPJ_TRUE;
}

void silent(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CodecDeleter>;
using StreamPtr = std::unique_ptr<opj_stream_t, StreamDeleter>;
using ImagePtr = std::unique_ptr<opj_image_t, ImageDeleter>;

CodecPtr makeDecoder() {
    CodecPtr codec(opj_create_decompress(OPJ_CODEC_J2K));
    if (!codec) return codec;
    opj_set_info_handler(codec.get(), silent, nullptr);
    opj_set_warning_handler(codec.get(), silent, nullptr);
    opj_set_error_handler(codec.get(), silent, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return nullptr;
    // Strict: a codestream cut short is an error, not a blurred picture.
    opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE);
    if (opj_has_thread_support()) {
        opj_codec_set_threads(codec.get(),
                              static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    }
    return codec;
}

StreamPtr makeStream(MemoryStream* source) {
    StreamPtr stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!stream) return stream;
    opj_stream_set_user_data(stream.get(), source, nullptr);
    opj_stream_set_user_data_length(stream.get(), source->size);
    opj_stream_set_read_function(stream.get(), readStream);
    opj_stream_set_skip_function(stream.get(), skipStream);
    opj_stream_set_seek_function(stream.get(), seekStream);
    return stream;
}

// A component as 8-bit samples: where it sits and how its samples map to bytes.
struct ComponentView {
    const opj_image_comp_t* comp;
    int shiftDown;  // bits dropped from a deep sample
    int offset;     // added to signed samples
};

std::optional<ComponentView> viewOf(const opj_image_comp_t& comp) {
    if (comp.data == nullptr || comp.w == 0 || comp.h == 0 || comp.dx == 0 || comp.dy == 0 ||
        comp.prec < 1 || comp.prec > 31) {
        return std::nullopt;
    }
    int prec = static_cast<int>(comp.prec);
    ComponentView view{&comp, std::max(0, prec - 8), comp.sgnd ? 1 << (prec - 1) : 0};
    return view;
}

std::uint8_t sampleToByte(const ComponentView& v, OPJ_INT32 sample) {
    std::int64_t s = std::int64_t{sample} + v.offset;
    std::int64_t top = (std::int64_t{1} << v.comp->prec) - 1;
    s = std::clamp<std::int64_t>(s, 0, top);
    if (v.comp->prec == 8) return static_cast<std::uint8_t>(s);
    if (v.shiftDown > 0) return static_cast<std::uint8_t>(s >> v.shiftDown);
    // Replicate the high bits into the low ones so a full-scale sample becomes 255.
    return static_cast<std::uint8_t>(s * 255 / top);
}

// The column of a component's sample under each picture column (subsampling stretches).
std::vector<OPJ_UINT32> columnMap(const opj_image_t& image, const opj_image_comp_t& comp) {
    std::vector<OPJ_UINT32> map(image.x1 - image.x0);
    OPJ_UINT32 first = comp.x0;
    for (OPJ_UINT32 i = 0; i < map.size(); ++i) {
        OPJ_UINT32 cx = (image.x0 + i) / comp.dx;
        map[i] = std::min(cx > first ? cx - first : 0, comp.w - 1);
    }
    return map;
}

// The common case: full-resolution unsigned 8-bit samples, one per picture pixel.
bool isPlain(const opj_image_comp_t& comp, const Picture& picture) {
    return comp.dx == 1 && comp.dy == 1 && comp.prec == 8 && comp.sgnd == 0 &&
           comp.w == static_cast<OPJ_UINT32>(picture.width()) &&
           comp.h == static_cast<OPJ_UINT32>(picture.height());
}

void copyPlain(const opj_image_comp_t& comp, int slot, Picture& picture) {
    const std::size_t width = static_cast<std::size_t>(picture.width());
    for (int y = 0; y < picture.height(); ++y) {
        const OPJ_INT32* src = comp.data + static_cast<std::size_t>(y) * width;
        std::uint8_t* dst = picture.row(y) + slot;
        for (std::size_t x = 0; x < width; ++x) {
            dst[4 * x] = static_cast<std::uint8_t>(std::clamp<OPJ_INT32>(src[x], 0, 255));
        }
    }
}

std::uint8_t clampByte(OPJ_INT32 v) {
    return static_cast<std::uint8_t>(std::clamp<OPJ_INT32>(v, 0, 255));
}

// All components plain: one pass over the picture instead of one per component.
void interleavePlain(const opj_image_t& image, Picture& picture) {
    const std::size_t width = static_cast<std::size_t>(picture.width());
    const bool alpha = image.numcomps == 4;
    for (int y = 0; y < picture.height(); ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * width;
        const OPJ_INT32* r = image.comps[0].data + offset;
        const OPJ_INT32* g = image.comps[1].data + offset;
        const OPJ_INT32* b = image.comps[2].data + offset;
        const OPJ_INT32* a = alpha ? image.comps[3].data + offset : nullptr;
        std::uint8_t* dst = picture.row(y);
        for (std::size_t x = 0; x < width; ++x) {
            dst[4 * x] = clampByte(b[x]);
            dst[4 * x + 1] = clampByte(g[x]);
            dst[4 * x + 2] = clampByte(r[x]);
            dst[4 * x + 3] = alpha ? clampByte(a[x]) : 255;
        }
    }
}

bool convert(const opj_image_t& image, Picture& picture) {
    constexpr int kSlot[4] = {2, 1, 0, 3};  // red, green, blue, alpha into B, G, R, A
    bool allPlain = true;
    for (OPJ_UINT32 c = 0; c < image.numcomps; ++c) {
        allPlain = allPlain && image.comps[c].data != nullptr && isPlain(image.comps[c], picture);
    }
    if (allPlain) {
        interleavePlain(image, picture);
        return true;
    }
    for (OPJ_UINT32 c = 0; c < image.numcomps; ++c) {
        auto view = viewOf(image.comps[c]);
        if (!view) return false;
        const opj_image_comp_t& comp = image.comps[c];
        if (isPlain(comp, picture)) {
            copyPlain(comp, kSlot[c], picture);
            continue;
        }
        std::vector<OPJ_UINT32> columns = columnMap(image, comp);
        OPJ_UINT32 firstRow = comp.y0;
        for (int y = 0; y < picture.height(); ++y) {
            OPJ_UINT32 cy = (image.y0 + static_cast<OPJ_UINT32>(y)) / comp.dy;
            OPJ_UINT32 row = std::min(cy > firstRow ? cy - firstRow : 0, comp.h - 1);
            const OPJ_INT32* src = comp.data + static_cast<std::size_t>(row) * comp.w;
            std::uint8_t* dst = picture.row(y) + kSlot[c];
            for (int x = 0; x < picture.width(); ++x) {
                dst[4 * x] = sampleToByte(*view, src[columns[static_cast<std::size_t>(x)]]);
            }
        }
    }
    if (image.numcomps == 3) MakeOpaque(picture);
    return true;
}

// A tile present in a codestream has at least a start-of-tile segment (12 bytes) and a
// start-of-data marker (2 bytes). Tiles may be left out (real files do), so a few
// thousand are allowed whatever the size: OpenJPEG's state costs about 12 KB a tile.
constexpr std::uint64_t kLeastBytesPerTile = 14;
constexpr std::uint64_t kTilesAlwaysAllowed = 4096;

// The size segment always follows the start of the codestream. It is checked here, before
// OpenJPEG reads the header: OpenJPEG sets up state for every tile the header declares, and
// 8 KB declaring 13 798 tiles cost it seconds and 160 MB before any later check could run.
bool sizeSegmentPlausible(std::span<const std::uint8_t> data) {
    constexpr std::size_t kFields = 4 + 38;  // markers, then the segment up to its component count
    if (data.size() < kFields) return false;
    const std::uint8_t* siz = data.data() + 4;
    const std::uint64_t right = LoadBe32(siz + 4), bottom = LoadBe32(siz + 8);
    const std::uint64_t left = LoadBe32(siz + 12), top = LoadBe32(siz + 16);
    const std::uint64_t tileWidth = LoadBe32(siz + 20), tileHeight = LoadBe32(siz + 24);
    const std::uint64_t tileLeft = LoadBe32(siz + 28), tileTop = LoadBe32(siz + 32);
    if (right <= left || bottom <= top || tileWidth == 0 || tileHeight == 0) return false;
    if (tileLeft > left || tileTop > top) return false;
    const std::uint64_t pixels = (right - left) * (bottom - top);
    const std::uint64_t tiles = ((right - tileLeft + tileWidth - 1) / tileWidth) *
                                ((bottom - tileTop + tileHeight - 1) / tileHeight);
    return pixels <= kMaxPixelsPerByte * data.size() &&
           tiles <= kTilesAlwaysAllowed + data.size() / kLeastBytesPerTile;
}

}  // namespace

LoadResult DecodeJ2k(std::span<const std::uint8_t> data) {
    static constexpr std::uint8_t kMagic[4] = {0xFF, 0x4F, 0xFF, 0x51};
    if (data.size() < 4 || !std::equal(kMagic, kMagic + 4, data.begin())) return std::nullopt;
    if (!sizeSegmentPlausible(data)) return std::nullopt;
    CodecPtr codec = makeDecoder();
    MemoryStream source{data.data(), data.size(), 0};
    StreamPtr stream = makeStream(&source);
    if (!codec || !stream) return std::nullopt;
    opj_image_t* raw = nullptr;
    bool headerRead = opj_read_header(stream.get(), codec.get(), &raw);
    ImagePtr image(raw);
    if (!headerRead || !image) return std::nullopt;
    if (image->numcomps != 3 && image->numcomps != 4) {
        return LoadProblem::Unsupported(PictureVariant::J2kComponents, image->numcomps);
    }
    if (image->x1 <= image->x0 || image->y1 <= image->y0) return std::nullopt;
    std::uint64_t width = image->x1 - image->x0;
    std::uint64_t height = image->y1 - image->y0;
    if (auto tooLarge =
            SizeProblem(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height))) {
        return *tooLarge;
    }
    if (width * height > kMaxPixelsPerByte * data.size()) return std::nullopt;
    if (!opj_decode(codec.get(), stream.get(), image.get()) ||
        !opj_end_decompress(codec.get(), stream.get())) {
        return std::nullopt;
    }
    auto picture = CreateDecodedPicture(static_cast<int>(width), static_cast<int>(height));
    if (!picture) return picture;
    if (!convert(*image, *picture)) return std::nullopt;
    return picture;
}

}  // namespace tavrel
