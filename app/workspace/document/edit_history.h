#pragma once
// Undo and redo of the changes tool runs make to the working picture, and whether the
// picture differs from what was last opened or saved. GUI-free.

#include <cstdint>
#include <deque>

#include "base/picture.h"

namespace tavrel {

class ImageDocument;

/// The working pictures a document went through, newest last, bounded by memory. Each
/// state of the working picture has a number of its own, so "modified" survives steps
/// dropped for memory: it compares the current state's number with the saved one's.
/// Main thread only.
class EditHistory {
public:
    /// Keeps steps while they take at most `byteLimit` bytes, dropping the oldest first,
    /// and always at least one step.
    explicit EditHistory(std::int64_t byteLimit = DefaultByteLimit());

    /// A quarter of physical memory or 2 GiB, whichever is less.
    [[nodiscard]] static std::int64_t DefaultByteLimit();

    /// A picture was opened (or the document emptied): no steps, and the current state is
    /// the saved one.
    void Start();
    /// Keeps `before`, the working picture as it was before a change that has just
    /// happened, as the step Undo returns to; drops every redo step.
    void Record(const Picture& before);
    /// Returns the document's working picture to the step before; false when there is none.
    bool Undo(ImageDocument& document);
    /// Brings back the step the last Undo left; false when there is none.
    bool Redo(ImageDocument& document);
    /// The current state is the saved one from now on.
    void MarkSaved() { savedState_ = currentState_; }

    [[nodiscard]] bool canUndo() const { return !undo_.empty(); }
    [[nodiscard]] bool canRedo() const { return !redo_.empty(); }
    [[nodiscard]] bool modified() const { return currentState_ != savedState_; }
    [[nodiscard]] std::size_t undoSteps() const { return undo_.size(); }
    [[nodiscard]] std::size_t redoSteps() const { return redo_.size(); }
    /// The working picture as it was one step back, or null when there is none: what a
    /// comparison with the previous step shows. Valid until the history changes.
    [[nodiscard]] const Picture* previousPicture() const {
        return undo_.empty() ? nullptr : &undo_.back().picture;
    }
    /// A name for previousPicture's pixels, never one of a document's generations.
    [[nodiscard]] std::uint64_t previousVersion() const {
        return undo_.empty() ? 0 : (undo_.back().state | kStepVersionMark);
    }
    /// The bytes the kept steps take.
    [[nodiscard]] std::int64_t byteSize() const { return byteSize_; }

private:
    // Set in the names of steps' pixels, so that they stay apart from generations.
    static constexpr std::uint64_t kStepVersionMark = std::uint64_t{1} << 63;

    struct Step {
        Picture picture;
        std::uint64_t state = 0;
    };
    // Moves the top of `from` into the document and the document's picture onto `to`.
    bool step(std::deque<Step>& from, std::deque<Step>& to, ImageDocument& document);
    void dropOldestBeyondLimit();
    void clearRedo();

    std::int64_t byteLimit_;
    std::deque<Step> undo_;
    std::deque<Step> redo_;
    std::int64_t byteSize_ = 0;
    std::uint64_t lastState_ = 0;
    std::uint64_t currentState_ = 0;
    std::uint64_t savedState_ = 0;
};

}  // namespace tavrel
