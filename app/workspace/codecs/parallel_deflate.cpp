#include "parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "byte_order.h"
#include "common/threads/available_cores.h"
#include "common/threads/share_work.h"

namespace tavrel {
namespace {

// Deflate looks back at most 32 KiB, so that much of the preceding input is all a chunk
// needs to find every match a single stream would have found there.
constexpr std::size_t kDictionaryBytes = 32768;
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;  // zlib's default, as libpng uses it
// zlib counts its input in 32 bits; a chunk stays well inside that.
constexpr std::size_t kMaxChunkBytes = std::size_t{1} << 30;
// The input of a chunk is read and fed to zlib in pieces of at most this many bytes;
// zlib's output does not depend on how its input is handed over.
constexpr std::size_t kReadBytes = std::size_t{1} << 20;

// The compressed bytes of one chunk. The buffer is as large as the chunk could ever deflate
// to, but only the pages written are ever touched.
struct DeflatedChunk {
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t size = 0;
    uLong adler = 1;
    std::size_t inputBytes = 0;

    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {buffer.get(), size}; }
};

class Deflater {
public:
    explicit Deflater(int level) {
        // Raw deflate: the chunks are pieces of one stream, the header and check are ours.
        ok_ = deflateInit2(&stream_, level, Z_DEFLATED, -kWindowBits, kMemoryLevel,
                           Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (ok_) deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Starts a chunk of `inputBytes` after priming with `dictionary`, its output going to
    // `chunk`.
    bool Begin(std::span<const std::uint8_t> dictionary, std::size_t inputBytes,
               DeflatedChunk& chunk) {
        if (!ok_) return false;
        if (!dictionary.empty() &&
            deflateSetDictionary(&stream_, dictionary.data(),
                                 static_cast<uInt>(dictionary.size())) != Z_OK) {
            return false;
        }
        // Room for the worst case, so that no call ever runs out of it: the end of a
        // chunk (a sync flush) then comes out in one call, as the stream's bytes require.
        capacity_ = deflateBound(&stream_, static_cast<uLong>(inputBytes)) + 64;
        chunk.buffer = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_);
        stream_.next_out = chunk.buffer.get();
        stream_.avail_out = static_cast<uInt>(capacity_);
        return true;
    }

    // Compresses the next piece of the chunk's input.
    bool Feed(std::span<std::uint8_t> input) {
        stream_.next_in = input.data();
        stream_.avail_in = static_cast<uInt>(input.size());
        while (stream_.avail_in != 0) {
            if (deflate(&stream_, Z_NO_FLUSH) != Z_OK || stream_.avail_out == 0) return false;
        }
        return true;
    }

    // Ends the chunk: the last one ends the stream; any other ends with a sync flush, its
    // last block complete, not final, and ending on a byte.
    bool End(bool last, DeflatedChunk& chunk) {
        const int result = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (result != (last ? Z_STREAM_END : Z_OK) || stream_.avail_out == 0) return false;
        chunk.size = capacity_ - stream_.avail_out;
        return true;
    }

private:
    z_stream stream_{};
    bool ok_ = false;
    std::size_t capacity_ = 0;
};

// How the input is cut: chunks of `bytes` each, the last one shorter.
struct Cutting {
    std::size_t bytes;
    int level;
};

std::size_t chunkCount(std::size_t size, Cutting cutting) {
    return std::max<std::size_t>(1, (size + cutting.bytes - 1) / cutting.bytes);
}

// Chunk `index` of the input cut as `cutting` says, compressed.
bool deflateChunk(std::size_t size, const DeflateSource& source, Cutting cutting, std::size_t index,
                  DeflatedChunk& chunk) {
    const std::size_t start = index * cutting.bytes;
    const std::size_t end = std::min(size, start + cutting.bytes);
    const std::size_t primed = std::min(start, kDictionaryBytes);
    const std::size_t pieceBytes = std::min(std::max(end - start, primed), kReadBytes);
    std::vector<std::uint8_t> piece(std::max<std::size_t>(pieceBytes, 1));
    const std::span<std::uint8_t> buffer(piece);
    if (primed != 0) source(start - primed, buffer.first(primed));
    Deflater deflater(cutting.level);
    if (!deflater.Begin(buffer.first(primed), end - start, chunk)) return false;
    chunk.inputBytes = end - start;
    chunk.adler = 1;
    for (std::size_t at = start; at < end; at += pieceBytes) {
        const std::span<std::uint8_t> input = buffer.first(std::min(pieceBytes, end - at));
        source(at, input);
        chunk.adler = adler32_z(chunk.adler, input.data(), input.size());
        if (!deflater.Feed(input)) return false;
    }
    return deflater.End(index + 1 == chunkCount(size, cutting), chunk);
}

// The two header bytes zlib itself writes for a 32 KiB window at this level.
std::array<std::uint8_t, 2> zlibHeader(int level) {
    const unsigned method = 0x78;
    const unsigned levelFlag = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned flags = levelFlag << 6;
    flags += 31 - (method * 256 + flags) % 31;
    return {static_cast<std::uint8_t>(method), static_cast<std::uint8_t>(flags)};
}

// The stream of one cutting as its chunks come in order: held back until they have
// brought `holdBytes` (then the cutting stays), from then on handed straight to the output.
class Stream {
public:
    Stream(int level, std::size_t holdBytes, const DeflateOutput& output)
        : level_(level), holdBytes_(holdBytes), output_(output) {}

