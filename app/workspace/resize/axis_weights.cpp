/*
 * Turns the resize of one axis into a flat table of weights with the same stride for each
 * destination index. The constructor first collects the lists of tapsOf, whose lengths can differ,
 * and finds the longest. Only then is the stride known, and the lists are copied into the table
 * that weights(d) points into.
 */
#include "workspace/resize/axis_weights.h"

#include <algorithm>
#include <cmath>

#include "workspace/resize/mitchell_filter.h"

namespace tavrel {
namespace {

struct Taps {
    std::int64_t first = 0;
    std::vector<double> weights;
};

// The literal taps of one destination index, zero weights at both ends removed.
Taps tapsOf(int sourceSize, int destinationSize, int d) {
    // Shrinking widens the filter by 1 / scale. For 4 pixels to 2, scale is 0.5 and support 4;
    // index 0 has its centre at 0.5, so j runs from -4 to 5. Both end taps lie 2.25 filter units
    // away and weigh 0, which leaves -3 to 4.
    const double scale = static_cast<double>(destinationSize) / static_cast<double>(sourceSize);
    const double support = 2.0 * std::max(1.0, 1.0 / scale);
    const double filterScale = std::min(1.0, scale);
    const double centre = (d + 0.5) / scale - 0.5;
    const auto low = static_cast<std::int64_t>(std::floor(centre - support));
    const auto high = static_cast<std::int64_t>(std::ceil(centre + support));

    Taps taps;
    taps.first = low;
    double sum = 0.0;
    for (std::int64_t j = low; j <= high; ++j) {
        const double w = MitchellNetravali((static_cast<double>(j) - centre) * filterScale);
        taps.weights.push_back(w);
        sum += w;
    }
    // Makes the weights sum to 1 up to rounding, so a flat area keeps its value.
    for (double& w : taps.weights) w /= sum;
    // A zero tap adds exactly +0 to a sum, so dropping it changes no bit of any result.
    while (taps.weights.size() > 1 && taps.weights.back() == 0.0) taps.weights.pop_back();
    while (taps.weights.size() > 1 && taps.weights.front() == 0.0) {
        taps.weights.erase(taps.weights.begin());
        ++taps.first;
    }
    return taps;
}

}  // namespace

AxisWeights::AxisWeights(int sourceSize, int destinationSize, int begin, int end)
    : begin_(begin), end_(end) {
    std::vector<Taps> all;
    all.reserve(static_cast<std::size_t>(end - begin));
    for (int d = begin; d < end; ++d) {
        all.push_back(tapsOf(sourceSize, destinationSize, d));
        tapCount_ = std::max(tapCount_, static_cast<int>(all.back().weights.size()));
    }
    // Needs at least one index, which begin < end guarantees.
    lowestTap_ = all.front().first;
    highestTap_ = all.front().first;
    firstTaps_.reserve(all.size());
    // The zeros left after a shorter list's copy are its padding.
    weights_.assign(all.size() * static_cast<std::size_t>(tapCount_), 0.0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        firstTaps_.push_back(all[i].first);
        lowestTap_ = std::min(lowestTap_, all[i].first);
        highestTap_ = std::max(highestTap_, all[i].first + tapCount_ - 1);
        std::copy(all[i].weights.begin(), all[i].weights.end(),
                  weights_.begin() + static_cast<std::ptrdiff_t>(i * tapCount_));
    }
}

}  // namespace tavrel
