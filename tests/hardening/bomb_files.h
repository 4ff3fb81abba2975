#pragma once
// Decompression bombs: tiny, well-formed picture files whose headers declare far more
// pixels than their data could ever fill.

#include <cstdint>
#include <string>
#include <vector>

namespace tavrel::test {

struct BombFile {
    std::string name;  // also the file name make_bombs writes, e.g. "png-60000x60000.png"
    std::vector<std::uint8_t> bytes;
};

/// The side of the small valid picture every bomb is made from: MakeBombFiles(kBombSeedSide)
/// gives files that open, which shows the bombs differ from real files only in their size.
inline constexpr std::uint32_t kBombSeedSide = 16;

/// For each format the readers know (PNG, JPEG, JPEG 2000 codestream, TIFF, BMP RLE8, TGA
/// RLE): a file of at most a few hundred bytes declaring side × side pixels, side at most
/// 65535. 60000 is beyond the 2^31 − 1-byte buffer limit; 23170 is just within it.
std::vector<BombFile> MakeBombFiles(std::uint32_t side);

}  // namespace tavrel::test
