#include "workspace/resize/smooth_resize.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "common/threads/available_cores.h"
#include "common/threads/share_work.h"

#include "workspace/resize/axis_weights.h"
#include "workspace/resize/resize_kernels.h"

namespace tavrel {
namespace {

using resize_detail::FilterColumns;
using resize_detail::FilterColumnsPair;
using resize_detail::FilterRow;
using resize_detail::FilterRowPair;
using resize_detail::PrepareRow;

// The unchanged size: the window is a plain crop of the source.
std::optional<Picture> crop(const Picture& source, ResizeWindow window) {
    std::optional<Picture> result = Picture::Create(window.width(), window.height());
    if (!result) return std::nullopt;
    for (int y = window.top; y < window.bottom; ++y) {
        std::memcpy(result->row(y - window.top), source.row(y) + 4 * window.left,
                    static_cast<std::size_t>(result->pitch()));
    }
    return result;
}

// Horizontally filtered source rows, each computed once: destination rows use source rows
// in increasing order and never more than `rowsInUse` consecutive ones at a time. Rows are
// filtered two at a time (the next one is needed soon after), so `rowsInUse` + 1 slots keep
// every row in use while the next is written: row j lives in slot j mod (rowsInUse + 1).
class FilteredRowCache {
public:
    FilteredRowCache(const Picture& source, const AxisWeights& columns, int rowsInUse, int lastRow)
        : source_(source),
          columns_(columns),
          slots_(rowsInUse + 1),
          lastRow_(lastRow),
          rowValues_(static_cast<std::size_t>(4) * (columns.end() - columns.begin())),
          preparedSize_(static_cast<std::size_t>(4) *
                        (columns.highestTap() - columns.lowestTap() + 1)),
          prepared_(2 * preparedSize_),
          values_(static_cast<std::size_t>(slots_) * rowValues_),
          slotRow_(static_cast<std::size_t>(slots_), -1) {
        // Relative first taps, so FilterRow indexes the prepared row from 0.
        const int count = columns.end() - columns.begin();
        relativeFirstTaps_.reserve(static_cast<std::size_t>(count));
        for (int d = columns.begin(); d < columns.end(); ++d) {
            relativeFirstTaps_.push_back(columns.firstTap(d) - columns.lowestTap());
        }
    }

    /// The filtered values of source row `row` (already clamped to the picture, at most
    /// the last row).
    const double* get(int row) {
        if (slotRow_[slotOf(row)] != row) {
            if (row < lastRow_) {
                filterPair(row);
            } else {
                prepare(row, prepared_.data());
                FilterRow(prepared_.data(), relativeFirstTaps_.data(),
                          columns_.weights(columns_.begin()), columns_.tapCount(), count(),
                          valuesOf(row));
                slotRow_[slotOf(row)] = row;
            }
        }
        return valuesOf(row);
    }

private:
    void filterPair(int row) {
        std::uint8_t* second = prepared_.data() + preparedSize_;
        prepare(row, prepared_.data());
        prepare(row + 1, second);
        resize_detail::ReadAhead ahead;
        if (row + 3 <= lastRow_) ahead = {preparedAddress(row + 2), preparedAddress(row + 3)};
        FilterRowPair(prepared_.data(), second, relativeFirstTaps_.data(),
                      columns_.weights(columns_.begin()), columns_.tapCount(), count(),
                      valuesOf(row), valuesOf(row + 1), ahead);
        slotRow_[slotOf(row)] = row;
        slotRow_[slotOf(row + 1)] = row + 1;
    }

    void prepare(int row, std::uint8_t* out) const {
        PrepareRow(source_.row(row), source_.width(), columns_.lowestTap(), columns_.highestTap(),
                   out);
    }

    // Where prepared index j of `row` comes from, for pixels inside the picture; an address
    // only, as the leftmost taps may lie before the row.
    [[nodiscard]] std::uintptr_t preparedAddress(int row) const {
        return reinterpret_cast<std::uintptr_t>(source_.row(row)) +
               static_cast<std::uintptr_t>(4 * columns_.lowestTap());
    }

    [[nodiscard]] std::size_t slotOf(int row) const {
        return static_cast<std::size_t>(row % slots_);
    }
    double* valuesOf(int row) { return values_.data() + slotOf(row) * rowValues_; }
    [[nodiscard]] int count() const { return columns_.end() - columns_.begin(); }

