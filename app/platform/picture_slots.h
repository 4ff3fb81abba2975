#pragma once
// The numbered interface pictures.

#include <array>

#include <QImage>
#include <QString>

namespace tavrel {

/// Picture slot numbers. Slots 0, 1 and 5 stay empty: the splash screen keeps its two
/// pictures itself.
enum PictureSlot : int {
    SlotLogo = 2,
    SlotBackground = 3,
    SlotBusyDot = 4,
    ThumbnailPlaceholderImage = 6,
    ThumbnailImage = 7,
    SlotOpen = 8,
    SlotSave = 9,
    SlotProcess = 10,
    SlotStop = 11,
    SlotSettings = 12,
    SlotClose = 13,
    SlotMaximize = 14,
    SlotMinimize = 15,
    SlotRestore = 16,
};

inline constexpr int kPictureSlotCount = 17;

/// Pictures by slot number, each QImage::Format_ARGB32 (not premultiplied: bytes B, G,
/// R, A in memory, rows top-down) or null for an empty slot. An empty slot draws
/// nothing. Main thread; the busy animation thread may read slot 4, which nothing
/// changes after start-up.
class PictureSlots {
public:
    /// Fills slots 2 to 16 in the order of the slot table: the files from `mediasFolder`,
    /// slot 3 as a 32 × 32 opaque black picture, slot 7 as a copy of slot 6. A missing or
    /// unreadable file leaves its slot empty; nothing is reported.
    void LoadInterfacePictures(const QString& mediasFolder);

    [[nodiscard]] const QImage& at(int slot) const {
        return slots_.at(static_cast<std::size_t>(slot));
    }
    [[nodiscard]] QImage& at(int slot) { return slots_.at(static_cast<std::size_t>(slot)); }
    /// Replaces a slot's picture, converted to Format_ARGB32 (a null picture empties it).
    void Set(int slot, const QImage& picture);
    /// Empties every slot.
    void Clear();

private:
    std::array<QImage, kPictureSlotCount> slots_;
};

/// Loads a picture file as Format_ARGB32; a null picture when it is missing or unreadable.
[[nodiscard]] QImage LoadInterfacePicture(const QString& path);

}  // namespace tavrel
