#pragma once
// The pictures the codec benchmarks work on, and their files in every format.

#include <cstdint>
#include <vector>

#include "base/picture.h"

namespace tavrel::bench {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kWidth = 4000;
inline constexpr int kHeight = 3000;

/// A photo-like picture: smooth gradients, texture and noise, opaque or with alpha.
const Picture& PhotoPicture(bool withAlpha);

inline constexpr int kLargeWidth = 6000;
inline constexpr int kLargeHeight = 4000;

/// The same kind of picture at 24 megapixels, opaque, as from a camera.
const Picture& LargePhotoPicture();

/// `picture` as a camera writes it: libjpeg's defaults (4:2:0 chroma), quality 92.
Bytes CameraJpeg(const Picture& picture);

/// Files of PhotoPicture, made once on first use.
const Bytes& BmpFile();   // 32-bit, as Tavrel writes it
const Bytes& PngFile();   // RGBA, as Tavrel writes it
const Bytes& JpegFile();  // as Tavrel writes it
const Bytes& J2kFile();   // 3 components, lossless
const Bytes& TiffFile();  // RGB, uncompressed
const Bytes& TgaFile();   // 24 bits, run-length encoded

}  // namespace tavrel::bench
