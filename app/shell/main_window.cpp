/*
 * Builds the main window's widgets from the control table, turns what the user does on them into
 * events, and refits everything when the client size changes. Open has to come first, because
 * nearly every other method dereferences the window it makes. BuildControls then reads the client
 * size, walks the table and stores each widget in an array under its control number, where the
 * typed accessors find it. User actions do no work here: they are posted to the shared event
 * queue. RelayoutMainWindow reads the size again, moves the controls that follow it, recomposes
 * the background slot and the window shape, and finally calls the preview callback.
 */
#include "shell/main_window.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include "base/interface_colours.h"
#include "platform/canvas.h"
#include "platform/double_click.h"
#include "platform/image_button.h"
#include "platform/picture_conversion.h"
#include "platform/picture_display.h"
#include "platform/text_conversion.h"
#include "platform/window_system.h"
#include "shell/control_layout.h"
#include "shell/label_text.h"
#include "shell/window_chrome.h"

namespace tavrel {
namespace {

QRect rectOf(const ControlPlace& place) {
    return {place.x, place.y, place.width, place.height};
}

// Every action of the user on `control` that `signal` reports is one activation event of
// control `id`.
template <typename Control, typename Signal>
void postActivationOn(Control* control, Signal signal, EventQueue& events, ControlId id) {
    // The control is also the connection's context object, so the connection ends with the widget.
    // The lambda refers to the queue itself, not to the parameter, which is why the queue must
    // outlive the window.
    QObject::connect(control, signal, control, [&events, id] {
        events.Post(
            ProgramEvent{.number = kEventControl, .control = id, .type = kControlActivated});
    });
}

// How far a scroll bar's step moves the view, in tenths of it; 0 for the moves that put
// the bar where the user wants it.
int viewTenthsOf(int action) {
    // Ten tenths are one whole view, so a page step gives 10 or -10 and an arrow gives 1 or -1.
    // Dragging the handle, or jumping to either end, falls to the default and gives 0.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return 1;
    case QAbstractSlider::SliderSingleStepSub:
        return -1;
    case QAbstractSlider::SliderPageStepAdd:
        return 10;
    case QAbstractSlider::SliderPageStepSub:
        return -10;
    default:
        return 0;
    }
}

// The opened list of ComboTools may reach 350 pixels below the field's top.
constexpr int kComboListReach = 350;

}  // namespace

MainWindow::MainWindow(MainWindowServices services) : services_(std::move(services)) {}

MainWindow::~MainWindow() = default;

void MainWindow::Open(const QRect& normalRect, const QString& iconFolder) {
    window_ = std::make_unique<ProgramWindow>(kWindowMain, services_.events,
                                              Qt::Window | Qt::FramelessWindowHint);
    ShowModified(false);
    QIcon icon;
    for (const int size : {16, 32, 48, 128}) {
        icon.addFile(QStringLiteral("%1/tavrel-%2.png").arg(iconFolder).arg(size),
                     QSize(size, size));
    }
    window_->setWindowIcon(icon);
    // Child controls paint over the background themselves, so the window never erases
    // behind them.
    window_->setAttribute(Qt::WA_OpaquePaintEvent);
    // Only remembered here, not applied: the window starts maximised, and this rectangle matters
    // once it is restored.
    normalRect_ = normalRect;
    // Created maximised: the client size read for the controls is the maximised one.
    window_->setGeometry(PrimaryWorkArea());
    window_->setWindowState(Qt::WindowMaximized);
}

// The size is cached so that the control places, the background picture, the mask and the preview
// size of one pass all derive from the same numbers, even if the window is resized meanwhile.
void MainWindow::ReadClientSize() {
    windowWidth_ = window_->width();
    windowHeight_ = window_->height();
}

int MainWindow::previewWidth() const {
    return PreviewWidth(windowWidth_);
}
int MainWindow::previewHeight() const {
    return PreviewHeight(windowHeight_);
}

void MainWindow::ShowModified(bool modified) {
    window_->setWindowTitle(modified ? QStringLiteral("Tavrel*") : QStringLiteral("Tavrel"));
}

void MainWindow::BuildControls(const ControlBuildHooks& hooks) {
    ReadClientSize();
    // Table order is also stacking order, since Qt puts a later child above its earlier siblings.
    // A hook runs in the middle of this loop, so control() still returns null for everything
    // further down the table.
    for (const ControlPlace& place : MainWindowControlPlaces(windowWidth_, windowHeight_)) {
        CreateControl(place.id, rectOf(place));
        // An empty hook is skipped, because calling an empty std::function would throw.
        if (place.id == CanvasPreview && hooks.afterCanvasPreview) {
            hooks.afterCanvasPreview();
        } else if (place.id == CanvasThumbnail && hooks.afterCanvasThumbnail) {
            hooks.afterCanvasThumbnail();
        } else if (place.id == ComboTools && hooks.afterComboTools) {
            hooks.afterComboTools();
        }
    }
}

