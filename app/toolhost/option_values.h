#pragma once
// Values of a tool's options, as setToolOption takes them.

#include <string>
#include <vector>

namespace tavrel {

struct OptionValue {
    std::string name;
    std::string value;  ///< a decimal number with '.' as the point
    bool operator==(const OptionValue&) const = default;
};
using OptionValues = std::vector<OptionValue>;

}  // namespace tavrel
