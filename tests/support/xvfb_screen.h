#pragma once
// What tests on the virtual X server of the Qt test main (qt_test_main.cpp) know about it.

#include <string>

namespace tavrel::test {

/// The virtual screen's size in pixels.
inline constexpr int kXvfbWidth = 1024;
inline constexpr int kXvfbHeight = 768;

/// Why there is no virtual X server (empty when there is one). Tests skip with it.
[[nodiscard]] const std::string& XvfbMissing();
/// The display name of the virtual X server, such as ":3".
[[nodiscard]] const std::string& XvfbDisplayName();

}  // namespace tavrel::test
