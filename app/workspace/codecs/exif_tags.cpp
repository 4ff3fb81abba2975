/*
 * Reads the orientation out of an EXIF block and rewrites the block for pixels that have already
 * been turned. Both entry points go through one parse, which puts the APP1 mark before the bare
 * block because libexif expects it; the rewrite takes the mark off again after saving. Failures
 * come back as orientation 1 or as an empty block.
 */
#include "workspace/codecs/exif_tags.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tavrel {
namespace {

// libexif takes and gives EXIF blocks behind the mark of a JPEG APP1 segment.
constexpr std::uint8_t kExifMark[] = {'E', 'x', 'i', 'f', 0, 0};

struct ExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifHandle = std::unique_ptr<ExifData, ExifDataDeleter>;

bool hasEntries(const ExifData& data) {
    return std::any_of(std::begin(data.ifd), std::end(data.ifd),
                       [](const ExifContent* ifd) { return ifd != nullptr && ifd->count > 0; });
}

// The block's tags, every one kept as it is: unknown tags too, the maker's note unmoved,
// nothing added or "fixed". Nothing when libexif finds no tag.
ExifHandle parse(std::span<const std::uint8_t> exif) {
    if (exif.empty()) return nullptr;
    std::vector<std::uint8_t> marked(std::begin(kExifMark), std::end(kExifMark));
    marked.insert(marked.end(), exif.begin(), exif.end());
    ExifHandle data(exif_data_new());
    if (!data) return nullptr;
    // A new ExifData has these two options on, and they act during loading, so they must be
    // cleared before the load below.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(data.get(), marked.data(), static_cast<unsigned>(marked.size()));
    // The load returns no status, so finding at least one entry is the test that it worked.
    if (!hasEntries(*data)) return nullptr;
    return data;
}

ExifEntry* orientationEntry(ExifData& data) {
    return exif_content_get_entry(data.ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
}

bool isValidShort(const ExifEntry& entry) {
    return entry.format == EXIF_FORMAT_SHORT && entry.components >= 1 && entry.size >= 2 &&
           entry.data != nullptr;
}

// libexif hands over the saved block in malloc'd memory, which must go back through free.
struct FreeBuffer {
    void operator()(unsigned char* p) const { std::free(p); }
};

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> exif) {
    ExifHandle data = parse(exif);
    if (!data) return 1;
    const ExifEntry* entry = orientationEntry(*data);
    if (entry == nullptr || !isValidShort(*entry)) return 1;
    // The value follows the block's own byte order: a 6 read the wrong way round would be 1536 and
    // count as 1.
    const int orientation = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

std::vector<std::uint8_t> ExifForUprightPixels(std::span<const std::uint8_t> exif) {
    if (exif.size() > kMaxExifBytes) return {};
    ExifHandle data = parse(exif);
    if (!data) return {};
    if (ExifEntry* entry = orientationEntry(*data)) {
        if (isValidShort(*entry)) {
            exif_set_short(entry->data, exif_data_get_byte_order(data.get()), 1);
        } else {
            // A malformed entry may lack room for a short, so it is dropped; ExifOrientation takes
            // a missing tag as 1.
            exif_content_remove_entry(data->ifd[EXIF_IFD_0], entry);
        }
    }
    unsigned char* saved = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data.get(), &saved, &size);
    // Owned before the checks, so that every return below frees the buffer.
    const std::unique_ptr<unsigned char, FreeBuffer> owned(saved);
    const std::size_t mark = sizeof kExifMark;
    if (saved == nullptr || size <= mark || std::memcmp(saved, kExifMark, mark) != 0) return {};
    // Saving lays the block out anew and its size may differ from the input's, so the limit is
    // checked again.
    if (size - mark > kMaxExifBytes) return {};
    return {saved + mark, saved + size};
}

}  // namespace tavrel
