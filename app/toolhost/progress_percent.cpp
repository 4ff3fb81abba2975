/*
 * Brings a reported percentage into 0 to 100: -5 gives 0, 130 gives 100.
 */
#include "toolhost/progress_percent.h"

#include "common/numeric/clamp.h"
#include "common/numeric/round_half_even.h"

namespace tavrel {

int ProgressPercent(std::int32_t percent) {
    return static_cast<int>(RoundHalfEven(Clamp(percent, 0.0, 100.0)));
}

}  // namespace tavrel