    const Picture& source_;
    const AxisWeights& columns_;
    int slots_;
    int lastRow_;
    std::size_t rowValues_;
    std::size_t preparedSize_;
    std::vector<std::int64_t> relativeFirstTaps_;
    std::vector<std::uint8_t> prepared_;
    std::vector<double> values_;
    std::vector<int> slotRow_;
};

// Destination rows [top, bottom) of the window, written into `result`, two at a time where
// their taps overlap: a filtered row both use is read once.
void resampleBand(const Picture& source, const AxisWeights& columns, const AxisWeights& rows,
                  ResizeWindow window, int top, int bottom, Picture& result) {
    const int taps = rows.tapCount();
    int widestPair = taps;
    for (int d = top; d + 1 < bottom; ++d) {
        const std::int64_t step = rows.firstTap(d + 1) - rows.firstTap(d);
        if (step <= taps) widestPair = std::max(widestPair, taps + static_cast<int>(step));
    }
    const auto lastRow =
        std::clamp<std::int64_t>(rows.firstTap(bottom - 1) + taps - 1, 0, source.height() - 1);
    FilteredRowCache cache(source, columns, widestPair, static_cast<int>(lastRow));
    const int values = 4 * window.width();
    std::vector<const double*> tapRows(static_cast<std::size_t>(widestPair));
    auto fetch = [&](std::int64_t first, int count) {
        for (int k = 0; k < count; ++k) {
            const auto row = std::clamp<std::int64_t>(first + k, 0, source.height() - 1);
            tapRows[static_cast<std::size_t>(k)] = cache.get(static_cast<int>(row));
        }
    };
    int d = top;
    while (d < bottom) {
        const std::int64_t step = d + 1 < bottom ? rows.firstTap(d + 1) - rows.firstTap(d) : -1;
        if (0 <= step && step <= taps) {
            const int offset = static_cast<int>(step);
            fetch(rows.firstTap(d), taps + offset);
            FilterColumnsPair(tapRows.data(), rows.weights(d), rows.weights(d + 1), taps, offset,
                              values, result.row(d - window.top), result.row(d + 1 - window.top));
            d += 2;
        } else {
            fetch(rows.firstTap(d), taps);
            FilterColumns(tapRows.data(), rows.weights(d), taps, values,
                          result.row(d - window.top));
            d += 1;
        }
    }
}

// Below this many source samples a band is not worth a thread of its own.
constexpr std::int64_t kMinSamplesPerBand = std::int64_t{1} << 18;

// How many bands the window's rows are cut into: one per core, fewer for little work.
int bandCount(const AxisWeights& columns, const AxisWeights& rows, ResizeWindow window) {
    const std::int64_t samples = (columns.highestTap() - columns.lowestTap() + 1) *
                                 (rows.highestTap() - rows.lowestTap() + 1);
    const std::int64_t byWork = std::max<std::int64_t>(1, samples / kMinSamplesPerBand);
    return static_cast<int>(std::min<std::int64_t>(
        {static_cast<std::int64_t>(AvailableCores()), byWork, window.height()}));
}

// Each band filters the source rows it needs itself, so the bytes never depend on how the
// rows were cut or on how many threads ran.
std::optional<Picture> resample(const Picture& source, int width, int height, ResizeWindow window) {
    std::optional<Picture> result = Picture::Create(window.width(), window.height());
    if (!result) return std::nullopt;
    const AxisWeights columns(source.width(), width, window.left, window.right);
    const AxisWeights rows(source.height(), height, window.top, window.bottom);
    const int bands = bandCount(columns, rows, window);
    std::atomic<bool> failed = false;
    auto band = [&](int index) {
        const int top =
            window.top + static_cast<int>(std::int64_t{window.height()} * index / bands);
        const int bottom =
            window.top + static_cast<int>(std::int64_t{window.height()} * (index + 1) / bands);
        try {
            resampleBand(source, columns, rows, window, top, bottom, *result);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    };
    ShareWork(static_cast<std::size_t>(bands), bands,
              [&band](std::size_t index) { band(static_cast<int>(index)); });
    if (failed) return std::nullopt;
    return result;
}

}  // namespace

std::optional<Picture> SmoothResize(const Picture& source, int width, int height) {
    return SmoothResizeWindow(source, width, height, {0, 0, width, height});
}

std::optional<Picture> SmoothResizeWindow(const Picture& source, int width, int height,
                                          ResizeWindow window) {
    if (source.empty() || width < 1 || height < 1) return std::nullopt;
    if (window.left < 0 || window.top < 0 || window.right > width || window.bottom > height ||
        window.width() < 1 || window.height() < 1) {
        return std::nullopt;
    }
    if (width == source.width() && height == source.height()) return crop(source, window);
    return resample(source, width, height, window);
}

}  // namespace tavrel
