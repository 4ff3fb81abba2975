#include <algorithm>
#include <cctype>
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

}  // namespace

std::filesystem::path SavePathFor(const std::filesystem::path& chosen, PictureFormat format) {
    std::string_view extension = extensionOf(format);
    if (lowerExtension(chosen) == extension) return chosen;
    std::filesystem::path result = chosen;
    result += ".";
    result += std::string(extension);
    return result;
}

}  // namespace tavrel
