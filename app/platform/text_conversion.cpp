/*
 * Turns UTF-8 text into Qt strings, and paths both ways through QFile's file-name encoding.
 */
#include "platform/text_conversion.h"

#include <QFile>

namespace tavrel {

QString QStringFromUtf8(std::string_view utf8) {
    // The length is passed because a string_view need not end in a null.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::filesystem::path NativePath(const QString& path) {
    return {QFile::encodeName(path).toStdString()};
}

QString QStringFromNativePath(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

}  // namespace tavrel
