#include "shell/control_layout.h"

#include <algorithm>

#include "round_half_even.h"

namespace tavrel {

std::array<ControlPlace, kMainWindowControlCount> MainWindowControlPlaces(int W, int H) {
    const int PW = PreviewWidth(W);
    const int PH = PreviewHeight(H);
    return {{
        {ImageBackground, 0, 0, W, H},
        {ButtonClose, W - 24, 2, 22, 22},
        {ButtonMaximize, W - 48, 2, 22, 22},
        {ButtonRestore, W - 48, 2, 22, 22},
        {ButtonMinimize, W - 72, 2, 22, 22},
        {CanvasPreview, W - PW - 24, H - PH - 24, PW, PH},
        {ScrollVertical, W - 24, H - PH - 24, 22, PH},
        {ScrollHorizontal, W - PW - 24, H - 24, PW, 22},
        {ButtonCenterView, W - 24, H - 24, 22, 22},
        {TextImageFilename, 8, 484, 194, 24},
        {TextImageDimensions, 8, 510, 194, 24},
        {TextZoom, 8, 536, 194, 24},
        {CanvasThumbnail, 16, 128, 128, 128},
        {ButtonOpen, 150, 136, 48, 48},
        {ButtonSave, 150, 200, 48, 48},
        {TextTools, 8, 274, 70, 24},
        {ComboTools, 78, 272, 124, 24},
        {TextToolName, 8, 310, 194, 24},
        {TextToolVersion, 8, 336, 194, 24},
        {TextToolAuthor, 8, 362, 194, 24},
        {ButtonProcess, 8, 390, 48, 48},
        {ButtonStop, 60, 390, 48, 48},
        {ButtonSettings, 154, 390, 48, 48},
        {ProgressTool, 8, 444, 194, 22},
    }};
}

bool FollowsWindowSize(ControlId id) {
    switch (id) {
    case ImageBackground:
    case ButtonClose:
    case ButtonMaximize:
    case ButtonRestore:
    case ButtonMinimize:
    case CanvasPreview:
    case ScrollVertical:
    case ScrollHorizontal:
    case ButtonCenterView:
        return true;
    default:
        return false;
    }
}

WindowRect NormalWindowRect(int displayWidth, int displayHeight) {
    const int width = std::min(
        displayWidth,
        std::max(kMinimumWindowWidth, static_cast<int>(RoundHalfEven(0.6 * displayWidth))));
    const int height = std::min(
        displayHeight,
        std::max(kMinimumWindowHeight, static_cast<int>(RoundHalfEven(0.6 * displayHeight))));
    return {(displayWidth - width) / 2, (displayHeight - height) / 2, width, height};
}

}  // namespace tavrel
