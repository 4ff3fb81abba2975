/*
 * Names the format of a file from its leading bytes, comparing them with fixed signatures in turn;
 * the first match wins. TGA has no leading signature, so its header is judged by LooksLikeTga,
 * after the formats that can be read by signature.
 */
#include "format_sniffer.h"

#include <algorithm>
#include <array>

#include "tga_reader.h"

namespace tavrel {
namespace {

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> data, const std::array<std::uint8_t, N>& magic) {
    // The size is tested first, so data shorter than the signature, empty data included, is never
    // read past its end.
    return data.size() >= N && std::equal(magic.begin(), magic.end(), data.begin());
}

constexpr std::array<std::uint8_t, 2> kBmpMagic{'B', 'M'};
constexpr std::array<std::uint8_t, 8> kPngMagic{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 3> kJpegMagic{0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 4> kJ2kMagic{0xFF, 0x4F, 0xFF, 0x51};
constexpr std::array<std::uint8_t, 12> kJp2Magic{0,   0,   0,    12,   'j',  'P',
                                                 ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
constexpr std::array<std::uint8_t, 4> kTiffLittle{'I', 'I', 42, 0};
constexpr std::array<std::uint8_t, 4> kTiffBig{'M', 'M', 0, 42};
// Version 43 marks BigTIFF where classic TIFF has 42; both are reported as Tiff.
constexpr std::array<std::uint8_t, 4> kBigTiffLittle{'I', 'I', 43, 0};
constexpr std::array<std::uint8_t, 4> kBigTiffBig{'M', 'M', 0, 43};

}  // namespace

SourceFormat SniffPictureFormat(std::span<const std::uint8_t> data) {
    if (startsWith(data, kBmpMagic)) return SourceFormat::Bmp;
    if (startsWith(data, kPngMagic)) return SourceFormat::Png;
    if (startsWith(data, kJpegMagic)) return SourceFormat::Jpeg;
    if (startsWith(data, kJ2kMagic)) return SourceFormat::J2k;
    if (startsWith(data, kTiffLittle) || startsWith(data, kTiffBig) ||
        startsWith(data, kBigTiffLittle) || startsWith(data, kBigTiffBig)) {
        return SourceFormat::Tiff;
    }
    if (LooksLikeTga(data)) return SourceFormat::Tga;
    // Reached only when LooksLikeTga has refused the bytes, so a change there can affect this
    // result too.
    if (startsWith(data, kJp2Magic)) return SourceFormat::Jp2Container;
    return SourceFormat::Unknown;
}

}  // namespace tavrel
