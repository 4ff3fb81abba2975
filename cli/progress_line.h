#pragma once
// The text of tavrel-batch's progress line on a terminal.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

/// A file being worked on: its name and what is done to it ("reading", "Blur 40%",
/// "writing").
struct FileInWork {
    std::string name;
    std::string doing;
};

/// Where a batch stands.
struct BatchStanding {
    std::size_t done = 0;  ///< files finished, whichever way
    std::size_t total = 0;
    int percent = 0;  ///< of the whole batch's work
    std::chrono::seconds elapsed{0};
    std::optional<std::chrono::seconds> left;  ///< once it can be told
    std::vector<FileInWork> inWork;            ///< in the order they were given
};

/// "3 of 24  42%  0:12, 0:31 left  a.jpg: Blur 40%  b.jpg: writing", in at most `columns`
/// columns: the names are shortened in the middle to share the room left; what still does
/// not fit is left out from the end, the files first, then the times, then the percent.
[[nodiscard]] std::string ProgressLineText(const BatchStanding& standing, std::size_t columns);

/// "0:07", "12:05", "1:02:09".
[[nodiscard]] std::string ClockText(std::chrono::seconds duration);

}  // namespace tavrel
