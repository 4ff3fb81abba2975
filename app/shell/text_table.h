#pragma once
// The map from interface-text keys to the texts the program shows.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavrel {

/// Every word the program itself shows comes from this table. Keys are ASCII, lower case
/// with underscores, compared exactly (case-sensitively); texts are UTF-8. Filled once at
/// start-up and read on the main thread. GUI-free.
class TextTable {
public:
    /// Stores `text` under `key`, replacing an earlier text.
    void Store(std::string_view key, std::string_view text);

    /// The text stored under `key`. An absent key gets an entry with the empty text,
    /// which is returned. The reference stays valid until the table is destroyed.
    const std::string& LookupText(std::string_view key);

    [[nodiscard]] std::size_t size() const { return texts_.size(); }
    [[nodiscard]] bool contains(std::string_view key) const {
        return texts_.contains(std::string(key));
    }

private:
    std::unordered_map<std::string, std::string> texts_;
};

/// `text` with "%1" and "%2" replaced by `first` and `second`, each once; a text without
/// them stays as it is.
[[nodiscard]] std::string FillIn(std::string text, std::string_view first,
                                 std::string_view second = {});

/// Stores the program's 19 French default texts in `table`, in their fixed order.
void LoadDefaultTexts(TextTable& table);

/// Stores the French texts of the program's messages to the user (a save or an open that
/// failed, and why), after the defaults. "%1" and "%2" stand for the numbers a reason names.
void LoadMessageTexts(TextTable& table);

}  // namespace tavrel
