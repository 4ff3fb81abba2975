/*
 * Builds the text of a batch's standing by adding parts in a fixed order, each only if it still
 * fits the given columns. ProgressLineText starts with the count, adds the percent and the times
 * through appendIfFits, and returns at the first that does not fit. Last, appendFiles divides the
 * remaining room among the files in work.
 */
#include "cli/progress_line.h"

#include <cstdio>

#include "cli/text_columns.h"

namespace tavrel {
namespace {

constexpr std::string_view kGap = "  ";
// Below this many columns for its name a file is not worth showing.
constexpr std::size_t kShortestName = 6;

// Appends `gap` and `part` to `line` when both fit in `columns`.
bool appendIfFits(std::string& line, std::string_view part, std::size_t columns) {
    if (ColumnsOf(line) + kGap.size() + ColumnsOf(part) > columns) return false;
    line.append(kGap).append(part);
    return true;
}

// Returns an empty text when the name would get fewer than kShortestName columns, which tells
// appendFiles to try fewer files. Only the name is shortened; what is done to the file stays
// whole.
std::string fileText(const FileInWork& file, std::size_t columns) {
    const std::string doing = ": " + file.doing;
    const std::size_t doingColumns = ColumnsOf(doing);
    if (columns < doingColumns + kShortestName) return {};
    return ShortenedInMiddle(file.name, columns - doingColumns) + doing;
}

// The files in work, as many as can share what is left of `columns` after `line`.
void appendFiles(std::string& line, const std::vector<FileInWork>& files, std::size_t columns) {
    // Each round drops one file from the end, which widens the share of the others. With 80
    // columns, 30 of them used, three files get (80 - 30 - 6) / 3 = 14 each; two files and "  +1"
    // get (80 - 34 - 4) / 2 = 21.
    for (std::size_t shown = files.size(); shown > 0; --shown) {
        const std::size_t hidden = files.size() - shown;
        const std::string more = hidden > 0 ? std::string(kGap) + "+" + std::to_string(hidden) : "";
        const std::size_t used = ColumnsOf(line) + ColumnsOf(more);
        // Keeps the unsigned subtraction below from wrapping.
        if (used + shown * kGap.size() >= columns) continue;
        const std::size_t share = (columns - used - shown * kGap.size()) / shown;
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < shown; ++i) {
            texts.push_back(fileText(files[i], share));
            if (texts.back().empty()) break;
        }
        // The empty text that broke the loop may be the last one wanted, when the size alone would
        // look complete.
        if (texts.size() < shown || texts.back().empty()) continue;
        for (const std::string& text : texts) line.append(kGap).append(text);
        line += more;
        return;
    }
}

}  // namespace

std::string ClockText(std::chrono::seconds duration) {
    const long long total = duration.count() < 0 ? 0 : duration.count();
    char text[32];
    if (total >= 3600) {
        // 3729 seconds give 1, 62 % 60 = 2 and 9, so "1:02:09".
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                      total % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    }
    return text;
}

std::string ProgressLineText(const BatchStanding& standing, std::size_t columns) {
    std::string line = CutToColumns(
        std::to_string(standing.done) + " of " + std::to_string(standing.total), columns);
    if (!appendIfFits(line, std::to_string(standing.percent) + "%", columns)) return line;
    std::string times = ClockText(standing.elapsed);
    if (standing.left) times += ", " + ClockText(*standing.left) + " left";
    if (!appendIfFits(line, times, columns)) return line;
    appendFiles(line, standing.inWork, columns);
    return line;
}

}  // namespace tavrel