QWidget* MainWindow::CreateImageButton(ControlId id, int slot, std::string_view tipKey) {
    auto* button = new ImageButton(id, services_.events, window_.get());
    button->SetPicture(services_.pictures.at(slot));
    button->setFont(services_.fonts.font(0));
    button->setToolTip(QStringFromUtf8(services_.texts.LookupText(tipKey)));
    return button;
}

QWidget* MainWindow::CreateLabel(std::string_view key, std::string_view suffix) {
    auto* label = new QLabel(window_.get());
    label->setFont(services_.fonts.font(0));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label fills its own rectangle before drawing its text. The window behind it does not
    // erase, so without this an earlier, longer text could show through after SetLabelText.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColorOf(kInterfaceColour0));
    label->setPalette(palette);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setText(QStringFromUtf8(ComposeLabel(services_.texts, key, suffix)));
    return label;
}

QWidget* MainWindow::CreateCanvas(ControlId id, int borderWidth, Qt::FocusPolicy focus) {
    auto* canvas = new Canvas(id, borderWidth, services_.events, window_.get());
    canvas->setFont(services_.fonts.font(0));
    canvas->setFocusPolicy(focus);
    return canvas;
}

QWidget* MainWindow::CreateScrollBar(ControlId id, Qt::Orientation orientation) {
    auto* bar = new QScrollBar(orientation, window_.get());
    bar->setRange(0, 100);
    bar->setPageStep(1);
    bar->setSingleStep(1);
    bar->setValue(0);
    bar->setFocusPolicy(Qt::NoFocus);
    // Every step the user makes is one event; the program's own moves are none. The arrows
    // and the trough move the view by a tenth of it and by all of it, which on a large
    // close-up is far less than the bar's one percent: the bar does not step itself, the
    // program moves the view and the bar follows.
    QObject::connect(
        bar, &QAbstractSlider::actionTriggered, bar,
        [bar, &events = services_.events, id](int action) {
            // Qt emits actionTriggered after it has moved the slider position but before it
            // updates value(). That gap is what lets the step be undone below.
            const int tenths = viewTenthsOf(action);
            if (tenths == 0) {
                // The event carries only the control number, not the position, so whoever handles
                // it has to ask the bar where it stands.
                events.Post(ProgramEvent{
                    .number = kEventControl, .control = id, .type = kControlActivated});
                return;
            }
            // Takes the step back. With the bar at 40, an arrow click has already put the position
            // at 41 while value() is still 40; setting 40 again leaves the bar in place, and only
            // the pan event remains.
            bar->setSliderPosition(bar->value());
            const bool across = bar->orientation() == Qt::Horizontal;
            // Only the bar's own axis is filled in: a page step down on the vertical bar posts x 0
            // and y 10, one arrow step right on the horizontal bar posts x 1 and y 0.
            events.Post(ProgramEvent{
                .number = kEventPan, .x = across ? tenths : 0, .y = across ? 0 : tenths});
        });
    return bar;
}

QWidget* MainWindow::CreateCentreButton(ControlId id, std::string_view tipKey) {
    auto* button = new QPushButton(services_.fonts.centreSymbol(), window_.get());
    button->setFont(services_.fonts.font(1));
    button->setToolTip(QStringFromUtf8(services_.texts.LookupText(tipKey)));
    button->setFocusPolicy(Qt::StrongFocus);
    CountDoubleClickAsOne(*button);
    postActivationOn(button, &QPushButton::clicked, services_.events, id);
    return button;
}

QWidget* MainWindow::CreateToolList(ControlId id, int height) {
    auto* combo = new QComboBox(window_.get());
    combo->setFont(services_.fonts.font(0));
    combo->setEditable(false);
    combo->setFocusPolicy(Qt::StrongFocus);
    // Rows are estimated as font height plus 4 pixels. A field 30 high with a 16 pixel font gives
    // (350 - 30) / 20 = 16 entries. The inner max prevents a division by zero, the outer one keeps
    // at least one entry when the field is taller than the reach.
    combo->setMaxVisibleItems(
        std::max(1, (kComboListReach - height) / std::max(1, combo->fontMetrics().height() + 4)));
    // Only choices the user makes are reported, not the program's own selection.
    postActivationOn(combo, &QComboBox::activated, services_.events, id);
    return combo;
}

QWidget* MainWindow::CreateProgressBar() {
    auto* progress = new QProgressBar(window_.get());
    progress->setFont(services_.fonts.font(0));
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setFocusPolicy(Qt::NoFocus);
    return progress;
}

