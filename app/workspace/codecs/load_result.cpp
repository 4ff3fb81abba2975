/*
 * Turns the raw facts of a failed load, such as a claimed size or an errno value, into problem
 * values, and those values into English phrases. Creating a picture runs the size check first, so
 * a refused size is reported before memory is asked for. The functions share no state.
 */
#include "workspace/codecs/load_result.h"

#include <cerrno>

namespace tavrel {

std::optional<LoadProblem> SizeProblem(std::int64_t width, std::int64_t height) {
    // Tested before the limit, so a header claiming 0 x 70000 is reported as damaged, not as too
    // large.
    if (width < 1 || height < 1) return LoadProblem::Of(LoadFailure::Damaged);
    // The sides stay 64-bit here, so the message can name the claimed size even when it would not
    // fit an int.
    if (!Picture::SizeAllowed(width, height)) return LoadProblem::TooLarge(width, height);
    return std::nullopt;
}

LoadResult CreateDecodedPicture(int width, int height) {
    if (auto problem = SizeProblem(width, height)) return *problem;
    auto picture = Picture::Create(width, height);
    if (!picture) return LoadProblem::Of(LoadFailure::OutOfMemory);
    return std::move(*picture);
}

ReadProblem ReadProblemFromError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ReadProblem::Missing;
    case EISDIR:
        return ReadProblem::Folder;
    case EACCES:
    case EPERM:
        return ReadProblem::NoPermission;
    default:
        return ReadProblem::Other;
    }
}

std::string VariantText(PictureVariant variant, std::int64_t number) {
    const std::string n = std::to_string(number);
    switch (variant) {
    case PictureVariant::JpegPrecision:
        return n + "-bit JPEG";
    case PictureVariant::Jp2Container:
        return "JPEG 2000 file container";
    case PictureVariant::J2kComponents:
        // The number 1 gets its own wording; 2 gives "2-component codestream".
        return number == 1 ? "single-component codestream" : n + "-component codestream";
    case PictureVariant::TiffCompression:
        return "TIFF compression " + n;
    case PictureVariant::BmpCompression:
        return "BMP compression " + n;
    case PictureVariant::BmpDepth:
        return n + "-bit BMP";
    case PictureVariant::None:
        // Leaves the switch for the fallback text below, which a value outside the enumeration
        // reaches too.
        break;
    }
    return "unknown variant";
}

std::string LoadProblemText(const LoadProblem& problem) {
    switch (problem.failure) {
    case LoadFailure::CannotRead:
        switch (problem.read) {
        case ReadProblem::Missing:
            return "no such file";
        case ReadProblem::Folder:
            return "is a folder";
        case ReadProblem::NoPermission:
            return "permission denied";
        case ReadProblem::Other:
            // Leaves only the inner switch, so the general "cannot read" follows.
            break;
        }
        return "cannot read";
    case LoadFailure::NotAPicture:
        return "not a picture";
    case LoadFailure::Unsupported:
        return "unsupported variant: " + VariantText(problem.variant, problem.number);
    case LoadFailure::Damaged:
        return "damaged or truncated";
    case LoadFailure::TooLarge:
        return "too large (" + std::to_string(problem.width) + " x " +
               std::to_string(problem.height) + ")";
    case LoadFailure::OutOfMemory:
        return "not enough memory";
    }
    return "cannot open";
}

}  // namespace tavrel
