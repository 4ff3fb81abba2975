/*
 * Works out where the main window's controls lie for a given size, which of them move with that
 * size, and how each is made. The place table and the recipe table are keyed by ControlId and list
 * the controls in the same order; the first nine are the ones FollowsWindowSize accepts. The
 * functions keep no state, so they can be called in any order. NormalWindowRect stands apart: it
 * derives the window's own rectangle from the display's size.
 */
#include "shell/control_layout.h"

#include <algorithm>

#include "common/numeric/round_half_even.h"
#include "platform/picture_slots.h"
#include "shell/label_text.h"

namespace tavrel {

// Each row is id, x, y, width, height. The title buttons are 22 pixels wide and 24 apart, counted
// from the right edge: with W = 1000 they start at 976, 952 and 928. Maximize and Restore share
// one place, and their recipes start with only Restore visible.
std::array<ControlPlace, kMainWindowControlCount> MainWindowControlPlaces(int W, int H) {
    const int PW = PreviewWidth(W);
    const int PH = PreviewHeight(H);
    // The preview ends 24 pixels short of the right and bottom edges. The scroll bars start
    // exactly there, and the centre button fills the corner between them. The left column, from
    // the file name label on, uses fixed coordinates.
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

// Has to agree with the table above: these are the rows that use W or H. A row that starts to
// depend on the size needs a case here too, or it will be reported as fixed.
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

namespace {

using enum ControlKind;

// How each control is made, in the order of the layout table.
struct ControlEntry {
    ControlId id;
    ControlRecipe recipe;
};

// Fields an entry leaves out keep ControlRecipe's defaults, and those given must follow the order
// in which that struct declares them.
constexpr ControlEntry kControlRecipes[] = {
    {ImageBackground, {.kind = Background, .enabled = false}},
    {ButtonClose, {.kind = ImageButton, .pictureSlot = SlotClose, .textKey = "button_close"}},
    // The window starts maximised.
    {ButtonMaximize,
     {.kind = ImageButton,
      .pictureSlot = SlotMaximize,
      .textKey = "button_maximize",
      .visible = false}},
    {ButtonRestore, {.kind = ImageButton, .pictureSlot = SlotRestore, .textKey = "button_restore"}},
    {ButtonMinimize,
     {.kind = ImageButton, .pictureSlot = SlotMinimize, .textKey = "button_minimize"}},
    {CanvasPreview, {.kind = PreviewCanvas}},
    {ScrollVertical, {.kind = VerticalScroll, .enabled = false}},
    {ScrollHorizontal, {.kind = HorizontalScroll, .enabled = false}},
    {ButtonCenterView, {.kind = CentreButton, .textKey = "button_center_view", .enabled = false}},
    {TextImageFilename,
     {.kind = Label, .textKey = "info_image_filename", .suffix = kLabelSeparator}},
    {TextImageDimensions,
     {.kind = Label, .textKey = "info_image_dimensions", .suffix = kLabelSeparator}},
    {TextZoom, {.kind = Label, .textKey = "info_app_zoom", .suffix = kStartZoom}},
    {CanvasThumbnail, {.kind = ThumbnailCanvas}},
    {ButtonOpen, {.kind = ImageButton, .pictureSlot = SlotOpen, .textKey = "button_open"}},
    {ButtonSave,
     {.kind = ImageButton, .pictureSlot = SlotSave, .textKey = "button_save", .enabled = false}},
    {TextTools, {.kind = Label, .textKey = "info_app_tools", .suffix = kLabelSeparator}},
    {ComboTools, {.kind = ToolList}},
    {TextToolName, {.kind = Label, .textKey = "tool_name", .suffix = kUnknownValue}},
    {TextToolVersion, {.kind = Label, .textKey = "tool_version", .suffix = kUnknownValue}},
    {TextToolAuthor, {.kind = Label, .textKey = "tool_author", .suffix = kUnknownValue}},
    {ButtonProcess,
     {.kind = ImageButton,
      .pictureSlot = SlotProcess,
      .textKey = "button_process",
      .enabled = false}},
    {ButtonStop,
     {.kind = ImageButton, .pictureSlot = SlotStop, .textKey = "button_stop", .enabled = false}},
    {ButtonSettings,
     {.kind = ImageButton,
      .pictureSlot = SlotSettings,
      .textKey = "button_settings",
      .enabled = false}},
    {ProgressTool, {.kind = ProgressBar}},
};

}  // namespace

// Searches by id, so the result does not depend on the table's order. An id without an entry gets
// a disabled background rather than an error.
ControlRecipe MainWindowControlRecipe(ControlId id) {
    for (const ControlEntry& entry : kControlRecipes) {
        if (entry.id == id) return entry.recipe;
    }
    return {.kind = Background, .enabled = false};
}

// Takes 60 % of the display in each direction, raised to the minimum size and then cut to the
// display, and centres the result. On a 1920 × 1080 display, if the minimums are no larger, that
// is 1152 × 648 at (384, 216).
WindowRect NormalWindowRect(int displayWidth, int displayHeight) {
    // The display's width is applied last, so it wins over the minimum on a small display.
    // std::clamp would not do here: its behaviour is undefined when the lower bound exceeds the
    // upper.
    const int width = std::min(
        displayWidth,
        std::max(kMinimumWindowWidth, static_cast<int>(RoundHalfEven(0.6 * displayWidth))));
    const int height = std::min(
        displayHeight,
        std::max(kMinimumWindowHeight, static_cast<int>(RoundHalfEven(0.6 * displayHeight))));
    // Neither size exceeds the display's, so the corner is never negative; a window cut to the
    // display starts at 0.
    return {(displayWidth - width) / 2, (displayHeight - height) / 2, width, height};
}

}  // namespace tavrel
