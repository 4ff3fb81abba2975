#include "parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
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

struct DeflatedChunk {
    std::vector<std::uint8_t> bytes;
    uLong adler = 1;
    std::size_t inputBytes = 0;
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

    // Compresses `input` after priming with `dictionary`. A chunk that is not the last
    // ends with a sync flush: its last block is complete, not final, and ends on a byte.
    bool Run(std::span<const std::uint8_t> dictionary, std::span<std::uint8_t> input, bool last,
             std::vector<std::uint8_t>& out) {
        if (!ok_) return false;
        if (!dictionary.empty() &&
            deflateSetDictionary(&stream_, dictionary.data(),
                                 static_cast<uInt>(dictionary.size())) != Z_OK) {
            return false;
        }
        out.resize(deflateBound(&stream_, static_cast<uLong>(input.size())) + 64);
        stream_.next_in = input.data();
        stream_.avail_in = static_cast<uInt>(input.size());
        std::size_t produced = 0;
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            stream_.next_out = out.data() + produced;
            stream_.avail_out = static_cast<uInt>(out.size() - produced);
            const int result = deflate(&stream_, flush);
            produced = out.size() - stream_.avail_out;
            if (result == Z_STREAM_END || (!last && result == Z_OK && stream_.avail_out != 0)) {
                break;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) return false;
            out.resize(out.size() + out.size() / 2 + 64);
        }
        out.resize(produced);
        return true;
    }

private:
    z_stream stream_{};
    bool ok_ = false;
};

// How the input is cut: chunks of `bytes` each, the last one shorter.
struct Cutting {
    std::size_t bytes;
    int level;
};

class ChunkJob {
public:
    ChunkJob(std::size_t size, const DeflateSource& source, Cutting cutting)
        : size_(size),
          source_(source),
          cutting_(cutting),
          chunks_(std::max<std::size_t>(1, (size + cutting.bytes - 1) / cutting.bytes)) {}

    // Compresses chunk `index` unless some chunk already failed; called on every thread.
    void Work(std::size_t index) {
        if (!failed_.load() && !Compress(index)) failed_.store(true);
    }

    [[nodiscard]] bool failed() const { return failed_.load(); }
    [[nodiscard]] std::vector<DeflatedChunk>& chunks() { return chunks_; }

private:
    bool Compress(std::size_t index) {
        try {
            const std::size_t start = index * cutting_.bytes;
            const std::size_t end = std::min(size_, start + cutting_.bytes);
            const std::size_t primed = std::min(start, kDictionaryBytes);
            std::vector<std::uint8_t> input(end - (start - primed));
            if (!input.empty()) source_(start - primed, input);  // empty only for no data
            const std::span<std::uint8_t> all(input);
            DeflatedChunk& chunk = chunks_[index];
            chunk.inputBytes = end - start;
            chunk.adler = adler32(1, input.data() + primed, static_cast<uInt>(chunk.inputBytes));
            Deflater deflater(cutting_.level);
            return deflater.Run(all.first(primed), all.subspan(primed), index + 1 == chunks_.size(),
                                chunk.bytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    std::size_t size_;
    const DeflateSource& source_;
    Cutting cutting_;
    std::vector<DeflatedChunk> chunks_;
    std::atomic<bool> failed_{false};
};

// The chunks of the input cut as `cutting` says, deflated on `threads` threads.
std::optional<std::vector<DeflatedChunk>> deflateChunks(std::size_t size,
                                                        const DeflateSource& source,
                                                        Cutting cutting, int threads) {
    ChunkJob job(size, source, cutting);
    ShareWork(job.chunks().size(), threads, [&job](std::size_t index) { job.Work(index); });
    if (job.failed()) return std::nullopt;
    return std::move(job.chunks());
}

std::size_t compressedBytes(const std::vector<DeflatedChunk>& chunks) {
    std::size_t total = 0;
    for (const DeflatedChunk& chunk : chunks) total += chunk.bytes.size();
    return total;
}

// The cutting for a stream of `compressed` bytes that came out of `chunkCount` chunks
// too small to carry their boundaries: as many equal chunks as the stream affords, one
// at least. Nothing when the first cutting may stay.
std::optional<std::size_t> affordableChunkBytes(std::size_t size, std::size_t compressed,
                                                std::size_t chunkCount,
                                                const ParallelDeflateSettings& settings) {
    if (settings.minCompressedBytesPerChunk == 0) return std::nullopt;
    const std::size_t affordable = compressed / settings.minCompressedBytesPerChunk + 1;
    if (affordable >= chunkCount) return std::nullopt;
    return std::min((size + affordable - 1) / affordable, kMaxChunkBytes);
}

// The two header bytes zlib itself writes for a 32 KiB window at this level.
void appendHeader(int level, std::vector<std::uint8_t>& out) {
    const unsigned method = 0x78;
    const unsigned levelFlag = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned flags = levelFlag << 6;
    flags += 31 - (method * 256 + flags) % 31;
    out.push_back(static_cast<std::uint8_t>(method));
    out.push_back(static_cast<std::uint8_t>(flags));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DeflateInParallel(
    std::size_t size, const DeflateSource& source, const ParallelDeflateSettings& settings) {
    if (settings.chunkBytes == 0 || settings.chunkBytes > kMaxChunkBytes) return std::nullopt;
    try {
        const int threads = settings.threads > 0 ? settings.threads : AvailableCores();
        std::optional<std::vector<DeflatedChunk>> chunks =
            deflateChunks(size, source, {settings.chunkBytes, settings.level}, threads);
        if (!chunks) return std::nullopt;
        std::size_t total = compressedBytes(*chunks);
        // Very compressible input (a flat picture) makes chunks of a few hundred bytes,
        // whose boundaries would add percents. Only such input pays for a second pass,
        // which at most doubles its work.
        if (const std::optional<std::size_t> larger =
                affordableChunkBytes(size, total, chunks->size(), settings)) {
            chunks = deflateChunks(size, source, {*larger, settings.level}, threads);
            if (!chunks) return std::nullopt;
            total = compressedBytes(*chunks);
        }

        std::vector<std::uint8_t> out;
        out.reserve(total + 6);
        appendHeader(settings.level, out);
        uLong adler = 1;
        for (DeflatedChunk& chunk : *chunks) {
            out.insert(out.end(), chunk.bytes.begin(), chunk.bytes.end());
            adler = adler32_combine(adler, chunk.adler, static_cast<z_off_t>(chunk.inputBytes));
            std::vector<std::uint8_t>().swap(chunk.bytes);
        }
        AppendBe32(out, static_cast<std::uint32_t>(adler));
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace tavrel
