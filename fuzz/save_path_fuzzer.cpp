// The save-name rule on arbitrary text: it never throws, and the path it gives is either
// the chosen path itself (when its last component already carries the format's extension,
// in any letter case) or the chosen path with the format's suffix appended, so the folder
// part and everything the user typed stay as they were. The save target keeps a name whose
// extension names a written format, in that format, and otherwise follows the same rule.
#include <cctype>
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "workspace/codecs/picture_codecs.h"

namespace {

std::string ExtensionOf(tavrel::PictureFormat format) {
    switch (format) {
    case tavrel::PictureFormat::Bmp:
        return "bmp";
    case tavrel::PictureFormat::Png:
        return "png";
    case tavrel::PictureFormat::Jpeg:
        return "jpg";
    }
    std::abort();
}

// Written from the rule itself, not from the code under test: the text after the last "."
// of the text after the last "/", lower-cased.
std::string LowerExtensionOfLastComponent(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto format = static_cast<tavrel::PictureFormat>(data[0] % 3);
    const std::string chosen(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string extension = ExtensionOf(format);

    std::string result;
    try {
        result = tavrel::SavePathFor(chosen, format).native();
    } catch (...) {
        std::abort();
    }

    const bool keeps = LowerExtensionOfLastComponent(chosen) == extension;
    const std::string expected = keeps ? chosen : chosen + "." + extension;
    if (result != expected) std::abort();
    if (LowerExtensionOfLastComponent(result) != extension) std::abort();

    const std::string typed = LowerExtensionOfLastComponent(chosen);
    const tavrel::SaveTarget target = tavrel::SaveTargetFor(chosen, format);
    const bool namesAFormat = typed == "bmp" || typed == "png" || typed == "jpg" || typed == "jpeg";
    if (namesAFormat) {
        const bool jpegSpelling = typed == "jpeg" && target.format == tavrel::PictureFormat::Jpeg;
        if (target.path.native() != chosen) std::abort();
        if (typed != ExtensionOf(target.format) && !jpegSpelling) std::abort();
    } else if (target.path.native() != expected || target.format != format) {
        std::abort();
    }
    return 0;
}
