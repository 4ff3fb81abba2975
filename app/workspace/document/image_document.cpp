/*
 * Keeps an opened picture, its working copy and the two tool buffers in step. Both ways of opening
 * empty the document first and then go through adopt, which obtains every copy before it sets a
 * member, so a failure leaves the document empty. Tool results travel from targetBuffer_ to
 * workingImage_, and a restore travels the other way. Each change to workingImage_ comes with a
 * new workingGeneration_.
 */
#include "image_document.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <utility>

#include "bottom_up_pixels.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

// File names travel as UTF-8 everywhere in the program.
std::filesystem::path pathFromUtf8(const std::string& text) {
    // The char8_t string makes the path read the bytes as UTF-8 whatever the platform's narrow
    // encoding is.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

OpenOutcome outcomeOf(LoadFailure failure) {
    switch (failure) {
    case LoadFailure::CannotRead:
        return OpenOutcome::CannotRead;
    case LoadFailure::OutOfMemory:
        return OpenOutcome::OutOfMemory;
    // Any failure without a case of its own is reported as NotAPicture, including values added to
    // LoadFailure later.
    default:
        return OpenOutcome::NotAPicture;
    }
}

}  // namespace

std::uint64_t NewPictureGeneration() {
    // Drawn for the whole process, so two documents never share one.
    static std::atomic<std::uint64_t> last{0};
    // Incremented before it is returned, so the first number is 1 and never the 0 of a document
    // not yet opened or released.
    return ++last;
}

void ImageDocument::Release() {
    originalGeneration_ = NewPictureGeneration();
    workingGeneration_ = NewPictureGeneration();
    originalImage_ = Picture();
    workingImage_ = Picture();
    sourceBuffer_ = SharedPixels();
    targetBuffer_ = SharedPixels();
    pitch_ = 0;
    byteSize_ = 0;
    metadata_ = PictureMetadata();
}

OpenOutcome ImageDocument::Open(const std::string& fileName) {
    Release();
    // Release leaves fileName_ alone, so the document's own fileName() can be passed in to reopen
    // it.
    fileName_ = fileName;
    if (fileName.empty()) return OpenOutcome::CannotRead;
    LoadResult loaded = LoadPictureFile(pathFromUtf8(fileName));
    if (!loaded.picture) return outcomeOf(loaded.failure);
    const OpenOutcome outcome = adopt(std::move(*loaded.picture));
    if (outcome == OpenOutcome::Opened) metadata_ = std::move(loaded.metadata);
    return outcome;
}

OpenOutcome ImageDocument::OpenPicture(Picture picture, const std::string& fileName,
                                       PictureMetadata metadata) {
    Release();
    fileName_ = fileName;
    if (picture.empty()) return OpenOutcome::NotAPicture;
    const OpenOutcome outcome = adopt(std::move(picture));
    if (outcome == OpenOutcome::Opened) metadata_ = std::move(metadata);
    return outcome;
}

OpenOutcome ImageDocument::adopt(Picture picture) {
    std::optional<OpeningCopies> copies = CopyForOpening(picture);
    if (!copies) return OpenOutcome::OutOfMemory;
    originalImage_ = std::move(picture);
    workingImage_ = std::move(copies->working);
    sourceBuffer_ = std::move(copies->source);
    targetBuffer_ = std::move(copies->target);
    pitch_ = originalImage_.pitch();
    byteSize_ = originalImage_.byteSize();
    originalGeneration_ = NewPictureGeneration();
    workingGeneration_ = NewPictureGeneration();
    return OpenOutcome::Opened;
}

std::uintptr_t ImageDocument::originalImageId() const {
    // The address of the pixel memory is the identifier, so replacing that memory changes it.
    return reinterpret_cast<std::uintptr_t>(originalImage_.bytes().data());
}

std::uintptr_t ImageDocument::workingImageId() const {
    return reinterpret_cast<std::uintptr_t>(workingImage_.bytes().data());
}

void ImageDocument::CopyTargetToWorking() {
    if (!isOpen()) return;
    workingGeneration_ = NewPictureGeneration();
    (void)CopyPixelsBack(targetBuffer_.bytes(), workingImage_);
}

void ImageDocument::RestoreTargetFromWorking() {
    if (!isOpen()) return;
    (void)CopyPixelsBottomUp(workingImage_, targetBuffer_.bytes());
}

bool ImageDocument::ExchangeWorking(Picture& other) {
    if (!isOpen() || other.width() != workingImage_.width() ||
        other.height() != workingImage_.height()) {
        return false;
    }
    // Swaps the bytes and not the Picture objects, so workingImage_ keeps its address. The size
    // check above has to come first, as the range of `other` is not bounded here. Afterwards
    // `other` holds the former working pixels, ready for the opposite step.
    std::swap_ranges(workingImage_.bytes().begin(), workingImage_.bytes().end(),
                     other.bytes().begin());
    workingGeneration_ = NewPictureGeneration();
    // Without this, targetBuffer_ would keep the pixels from before the exchange, and a later
    // CopyTargetToWorking would bring them back.
    RestoreTargetFromWorking();
    return true;
}

}  // namespace tavrel
