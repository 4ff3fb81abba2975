#include "workspace/codecs/picture_codecs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

#include "atomic_file_write.h"
#include "base/unique_fd.h"
#include "bmp_reader.h"
#include "bmp_writer.h"
#include "byte_sink.h"
#include "exif_orientation.h"
#include "exif_tags.h"
#include "format_sniffer.h"
#include "j2k_reader.h"
#include "jpeg_codec.h"
#include "png_codec.h"
#include "tga_reader.h"
#include "tiff_reader.h"

namespace tavrel {
namespace {

// No picture we accept is stored in a file larger than this (2^31-byte pixels plus headers
// and slack); reading more would only waste memory.
constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 32;

bool readAll(int fd, std::vector<std::uint8_t>& out) {
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;  // the file shrank meanwhile
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return true;
}

// A photo turned upright as its EXIF Orientation says.
LoadResult upright(LoadResult decoded) {
    if (!decoded || decoded.metadata.exif.empty()) return decoded;
    const int orientation = ExifOrientation(decoded.metadata.exif);
    if (orientation == 1) return decoded;
    std::optional<Picture> turned = UprightPicture(std::move(*decoded.picture), orientation);
    if (!turned) return LoadProblem::Of(LoadFailure::OutOfMemory);
    decoded.picture = std::move(turned);
    return decoded;
}

// Whether a profile describes RGB pixels, as every file Tavrel writes has: the profile of
// a CMYK or grey source no longer fits its decoded pixels, and would make them show wrongly.
bool isRgbProfile(std::span<const std::uint8_t> icc) {
    constexpr std::size_t kHeaderBytes = 128;
    constexpr std::size_t kColourSpaceAt = 16;
    constexpr std::uint8_t kRgb[] = {'R', 'G', 'B', ' '};
    return icc.size() >= kHeaderBytes &&
           std::equal(std::begin(kRgb), std::end(kRgb), icc.begin() + kColourSpaceAt);
}

// The metadata as a file of upright RGB pixels carries it.
PictureMetadata forUprightPixels(const PictureMetadata& metadata) {
    PictureMetadata kept{ExifForUprightPixels(metadata.exif), {}};
    if (isRgbProfile(metadata.icc)) kept.icc = metadata.icc;
    return kept;
}

// The file of `rows` in `format` written to `sink`; false when the encoder or the sink
// failed.
bool writePicture(const PictureRows& rows, PictureFormat format, const PictureMetadata& metadata,
                  int jpegQuality, ByteSink& sink) {
    switch (format) {
    case PictureFormat::Bmp:
        return WriteBmp(rows, sink);
    case PictureFormat::Png:
        return WritePng(rows, sink, 0, forUprightPixels(metadata));
    case PictureFormat::Jpeg:
        return WriteJpeg(rows, sink, forUprightPixels(metadata), jpegQuality);
    }
    return false;
}

// The new file of a save as the writers' sink.
class FileSink final : public ByteSink {
public:
    explicit FileSink(AtomicFileWrite& file) : file_(file) {}
    [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes) override {
        return file_.Write(bytes);
    }

private:
    AtomicFileWrite& file_;
};

}  // namespace

LoadResult DecodePicture(std::span<const std::uint8_t> data) {
    switch (SniffPictureFormat(data)) {
    case SourceFormat::Bmp:
        return DecodeBmp(data);
    case SourceFormat::Png:
        return upright(DecodePng(data));
    case SourceFormat::Jpeg:
        return upright(DecodeJpeg(data));
    case SourceFormat::J2k:
        return DecodeJ2k(data);
    case SourceFormat::Tiff:
        return DecodeTiff(data);
    case SourceFormat::Tga:
        return DecodeTga(data);
    case SourceFormat::Jp2Container:
        return LoadProblem::Unsupported(PictureVariant::Jp2Container);
    case SourceFormat::Unknown:
        break;
    }
    return LoadProblem::Of(LoadFailure::NotAPicture);
}

LoadResult LoadPictureFile(const std::filesystem::path& path) {
    if (path.empty()) return LoadProblem::CannotRead(ReadProblem::Missing);
    // Non-blocking, so that a named pipe cannot hold the open; only regular files are read.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return LoadProblem::CannotRead(ReadProblemFromError(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return LoadProblem::CannotRead(ReadProblemFromError(errno));
    if (S_ISDIR(info.st_mode)) return LoadProblem::CannotRead(ReadProblem::Folder);
    if (!S_ISREG(info.st_mode)) return LoadProblem::CannotRead(ReadProblem::Other);
    if (static_cast<std::uint64_t>(info.st_size) > kMaxFileSize) {
        return LoadProblem::Of(LoadFailure::NotAPicture);
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return LoadProblem::Of(LoadFailure::OutOfMemory);
    }
    if (!readAll(fd.get(), bytes)) return LoadProblem::CannotRead(ReadProblemFromError(errno));
    return DecodePicture(bytes);
}

std::optional<std::vector<std::uint8_t>> EncodePicture(const Picture& picture, PictureFormat format,
                                                       const PictureMetadata& metadata,
                                                       int jpegQuality) {
    VectorSink sink;
    try {
        if (!writePicture(RowsOf(picture), format, metadata, jpegQuality, sink)) {
            return std::nullopt;
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return sink.Take();
}

bool FitsFormat(int width, int height, PictureFormat format) {
    return format != PictureFormat::Jpeg || (width <= kMaxJpegSide && height <= kMaxJpegSide);
}

SaveResult SavePicture(const Picture& picture, PictureFormat format,
                       const std::filesystem::path& path, const PictureMetadata& metadata,
                       int jpegQuality) {
    return SavePicture(RowsOf(picture), format, path, metadata, jpegQuality);
}

SaveResult SavePicture(const PictureRows& rows, PictureFormat format,
                       const std::filesystem::path& path, const PictureMetadata& metadata,
                       int jpegQuality) {
    if (rows.empty() || rows.width < 0 || rows.height < 0) return {false, EINVAL};
    if (!Picture::SizeAllowed(rows.width, rows.height) ||
        !FitsFormat(rows.width, rows.height, format)) {
        return {false, EFBIG};
    }
    AtomicFileWrite file(path);
    if (file.error() != 0) return {false, file.error()};
    FileSink sink(file);
    bool written = false;
    try {
        written = writePicture(rows, format, metadata, jpegQuality, sink);
    } catch (const std::bad_alloc&) {
    }
    // Rows that fit their format fail to encode only for want of memory, unless the file
    // itself failed.
    if (!written) return {false, file.error() != 0 ? file.error() : ENOMEM};
    const int error = file.Commit();
    return {error == 0, error};
}

std::string SaveFailureText(const SaveResult& result) {
    if (result.error == ENOMEM) return "not enough memory";
    if (result.error == EFBIG) return "too large for the format";
    return std::generic_category().message(result.error);
}

}  // namespace tavrel
