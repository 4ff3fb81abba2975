#pragma once
// A virtual X server of its own for a test program, so real windows can be tested without
// a display and without touching one that exists.

#include <memory>
#include <string>

#include <sys/types.h>

namespace tavrel::test {

/// An Xvfb server on a free display number, started by Start and stopped when this goes.
class XvfbDisplay {
public:
    /// Starts Xvfb with one screen of `width` × `height` at 24 bits. Null when Xvfb is not
    /// installed or does not come up; `whyNot` then says why.
    [[nodiscard]] static std::unique_ptr<XvfbDisplay> Start(int width, int height,
                                                            std::string& whyNot);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    /// The display name, such as ":3".
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    XvfbDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    pid_t pid_;
    std::string name_;
};

/// Where an executable of that name lies on the PATH; empty when none.
[[nodiscard]] std::string FindOnPath(const std::string& program);

}  // namespace tavrel::test
