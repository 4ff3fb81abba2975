#pragma once
// WindowMain: the borderless main window, its numbered controls, its layout and chrome.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QRect>

#include "platform/control_id.h"
#include "platform/event_queue.h"
#include "platform/interface_fonts.h"
#include "platform/picture_slots.h"
#include "platform/program_window.h"
#include "shell/text_table.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace tavrel {

class Canvas;
struct ControlRecipe;
class ImageButton;
class PictureDisplay;

/// What the main window uses from the rest of the program; all must outlive it.
struct MainWindowServices {
    EventQueue& events;
    TextTable& texts;
    PictureSlots& pictures;
    const InterfaceFonts& fonts;
    std::string buildNumber;
};

/// Calls woven into the building of the controls, each right after its control exists.
struct ControlBuildHooks {
    std::function<void()> afterCanvasPreview;    ///< the first RedrawPreview(false)
    std::function<void()> afterCanvasThumbnail;  ///< the first RedrawThumbnail
    std::function<void()> afterComboTools;       ///< DiscoverTools, then select entry 0
};

/// The main window (window 0) and its 24 controls, addressed by control number.
/// Main thread only. The window and its controls live until the object is destroyed.
class MainWindow {
public:
    explicit MainWindow(MainWindowServices services);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    /// Opens WindowMain hidden, borderless, titled "Tavrel", with the program icon from
    /// `iconFolder`, in the maximised state, with `normalRect` (screen coordinates) as its
    /// normal rectangle.
    void Open(const QRect& normalRect, const QString& iconFolder);

    /// Builds every control in table order for the current client size, with its initial
    /// state, font, tooltip and text, calling the hooks at their places.
    void BuildControls(const ControlBuildHooks& hooks);

    /// Called at the end of every relayout: RedrawPreview(false).
    void SetRedrawPreview(std::function<void()> redrawPreview) {
        redrawPreview_ = std::move(redrawPreview);
    }

    /// Sizes every control that follows the window for the current client size, composes
    /// the background and the window shape, and redraws the preview.
    void RelayoutMainWindow();
    /// The window shape and the background picture for the current client size; called
    /// only by RelayoutMainWindow.
    void UpdateWindowChrome();

    [[nodiscard]] ProgramWindow& window() { return *window_; }
    [[nodiscard]] const ProgramWindow& window() const { return *window_; }

    /// The control with that number, or null (no such control, or not built yet).
    [[nodiscard]] QWidget* control(int number) const;
    [[nodiscard]] ImageButton* imageButton(ControlId id) const;
    [[nodiscard]] Canvas* canvas(ControlId id) const;
    [[nodiscard]] QLabel* label(ControlId id) const;
    [[nodiscard]] QScrollBar* scrollBar(ControlId id) const;
    [[nodiscard]] QPushButton* buttonCenterView() const;
    [[nodiscard]] QComboBox* comboTools() const;
    [[nodiscard]] QProgressBar* progressTool() const;
    [[nodiscard]] PictureDisplay* imageBackground() const;

    /// Marks the title of a picture with unsaved changes the usual way, "Tavrel*".
    void ShowModified(bool modified);

    /// Sets a label's text (UTF-8).
    void SetLabelText(ControlId id, std::string_view text);
    /// The text of ComboTools' selected entry (UTF-8); empty when nothing is selected.
    [[nodiscard]] std::string SelectedToolText() const;

    /// windowWidth (W) and windowHeight (H) as read by the last build or relayout.
    [[nodiscard]] int windowWidth() const { return windowWidth_; }
    [[nodiscard]] int windowHeight() const { return windowHeight_; }
    [[nodiscard]] int previewWidth() const;
    [[nodiscard]] int previewHeight() const;

    /// The rectangle the window returns to when restored (screen coordinates).
    [[nodiscard]] const QRect& normalRect() const { return normalRect_; }
    void SetNormalRect(const QRect& rect) { normalRect_ = rect; }

private:
    // Makes control `id` as the control table says, at `place`.
    void CreateControl(ControlId id, const QRect& place);
    // The widgets of each kind of control, children of the window, not yet placed.
    [[nodiscard]] QWidget* CreateWidget(ControlId id, const ControlRecipe& recipe, int height);
    [[nodiscard]] QWidget* CreateImageButton(ControlId id, int slot, std::string_view tipKey);
    [[nodiscard]] QWidget* CreateLabel(std::string_view key, std::string_view suffix);
    [[nodiscard]] QWidget* CreateCanvas(ControlId id, int borderWidth, Qt::FocusPolicy focus);
    [[nodiscard]] QWidget* CreateScrollBar(ControlId id, Qt::Orientation orientation);
    [[nodiscard]] QWidget* CreateCentreButton(ControlId id, std::string_view tipKey);
    [[nodiscard]] QWidget* CreateToolList(ControlId id, int height);
    [[nodiscard]] QWidget* CreateProgressBar();
    void ReadClientSize();

    MainWindowServices services_;
    std::unique_ptr<ProgramWindow> window_;
    std::array<QWidget*, kControlCount> controls_{};  // owned by window_
    std::function<void()> redrawPreview_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    QRect normalRect_;
};

}  // namespace tavrel
