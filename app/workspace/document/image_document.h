#pragma once
// The one picture the program works on: the opened picture, its working copy and the two
// pixel buffers handed to tools. GUI-free.

#include <cstdint>
#include <span>
#include <string>

#include "base/picture.h"
#include "base/pixel_memory.h"
#include "base/shared_pixels.h"
#include "workspace/codecs/picture_metadata.h"

namespace tavrel {

/// How an attempt to open a picture ended.
enum class OpenOutcome {
    Opened,       ///< the document is open
    CannotRead,   ///< the file is missing or unreadable (an empty name included)
    NotAPicture,  ///< no reader recognised the bytes
    OutOfMemory,  ///< a copy or a buffer could not be had
};

/// The image document. Either empty or open:
/// - open: originalImage, workingImage, sourceBuffer and targetBuffer are all set, both
///   images have the same size, pitch = 4 × width and both buffers hold byteSize =
///   pitch × height bytes with rows BOTTOM-UP, as the plug-in contract requires;
/// - empty: all four are empty and pitch and byteSize are 0.
/// Only tool runs, undo and redo change targetBuffer and workingImage, and never their size;
/// originalImage and sourceBuffer never change while open. Main thread only.
/// A number no picture of the process has had: documents name their pictures' pixels with
/// them, so that what is kept for one picture is never taken for another's.
[[nodiscard]] std::uint64_t NewPictureGeneration();

class ImageDocument {
public:
    ImageDocument() = default;
    // The buffers' addresses are handed to tools: the document stays where it is.
    ImageDocument(const ImageDocument&) = delete;
    ImageDocument& operator=(const ImageDocument&) = delete;

    /// Frees both pictures and both buffers; the document is empty. fileName is kept.
    void Release();

    /// Releases the document, then loads the picture file at `fileName` (UTF-8) and, on
    /// success, makes the working copy and the two snapshots. fileName is kept whatever
    /// the outcome; on any failure the document ends empty.
    [[nodiscard]] OpenOutcome Open(const std::string& fileName);

    /// As Open, with a picture already decoded (and converted to the program's format) and
    /// the metadata its file carried.
    [[nodiscard]] OpenOutcome OpenPicture(Picture picture, const std::string& fileName,
                                          PictureMetadata metadata = {});

    [[nodiscard]] bool isOpen() const { return !originalImage_.empty(); }

    /// The opened picture, never changed while open. Empty when the document is empty.
    [[nodiscard]] const Picture& originalImage() const { return originalImage_; }
    /// The picture tool results are copied into; the preview shows it and saving writes it.
    [[nodiscard]] const Picture& workingImage() const { return workingImage_; }

    /// Names of the two pictures' pixels: each takes a new number whenever its pixels may
    /// have changed (an open, a release, for the working image a tool result copied back)
    /// and no number is ever given twice in the process, so a view may keep what it drew
    /// of a picture under its number.
    [[nodiscard]] std::uint64_t originalGeneration() const { return originalGeneration_; }
    [[nodiscard]] std::uint64_t workingGeneration() const { return workingGeneration_; }

    /// Identifiers of the two pictures, as handed to tools: distinct, non-zero while open,
    /// 0 when empty. Opaque; valid until the next Release.
    [[nodiscard]] std::uintptr_t originalImageId() const;
    [[nodiscard]] std::uintptr_t workingImageId() const;

    /// The opened picture's pixels, bottom-up; byteSize bytes, never rewritten.
    [[nodiscard]] std::span<std::uint8_t> sourceBuffer() { return sourceBuffer_.bytes(); }
    /// The working picture's pixels, bottom-up; byteSize bytes; tools write their result here.
    [[nodiscard]] std::span<std::uint8_t> targetBuffer() { return targetBuffer_.bytes(); }
    [[nodiscard]] std::span<const std::uint8_t> sourceBuffer() const {
        return sourceBuffer_.bytes();
    }
    [[nodiscard]] std::span<const std::uint8_t> targetBuffer() const {
        return targetBuffer_.bytes();
    }

    /// The shared memory holding sourceBuffer and targetBuffer, for wherever a tool runs;
    /// empty blocks when the document is.
    [[nodiscard]] const SharedPixels& sourcePixels() const { return sourceBuffer_; }
    [[nodiscard]] SharedPixels& targetPixels() { return targetBuffer_; }

    /// Bytes per row of both buffers: 4 × width; 0 when empty.
    [[nodiscard]] std::int32_t pitch() const { return pitch_; }
    /// Bytes in each buffer: pitch × height; 0 when empty.
    [[nodiscard]] std::int32_t byteSize() const { return byteSize_; }
    /// The name the last open was asked for (UTF-8), as given.
    [[nodiscard]] const std::string& fileName() const { return fileName_; }
    /// The EXIF and colour profile of the opened file, for the file the picture is saved
    /// in; empty when the document is.
    [[nodiscard]] const PictureMetadata& metadata() const { return metadata_; }

    /// Copies targetBuffer into workingImage, flipping the rows back to top-down. Does
    /// nothing on an empty document.
    void CopyTargetToWorking();
    /// Copies workingImage back into targetBuffer, undoing whatever a failed run left there.
    /// Does nothing on an empty document.
    void RestoreTargetFromWorking();
    /// Exchanges the working picture's pixels with `other`'s, which must have its size,
    /// and makes targetBuffer hold the new working picture: undo and redo. The working
    /// picture keeps its memory, so its identifier stays. False, changing nothing, when
    /// the document is empty or the sizes differ.
    [[nodiscard]] bool ExchangeWorking(Picture& other);

private:
    OpenOutcome adopt(Picture picture);

    Picture originalImage_;
    Picture workingImage_;
    SharedPixels sourceBuffer_;
    SharedPixels targetBuffer_;
    std::int32_t pitch_ = 0;
    std::int32_t byteSize_ = 0;
    std::string fileName_;
    PictureMetadata metadata_;
    std::uint64_t originalGeneration_ = 0;
    std::uint64_t workingGeneration_ = 0;
};

}  // namespace tavrel