    bool Add(const DeflatedChunk& chunk) {
        adler_ = adler32_combine(adler_, chunk.adler, static_cast<z_off_t>(chunk.inputBytes));
        compressed_ += chunk.size;
        if (flowing_) return output_(chunk.bytes());
        try {
            held_.insert(held_.end(), chunk.bytes().begin(), chunk.bytes().end());
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (compressed_ < holdBytes_) return true;
        flowing_ = true;
        const auto header = zlibHeader(level_);
        const bool written = output_(header) && output_(held_);
        std::vector<std::uint8_t>().swap(held_);
        return written;
    }

    // Whether the chunks brought enough for the cutting to stay.
    [[nodiscard]] bool flowing() const { return flowing_; }
    [[nodiscard]] std::size_t compressed() const { return compressed_; }

    bool Finish() {
        std::uint8_t check[4];
        StoreBe32(check, static_cast<std::uint32_t>(adler_));
        return output_(check);
    }

private:
    int level_;
    std::size_t holdBytes_;
    const DeflateOutput& output_;
    bool flowing_ = false;
    std::vector<std::uint8_t> held_;
    std::size_t compressed_ = 0;
    uLong adler_ = 1;
};

// Compresses the chunks on the pool's threads and hands them to the stream in order, the
// thread that completes the next one in turn doing it. A chunk starts only while fewer
// than `window` chunks are ahead of the stream.
class ChunkJob {
public:
    ChunkJob(std::size_t size, const DeflateSource& source, Cutting cutting, std::size_t window,
             Stream& stream)
        : size_(size),
          source_(source),
          cutting_(cutting),
          window_(window),
          stream_(stream),
          done_(chunkCount(size, cutting)) {}

    // Compresses chunk `index` unless something already failed; called on every thread,
    // the chunks starting in order.
    void Work(std::size_t index) {
        {
            std::unique_lock lock(mutex_);
            turn_.wait(lock, [&] { return failed_ || index < next_ + window_; });
            if (failed_) return;
        }
        DeflatedChunk chunk;
        bool ok = false;
        try {
            ok = deflateChunk(size_, source_, cutting_, index, chunk);
        } catch (const std::bad_alloc&) {
        }
        std::unique_lock lock(mutex_);
        if (!ok) return fail();
        done_[index] = std::move(chunk);
        if (emitting_) return;  // the thread that is will take this one too
        emitting_ = true;
        while (!failed_ && next_ < done_.size() && done_[next_].buffer) {
            const DeflatedChunk ready = std::move(done_[next_]);
            lock.unlock();
            const bool added = stream_.Add(ready);
            lock.lock();
            if (!added) return fail();
            ++next_;
            turn_.notify_all();
        }
        emitting_ = false;
    }

    [[nodiscard]] bool failed() const { return failed_; }

private:
    void fail() {
        failed_ = true;
        turn_.notify_all();
    }

    std::size_t size_;
    const DeflateSource& source_;
    Cutting cutting_;
    std::size_t window_;
    Stream& stream_;
    std::mutex mutex_;
    std::condition_variable turn_;
    std::vector<DeflatedChunk> done_;  // waiting for their turn
    std::size_t next_ = 0;             // the next chunk the stream takes
    bool emitting_ = false;
    bool failed_ = false;
};

// Deflates the input cut as `cutting` says into `stream`.
bool deflateChunks(std::size_t size, const DeflateSource& source, Cutting cutting, int threads,
                   Stream& stream) {
    const auto window = static_cast<std::size_t>(2 * threads);
    ChunkJob job(size, source, cutting, window, stream);
    ShareWork(chunkCount(size, cutting), threads, [&job](std::size_t index) { job.Work(index); });
    return !job.failed();
}

}  // namespace

bool DeflateInParallel(std::size_t size, const DeflateSource& source, const DeflateOutput& output,
                       const ParallelDeflateSettings& settings) {
    if (settings.chunkBytes == 0 || settings.chunkBytes > kMaxChunkBytes) return false;
    try {
        const int threads = settings.threads > 0 ? settings.threads : AvailableCores();
        Cutting cutting{settings.chunkBytes, settings.level};
        // Very compressible input (a flat picture) makes chunks of a few hundred bytes,
        // whose boundaries would add percents. Only such input pays for a second pass,
        // which at most doubles its work, in as many equal chunks as its size affords.
        const std::size_t perChunk = settings.minCompressedBytesPerChunk;
        Stream first(settings.level, perChunk * (chunkCount(size, cutting) - 1), output);
        if (!deflateChunks(size, source, cutting, threads, first)) return false;
        if (first.flowing()) return first.Finish();
        const std::size_t affordable = first.compressed() / perChunk + 1;
        cutting.bytes = std::min((size + affordable - 1) / affordable, kMaxChunkBytes);
        Stream second(settings.level, 0, output);
        return deflateChunks(size, source, cutting, threads, second) && second.Finish();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::optional<std::vector<std::uint8_t>> DeflateInParallel(
    std::size_t size, const DeflateSource& source, const ParallelDeflateSettings& settings) {
    std::vector<std::uint8_t> stream;
    const DeflateOutput keep = [&stream](std::span<const std::uint8_t> piece) {
        try {
            stream.insert(stream.end(), piece.begin(), piece.end());
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
    if (!DeflateInParallel(size, source, keep, settings)) return std::nullopt;
    return stream;
}

}  // namespace tavrel
