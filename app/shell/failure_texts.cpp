/*
 * Turns the codes of a failed open or save into a reason from the text table. For an open, the
 * failure kind picks the text, and a read problem or a refused variant goes on to a helper for the
 * finer wording. A save goes straight from the system error number to its text. The functions keep
 * no state of their own between calls.
 */
#include "shell/failure_texts.h"

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

namespace tavrel {
namespace {

// Names a refused variant, filling its number into the texts that take one: BmpDepth with 16 hands
// "16" to FillIn, while Jp2Container ignores the number.
std::string variantName(TextTable& texts, PictureVariant variant, std::int64_t number) {
    const std::string n = std::to_string(number);
    switch (variant) {
    case PictureVariant::JpegPrecision:
        return FillIn(texts.LookupText("variant_jpeg_precision"), n);
    case PictureVariant::Jp2Container:
        return texts.LookupText("variant_jp2_container");
    case PictureVariant::J2kComponents:
        // A count of 1 has its own wording without a number; a count of 3 fills "3" into the
        // general text.
        return number == 1 ? texts.LookupText("variant_j2k_single_component")
                           : FillIn(texts.LookupText("variant_j2k_components"), n);
    case PictureVariant::TiffCompression:
        return FillIn(texts.LookupText("variant_tiff_compression"), n);
    case PictureVariant::BmpCompression:
        return FillIn(texts.LookupText("variant_bmp_compression"), n);
    case PictureVariant::BmpDepth:
        return FillIn(texts.LookupText("variant_bmp_depth"), n);
    case PictureVariant::None:
        break;
    }
    // Reached for None: the bare number serves as the name, so 7 gives "7".
    return n;
}

std::string cannotReadReason(TextTable& texts, ReadProblem read) {
    switch (read) {
    case ReadProblem::Missing:
        return texts.LookupText("open_failure_missing");
    case ReadProblem::Folder:
        return texts.LookupText("open_failure_is_folder");
    case ReadProblem::NoPermission:
        return texts.LookupText("open_failure_permission");
    case ReadProblem::Other:
        break;
    }
    // Other shares this general wording with any value outside the enumeration.
    return texts.LookupText("open_failure_cannot_read");
}

}  // namespace

std::string OpenFailureReason(TextTable& texts, const LoadProblem& problem) {
    switch (problem.failure) {
    case LoadFailure::CannotRead:
        return cannotReadReason(texts, problem.read);
    case LoadFailure::NotAPicture:
        return texts.LookupText("open_failure_not_a_picture");
    case LoadFailure::Unsupported:
        // The variant's name is composed first, then set into the surrounding sentence.
        return FillIn(texts.LookupText("open_failure_unsupported"),
                      variantName(texts, problem.variant, problem.number));
    case LoadFailure::Damaged:
        return texts.LookupText("open_failure_damaged");
    case LoadFailure::TooLarge:
        return FillIn(texts.LookupText("open_failure_too_large"), std::to_string(problem.width),
                      std::to_string(problem.height));
    case LoadFailure::OutOfMemory:
        return texts.LookupText("open_failure_out_of_memory");
    }
    // Each enumerator handled above returns, so a value matching none of them yields an empty
    // reason.
    return {};
}

std::string SaveFailureReason(TextTable& texts, int error) {
    switch (error) {
    case ENOMEM:
        return texts.LookupText("save_failure_out_of_memory");
    case EFBIG:
        return texts.LookupText("save_failure_too_large");
    case EACCES:
    case EPERM:
        return texts.LookupText("save_failure_permission");
    case ENOSPC:
    // A used-up quota is reported as a full disk.
    case EDQUOT:
        return texts.LookupText("save_failure_disk_full");
    case ENOENT:
    case ENOTDIR:
        return texts.LookupText("save_failure_folder_missing");
    case EROFS:
        return texts.LookupText("save_failure_read_only");
    case ENAMETOOLONG:
        return texts.LookupText("save_failure_name_too_long");
    case EISDIR:
        return texts.LookupText("save_failure_is_folder");
    default:
        // The generic category interprets errno values, so its message belongs to the same number
        // the switch tested.
        return FillIn(texts.LookupText("save_failure_other"),
                      std::generic_category().message(error));
    }
}

}  // namespace tavrel
