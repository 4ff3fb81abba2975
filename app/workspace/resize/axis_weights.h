#pragma once
// The filter taps of one axis of the smooth resize.

#include <cstdint>
#include <vector>

namespace tavrel {

/// The normalised filter weights of destination indices [begin, end) when an axis of
/// `sourceSize` pixels is resized to `destinationSize` pixels.
///
/// Destination index d samples the source at c = (d + 0.5) / s − 0.5 with s =
/// destinationSize / sourceSize; its taps are the source indices j within 2 × max(1, 1/s)
/// of c, weighted MitchellNetravali((j − c) × min(1, s)) and divided by their sum. Taps of
/// weight exactly 0 at either end are dropped (they add nothing), and every index gets the
/// same count of taps, the shorter lists padded at the end with zero weights, so the
/// passes run one loop shape. Source indices are NOT clamped here: the caller clamps them
/// to the edge.
class AxisWeights {
public:
    /// Requires 1 <= sourceSize, 1 <= destinationSize, 0 <= begin < end <= destinationSize.
    AxisWeights(int sourceSize, int destinationSize, int begin, int end);

    [[nodiscard]] int begin() const { return begin_; }
    [[nodiscard]] int end() const { return end_; }
    /// Taps per destination index, at least 1.
    [[nodiscard]] int tapCount() const { return tapCount_; }
    /// The source index of destination d's first tap; may lie outside the source.
    [[nodiscard]] std::int64_t firstTap(int d) const { return firstTaps_[d - begin_]; }
    /// tapCount() weights of destination d, for source indices firstTap(d), firstTap(d) + 1, …
    [[nodiscard]] const double* weights(int d) const {
        return weights_.data() + static_cast<std::size_t>(d - begin_) * tapCount_;
    }
    /// The smallest and largest source index any tap of [begin, end) touches.
    /// Padding taps count: they are read, and multiplied by 0.
    [[nodiscard]] std::int64_t lowestTap() const { return lowestTap_; }
    [[nodiscard]] std::int64_t highestTap() const { return highestTap_; }

private:
    int begin_;
    int end_;
    int tapCount_ = 1;
    std::int64_t lowestTap_ = 0;
    std::int64_t highestTap_ = 0;
    std::vector<std::int64_t> firstTaps_;
    std::vector<double> weights_;
};

}  // namespace tavrel
