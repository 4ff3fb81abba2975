#include "workspace/codecs/picture_codecs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>

#include "atomic_file_write.h"
#include "base/unique_fd.h"
#include "bmp_reader.h"
#include "bmp_writer.h"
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

}  // namespace

LoadResult DecodePicture(std::span<const std::uint8_t> data) {
    switch (SniffPictureFormat(data)) {
    case SourceFormat::Bmp:
        return DecodeBmp(data);
    case SourceFormat::Png:
        return DecodePng(data);
    case SourceFormat::Jpeg:
        return DecodeJpeg(data);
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
    const LoadResult result = LoadProblem::Of(LoadFailure::CannotRead);
    if (path.empty()) return result;
    // Non-blocking, so that a named pipe cannot hold the open; only regular files are read.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return result;
    if (static_cast<std::uint64_t>(info.st_size) > kMaxFileSize) {
        return LoadProblem::Of(LoadFailure::NotAPicture);
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return LoadProblem::Of(LoadFailure::OutOfMemory);
    }
    if (!readAll(fd.get(), bytes)) return result;
    return DecodePicture(bytes);
}

std::optional<std::vector<std::uint8_t>> EncodePicture(const Picture& picture,
                                                       PictureFormat format) {
    switch (format) {
    case PictureFormat::Bmp:
        return EncodeBmp(picture);
    case PictureFormat::Png:
        return EncodePng(picture);
    case PictureFormat::Jpeg:
        return EncodeJpeg(picture);
    }
    return std::nullopt;
}

SaveResult SavePicture(const Picture& picture, PictureFormat format,
                       const std::filesystem::path& path) {
    auto bytes = EncodePicture(picture, format);
    if (!bytes) return {};
    const int error = WriteFileAtomically(path, *bytes);
    return {error == 0, error};
}

std::string SaveFailureText(const SaveResult& result) {
    if (result.error == 0) return "cannot encode the picture";
    return std::generic_category().message(result.error);
}

}  // namespace tavrel
