#pragma once
// One line of a terminal, redrawn over itself.

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace tavrel {

/// Draws a line over itself on `stream`, and only when the stream is a terminal:
/// redirected to a file, it writes nothing at all.
class TerminalLine {
public:
    explicit TerminalLine(std::FILE* stream);
    TerminalLine(const TerminalLine&) = delete;
    TerminalLine& operator=(const TerminalLine&) = delete;
    ~TerminalLine() { Clear(); }

    [[nodiscard]] bool shown() const { return enabled_; }

    /// The columns a line may take now: the terminal's width, read afresh, less the last
    /// column, since a character written there moves some terminals to the next line.
    [[nodiscard]] std::size_t columns() const;
    /// Draws `line`, which must fit in columns(), over the one drawn before.
    void Draw(std::string_view line);
    /// Wipes the line, so that a message can be written on it.
    void Clear();

private:
    std::FILE* stream_;
    bool enabled_;
    bool drawn_ = false;
};

}  // namespace tavrel
