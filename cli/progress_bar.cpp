/*
 * Redraws one terminal line in place: each drawing starts with a carriage return and ends without
 * a newline, and drawnLength_ remembers how much must be blanked later. Both ways of drawing build
 * a whole string and hand it to draw. On a stream that is no terminal they return first, so
 * drawnLength_ stays zero.
 */
#include "cli/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace tavrel {
namespace {

constexpr int kBarWidth = 30;
constexpr std::size_t kMaxCaption = 40;

}  // namespace

ProgressBar::ProgressBar(std::FILE* stream)
    : stream_(stream), enabled_(isatty(fileno(stream)) == 1) {}

void ProgressBar::Show(std::string_view caption, int percent) {
    if (!enabled_) return;
    percent = std::clamp(percent, 0, 100);
    // Integer division rounds down: 45 percent fills 45 * 30 / 100 = 13 cells, and only 100 fills
    // all 30.
    int filled = percent * kBarWidth / 100;
    std::string line(caption.substr(0, kMaxCaption));
    line += " [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    line += "] ";
    std::string number = std::to_string(percent);
    // The clamp above keeps number at one to three digits; a longer one would wrap this unsigned
    // subtraction.
    line.append(3 - number.size(), ' ');
    line += number + "%";
    draw(std::move(line));
}

void ProgressBar::ShowStatus(std::string_view text) {
    if (!enabled_) return;
    draw(std::string(text.substr(0, kMaxCaption + kBarWidth)));
}

void ProgressBar::draw(std::string line) {
    std::size_t length = line.size();
    if (length < drawnLength_) line.append(drawnLength_ - length, ' ');
    std::fprintf(stream_, "\r%s", line.c_str());
    std::fflush(stream_);
    drawnLength_ = length;
}

void ProgressBar::Clear() {
    if (!enabled_ || drawnLength_ == 0) return;
    std::fprintf(stream_, "\r%s\r", std::string(drawnLength_, ' ').c_str());
    std::fflush(stream_);
    drawnLength_ = 0;
}

}  // namespace tavrel