// Only the tool list needs the height, for the length of its opened list; the other kinds get
// their size from CreateControl afterwards.
QWidget* MainWindow::CreateWidget(ControlId id, const ControlRecipe& recipe, int height) {
    switch (recipe.kind) {
    case ControlKind::Background: {
        auto* background = new PictureDisplay(window_.get());
        background->SetPicture(services_.pictures.at(SlotBackground));
        return background;
    }
    case ControlKind::ImageButton:
        return CreateImageButton(id, recipe.pictureSlot, recipe.textKey);
    case ControlKind::PreviewCanvas:
        return CreateCanvas(id, 2, Qt::StrongFocus);
    case ControlKind::ThumbnailCanvas:
        return CreateCanvas(id, 0, Qt::NoFocus);
    case ControlKind::VerticalScroll:
        return CreateScrollBar(id, Qt::Vertical);
    case ControlKind::HorizontalScroll:
        return CreateScrollBar(id, Qt::Horizontal);
    case ControlKind::CentreButton:
        return CreateCentreButton(id, recipe.textKey);
    case ControlKind::Label:
        return CreateLabel(recipe.textKey, recipe.suffix);
    case ControlKind::ToolList:
        return CreateToolList(id, height);
    case ControlKind::ProgressBar:
        return CreateProgressBar();
    }
    // Reached only for a kind that no case names; CreateControl then leaves that control's entry
    // null.
    return nullptr;
}

void MainWindow::CreateControl(ControlId id, const QRect& place) {
    const ControlRecipe recipe = MainWindowControlRecipe(id);
    QWidget* widget = CreateWidget(id, recipe, place.height());
    if (widget == nullptr) return;
    widget->setGeometry(place);
    if (!recipe.enabled) widget->setEnabled(false);
    // A child that was never hidden appears together with its window. Hiding it explicitly makes
    // it stay hidden when the window is shown.
    if (!recipe.visible) widget->setVisible(false);
    controls_[id] = widget;
}

// Takes a plain int so that numbers from outside the table can be asked for. The range is checked
// before the cast, since a negative number would turn into a huge index.
QWidget* MainWindow::control(int number) const {
    if (number < 0 || number >= kControlCount) {
        return nullptr;
    }
    return controls_[static_cast<std::size_t>(number)];
}

// The cast gives null both for a control that does not exist yet and for one of another kind, so
// callers of this and the following accessors have to test the result.
ImageButton* MainWindow::imageButton(ControlId id) const {
    return dynamic_cast<ImageButton*>(control(id));
}
Canvas* MainWindow::canvas(ControlId id) const {
    return dynamic_cast<Canvas*>(control(id));
}
QLabel* MainWindow::label(ControlId id) const {
    return dynamic_cast<QLabel*>(control(id));
}
QScrollBar* MainWindow::scrollBar(ControlId id) const {
    return dynamic_cast<QScrollBar*>(control(id));
}
QPushButton* MainWindow::buttonCenterView() const {
    return dynamic_cast<QPushButton*>(control(ButtonCenterView));
}
QComboBox* MainWindow::comboTools() const {
    return dynamic_cast<QComboBox*>(control(ComboTools));
}
QProgressBar* MainWindow::progressTool() const {
    return dynamic_cast<QProgressBar*>(control(ProgressTool));
}
PictureDisplay* MainWindow::imageBackground() const {
    return dynamic_cast<PictureDisplay*>(control(ImageBackground));
}

void MainWindow::SetLabelText(ControlId id, std::string_view text) {
    if (QLabel* target = label(id)) {
        target->setText(QStringFromUtf8(text));
    }
}

std::string MainWindow::SelectedToolText() const {
    const QComboBox* combo = comboTools();
    // Qt reports index -1 for an empty list as well as for one with no selection.
    if (combo == nullptr || combo->currentIndex() < 0) {
        return {};
    }
    return combo->itemText(combo->currentIndex()).toStdString();
}

// The order matters: the size is read first, the background slot gets an image of that size before
// the chrome is composed into it, and the preview is redrawn last, when its canvas has its new
// place.
void MainWindow::RelayoutMainWindow() {
    ReadClientSize();
    const int W = windowWidth_;
    const int H = windowHeight_;
    // The new image's pixels are uninitialised until UpdateWindowChrome composes them. At least 1
    // by 1, because a QImage with a zero side is a null image that cannot be painted on.
    services_.pictures.Set(SlotBackground,
                           QImage(std::max(W, 1), std::max(H, 1), QImage::Format_ARGB32));
    for (const ControlPlace& place : MainWindowControlPlaces(W, H)) {
        // Controls that do not follow the window keep the place they got in BuildControls.
        if (FollowsWindowSize(place.id)) {
            if (QWidget* widget = control(place.id)) {
                widget->setGeometry(rectOf(place));
            }
        }
    }
    UpdateWindowChrome();
    if (redrawPreview_) {
        redrawPreview_();
    }
}

void MainWindow::UpdateWindowChrome() {
    window_->setMask(MainWindowShape(windowWidth_, windowHeight_));
    QImage& background = services_.pictures.at(SlotBackground);
    // Composed in place, so the slot itself holds the finished picture. The display has to be
    // given it again each time, because a relayout replaces the slot's image.
    ComposeBackgroundPicture(background, services_.pictures.at(SlotLogo), services_.fonts.font(0),
                             services_.buildNumber);
    if (PictureDisplay* display = imageBackground()) {
        display->SetPicture(background);
    }
    // Repaints at once instead of queueing an update, so the new background is drawn before the
    // relayout goes on to the preview.
    window_->repaint();
}

}  // namespace tavrel
