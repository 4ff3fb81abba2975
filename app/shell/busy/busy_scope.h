#pragma once
// Pairs every show of the busy indicator with its hide.

#include "shell/busy/busy_indicator.h"

namespace tavrel {

/// Shows the busy indicator when made and hides it when it goes, so a long operation
/// cannot forget the hide on any path out. Where the hide belongs before the end of the
/// scope (before the progress bar is filled, before the main window is made opaque
/// again), call End there; the destructor then does nothing.
///
/// The indicator does not count: an inner scope's end hides it for the outer one too, so
/// scopes are not nested. Main thread.
class [[nodiscard]] BusyScope {
public:
    explicit BusyScope(BusyIndicator& indicator) : indicator_(indicator) {
        indicator_.SetBusyIndicator(1);
    }
    ~BusyScope() { End(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    /// Hides the indicator now; later calls do nothing.
    void End() {
        if (ended_) return;
        ended_ = true;
        indicator_.SetBusyIndicator(0);
    }

private:
    BusyIndicator& indicator_;
    bool ended_ = false;
};

}  // namespace tavrel
