#pragma once
// The same work as our codecs, done by calling the libraries directly with no checks,
// conversions or safety nets: the yardstick for our overhead.

#include <cstdint>
#include <vector>

#include "base/picture.h"

namespace tavrel::bench {

using Bytes = std::vector<std::uint8_t>;

// Decoders write into `out`, which the caller sized once (w × h × 4) outside the timing,
// so only the library's own work is measured.
void BarePngDecode(const Bytes& file, Bytes& out);   // to 8-bit BGRA rows
Bytes BarePngEncode(const Picture& picture);         // RGBA, filter None, level 9
void BareJpegDecode(const Bytes& file, Bytes& out);  // to BGRA rows
Bytes BareJpegEncode(const Picture& picture);        // BGRX rows in, quality 90, 4:4:4, optimised
void BareJ2kDecode(const Bytes& file,
                   Bytes& out);  // opj_decode on every core, samples left as int32
void BareTiffDecode(const Bytes& file, Bytes& out);  // TIFFReadRGBAImageOriented, top-left

}  // namespace tavrel::bench
