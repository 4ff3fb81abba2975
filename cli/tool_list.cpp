#include "tool_list.h"

#include <algorithm>
#include <array>

#include "workspace/document/info_labels.h"

namespace tavrel {
namespace {

using Row = std::array<std::string, 4>;

std::string alignedLine(const Row& row, const std::array<std::size_t, 4>& widths) {
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
        line += row[column];
        if (column + 1 == row.size()) break;
        line.append(widths[column] - CountCharacters(row[column]) + 2, ' ');
    }
    return line + "\n";
}

}  // namespace

std::string ToolListText(const ToolRegistry& registry, const std::vector<std::string>& labels) {
    if (labels.empty()) return {};
    std::vector<Row> rows{{"LABEL", "NAME", "VERSION", "AUTHOR"}};
    for (const std::string& label : labels) {
        const ToolLibrary* tool = registry.Find(label);
        if (tool == nullptr) continue;
        rows.push_back({label, tool->name(), tool->version(), tool->author()});
    }
    std::array<std::size_t, 4> widths{};
    for (const Row& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], CountCharacters(row[column]));
        }
    }
    std::string text;
    for (const Row& row : rows) text += alignedLine(row, widths);
    return text;
}

}  // namespace tavrel
