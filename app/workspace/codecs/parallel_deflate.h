#pragma once
// One zlib stream compressed on several threads at once, as parallel gzip does it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tavrel {

/// Gives the bytes [offset, offset + out.size()) of the data to compress; `out` is never
/// empty. Called from several threads at once, each time for a different range.
using DeflateSource = std::function<void(std::size_t offset, std::span<std::uint8_t> out)>;

/// Takes the compressed stream piece by piece, in order, one call at a time (from any of
/// the threads); false stops the compression.
using DeflateOutput = std::function<bool(std::span<const std::uint8_t> piece)>;

struct ParallelDeflateSettings {
    /// Bytes of input per chunk. Fixed, never derived from the thread count, so the
    /// stream is the same byte for byte on any machine. Input no larger is one chunk,
    /// deflated exactly as a single stream would be.
    std::size_t chunkBytes = std::size_t{1} << 20;
    /// Compressed bytes each chunk must bring, on average, for the few dozen bytes its
    /// boundary costs (a flush marker, a fresh block header) to weigh little: 25,600
    /// keeps them near a quarter of a percent. A stream that comes out smaller is deflated
    /// again in as many equal chunks as it can afford. 0: never again.
    std::size_t minCompressedBytesPerChunk = 25600;
    int level = 9;
    /// Threads that compress; 0 means every core the process may run on.
    int threads = 0;
};

/// The zlib stream (RFC 1950: header, deflate data, Adler-32) of `size` bytes read from
/// `source`, handed to `output` as it is made. The input is cut into chunks that are
/// deflated independently on a pool of threads, each primed with the 32 KiB before it as
/// its dictionary and ended on a byte boundary (a sync flush), so the concatenation is one
/// ordinary deflate stream that any inflater reads; the Adler-32 of the whole comes from
/// combining the chunks' own. Every choice depends on the data alone, never on the threads.
/// Memory stays bounded whatever the size: at most twice as many chunks as threads are
/// read, compressed or waiting for their turn at once, the input is read in pieces of at
/// most a chunk, and the stream goes out as soon as its chunks are done in order, except
/// its start: until the chunks have brought minCompressedBytesPerChunk bytes for every
/// boundary, the stream may still be deflated again, so that much is held back first.
/// False when zlib or memory fails, or `output` refused a piece.
[[nodiscard]] bool DeflateInParallel(std::size_t size, const DeflateSource& source,
                                     const DeflateOutput& output,
                                     const ParallelDeflateSettings& settings = {});

/// The same stream whole in memory; nothing when zlib or memory fails.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> DeflateInParallel(
    std::size_t size, const DeflateSource& source, const ParallelDeflateSettings& settings = {});

}  // namespace tavrel
