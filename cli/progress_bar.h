#pragma once
// A one-line progress bar on a terminal.

#include <cstdio>
#include <string>
#include <string_view>

namespace tavrel {

/// Draws "caption [#####.....]  45%" over itself on one line of `stream`, and only when
/// the stream is a terminal: redirected to a file, it writes nothing at all.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* stream);
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    ~ProgressBar() { Clear(); }

    [[nodiscard]] bool shown() const { return enabled_; }

    /// Draws the bar for `percent` (0..100) after `caption`.
    void Show(std::string_view caption, int percent);
    /// Draws `text` alone, for a step without a measure (reading, writing).
    void ShowStatus(std::string_view text);
    /// Wipes the line, so that a message can be written on it.
    void Clear();

private:
    void draw(std::string line);

    std::FILE* stream_;
    bool enabled_;
    std::size_t drawnLength_ = 0;
};

}  // namespace tavrel
