/*
 * Fills the numbered slots by walking one table from top to bottom. Entries with a file name are
 * read from disk, the others are made in memory, and both go through Set, which brings them to one
 * pixel format. A file that can't be read gives a null image, which simply ends as an empty slot.
 */
#include "platform/picture_slots.h"

#include <QImageReader>

namespace tavrel {
namespace {

// A row without a file name needs its own branch in LoadInterfacePictures: there, anything but
// SlotBackground is taken for ThumbnailImage.
struct SlotFile {
    int slot;
    const char* fileName;  // nullptr: a picture made here
};

// The order in which start-up fills the slots.
constexpr SlotFile kSlotFiles[] = {
    {SlotLogo, "wnd_logo.png"},
    {SlotBackground, nullptr},
    {SlotBusyDot, "appWorking.png"},
    {ThumbnailPlaceholderImage, "pictures.png"},
    {ThumbnailImage, nullptr},
    {SlotOpen, "open.png"},
    {SlotSave, "save.png"},
    {SlotProcess, "process.png"},
    {SlotSettings, "settings.png"},
    {SlotStop, "stop.png"},
    {SlotClose, "ico_close.png"},
    {SlotMaximize, "ico_maximize.png"},
    {SlotMinimize, "ico_minimize.png"},
    {SlotRestore, "ico_restore.png"},
};

}  // namespace

QImage LoadInterfacePicture(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        return {};
    }
    return picture.convertToFormat(QImage::Format_ARGB32);
}

void PictureSlots::LoadInterfacePictures(const QString& mediasFolder) {
    for (const SlotFile& entry : kSlotFiles) {
        if (entry.fileName != nullptr) {
            Set(entry.slot, LoadInterfacePicture(mediasFolder + '/' + entry.fileName));
        } else if (entry.slot == SlotBackground) {
            QImage background(32, 32, QImage::Format_ARGB32);
            background.fill(qRgba(0, 0, 0, 255));
            Set(SlotBackground, background);
        } else {
            // The placeholder's row must come earlier in the table, or this would copy a still
            // empty slot.
            Set(ThumbnailImage, at(ThumbnailPlaceholderImage).copy());
        }
    }
}

void PictureSlots::Set(int slot, const QImage& picture) {
    // A slot outside 0 to 16 throws std::out_of_range; a negative one turns into a huge index and
    // throws too.
    at(slot) = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_ARGB32);
}

void PictureSlots::Clear() {
    for (QImage& picture : slots_) {
        picture = QImage();
    }
}

}  // namespace tavrel
