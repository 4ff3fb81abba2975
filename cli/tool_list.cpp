/*
 * Turns a tool registry into the texts of a tool listing: a table with option lines under its
 * rows, and a line for each file skipped. ToolListText gathers the rows before it writes one,
 * because a column's width is known only once its longest cell is; alignedLine then pads the cells
 * to those widths.
 */
#include "cli/tool_list.h"

#include <algorithm>
#include <array>

#include "protocol/shown_text.h"
#include "toolhost/tool_options_text.h"
#include "workspace/document/info_labels.h"

namespace tavrel {
namespace {

using Row = std::array<std::string, 4>;

std::string alignedLine(const Row& row, const std::array<std::size_t, 4>& widths) {
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
        line += row[column];
        if (column + 1 == row.size()) break;
        // Each width must be at least its cell's character count, or the unsigned subtraction
        // wraps. A cell of 4 characters in a column of 7 gets 3 + 2 = 5 spaces; the last cell gets
        // none.
        line.append(widths[column] - CountCharacters(row[column]) + 2, ' ');
    }
    return line + "\n";
}

// The lines under a tool's row, one per option it describes, for --set.
std::string optionLines(const DescribedTool& tool) {
    std::string lines;
    for (const ToolOptionInfo& option : ParseToolOptions(tool.optionsText())) {
        // The values are the tool's own text: never a control character out.
        lines += "    --set " + option.name + "=" + WithoutControlCharacters(option.defaultValue) +
                 "  (default; from " + WithoutControlCharacters(option.minimum) + " to " +
                 WithoutControlCharacters(option.maximum) + ")\n";
    }
    return lines;
}

}  // namespace

std::string ToolListText(const ToolRegistry& registry, const std::vector<std::string>& labels) {
    if (labels.empty()) return {};
    std::vector<Row> rows{{"LABEL", "NAME", "VERSION", "AUTHOR"}};
    // The first entry belongs to the heading row, so that options and rows share one index.
    std::vector<std::string> options{""};
    for (const std::string& label : labels) {
        const DescribedTool* tool = registry.Find(label);
        // Skipping before both push_back calls keeps the two lists equally long.
        if (tool == nullptr) continue;
        rows.push_back({label, tool->name(), tool->version(), tool->author()});
        options.push_back(optionLines(*tool));
    }
    std::array<std::size_t, 4> widths{};
    // The heading is measured too, so a column is never narrower than its title.
    for (const Row& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], CountCharacters(row[column]));
        }
    }
    std::string text;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        text += alignedLine(rows[row], widths) + options[row];
    }
    return text;
}

std::string SkippedToolsText(const ToolRegistry& registry) {
    std::string text;
    for (const SkippedToolFile& skipped : registry.skipped()) {
        // A file name is anything the file system allows: never a control character out.
        text += "tavrel-batch: skipped " +
                WithoutControlCharacters(skipped.file.filename().string()) + ": " + skipped.reason +
                "\n";
    }
    return text;
}

}  // namespace tavrel
