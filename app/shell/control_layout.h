#pragma once
// Where every control of the main window sits, as a function of the client size.

#include <array>
#include <string_view>

#include "platform/control_id.h"

namespace tavrel {

/// A control's place: top-left corner in client coordinates and size, in pixels.
struct ControlPlace {
    ControlId id;
    int x;
    int y;
    int width;
    int height;
};

/// Width of the fixed left column plus the margins around the preview: PW = W − 232.
inline constexpr int kPreviewWidthMargin = 232;
/// Height of the window-button row plus the margins: PH = H − 52.
inline constexpr int kPreviewHeightMargin = 52;
/// Number of controls on the main window.
inline constexpr int kMainWindowControlCount = 24;

[[nodiscard]] constexpr int PreviewWidth(int windowWidth) {
    return windowWidth - kPreviewWidthMargin;
}
[[nodiscard]] constexpr int PreviewHeight(int windowHeight) {
    return windowHeight - kPreviewHeightMargin;
}

/// Every control of the main window in creation order, placed for a W × H client area.
[[nodiscard]] std::array<ControlPlace, kMainWindowControlCount> MainWindowControlPlaces(int W,
                                                                                        int H);

/// Whether the relayout moves the control (its place depends on W or H).
[[nodiscard]] bool FollowsWindowSize(ControlId id);

/// The widgets the main window's controls are made of.
enum class ControlKind {
    Background,        ///< the window's background picture
    ImageButton,       ///< a button showing a picture
    PreviewCanvas,     ///< a drawing surface with a border that takes the focus
    ThumbnailCanvas,   ///< a drawing surface without either
    VerticalScroll,    ///< a scroll bar 0..100
    HorizontalScroll,  ///< a scroll bar 0..100
    CentreButton,      ///< a button showing the centring symbol
    Label,             ///< a line of text on the panel colour
    ToolList,          ///< the drop-down list of tools
    ProgressBar,       ///< a bar 0..100
};

/// How a control of the main window is made and how it starts.
struct ControlRecipe {
    ControlKind kind;
    int pictureSlot = -1;        ///< an image button's picture
    std::string_view textKey{};  ///< a button's tooltip, a label's text
    std::string_view suffix{};   ///< what follows a label's text
    bool enabled = true;
    bool visible = true;
};

/// How control `id` of the main window is made.
[[nodiscard]] ControlRecipe MainWindowControlRecipe(ControlId id);

/// A window rectangle in screen pixels.
struct WindowRect {
    int x;
    int y;
    int width;
    int height;
};

/// The smallest client size at which every control and label of the main window shows:
/// the left column's labels end at y = 560, and the window buttons stay clear of it.
inline constexpr int kMinimumWindowWidth = 640;
inline constexpr int kMinimumWindowHeight = 568;

/// The main window's normal (restored) rectangle on a display of the given size: 60 % of
/// each side, rounded to the nearest integer with halves to even, raised to the minimum
/// size and capped at the display, centred with integer division. Relative to the
/// display's top-left corner.
[[nodiscard]] WindowRect NormalWindowRect(int displayWidth, int displayHeight);

}  // namespace tavrel
