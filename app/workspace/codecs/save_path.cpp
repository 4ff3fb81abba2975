#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

std::string_view extensionOf(PictureFormat format) {
    switch (format) {
    case PictureFormat::Bmp:
        return "bmp";
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Jpeg:
        return "jpg";
    }
    return "png";
}

// The text after the last "." of the last component, lower-cased; empty without a ".".
std::string lowerExtension(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::optional<PictureFormat> formatNamedBy(std::string_view extension) {
    if (extension == "bmp") return PictureFormat::Bmp;
    if (extension == "png") return PictureFormat::Png;
    if (extension == "jpg" || extension == "jpeg") return PictureFormat::Jpeg;
    return std::nullopt;
}

}  // namespace

std::filesystem::path SavePathFor(const std::filesystem::path& chosen, PictureFormat format) {
    std::string_view extension = extensionOf(format);
    if (lowerExtension(chosen) == extension) return chosen;
    std::filesystem::path result = chosen;
    result += ".";
    result += std::string(extension);
    return result;
}

SaveTarget SaveTargetFor(const std::filesystem::path& chosen, PictureFormat entryFormat) {
    // The name the user typed is what they expect to find on disk: "photo.jpeg" stays
    // "photo.jpeg" and is a JPEG, whatever entry was left selected.
    if (const std::optional<PictureFormat> named = formatNamedBy(lowerExtension(chosen))) {
        return {chosen, *named};
    }
    return {SavePathFor(chosen, entryFormat), entryFormat};
}

}  // namespace tavrel
