#pragma once
// The numbers by which the controls of the main window are addressed.

namespace tavrel {

/// Control numbers of WindowMain, named by kind and role.
enum ControlId : int {
    ImageBackground = 0,
    ButtonClose = 2,
    ButtonMinimize = 3,
    ButtonMaximize = 4,
    ButtonRestore = 5,
    CanvasPreview = 6,
    ScrollVertical = 7,
    ScrollHorizontal = 8,
    ButtonCenterView = 9,
    CanvasThumbnail = 10,
    ButtonOpen = 11,
    ButtonSave = 12,
    TextImageFilename = 13,
    TextImageDimensions = 14,
    TextZoom = 15,
    ButtonProcess = 16,
    ButtonStop = 17,
    ProgressTool = 18,
    ButtonSettings = 19,
    TextTools = 20,
    ComboTools = 21,
    TextToolName = 22,
    TextToolVersion = 23,
    TextToolAuthor = 24,
};

/// One past the highest control number.
inline constexpr int kControlCount = 25;

}  // namespace tavrel
