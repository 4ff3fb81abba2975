#include "shell/main_window.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include "base/interface_colours.h"
#include "platform/canvas.h"
#include "platform/image_button.h"
#include "platform/picture_conversion.h"
#include "platform/picture_display.h"
#include "platform/window_system.h"
#include "shell/control_layout.h"
#include "shell/label_text.h"
#include "shell/window_chrome.h"

namespace tavrel {
namespace {

QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QRect RectOf(const ControlPlace& place) {
    return {place.x, place.y, place.width, place.height};
}

// The opened list of ComboTools may reach 350 pixels below the field's top.
constexpr int kComboListReach = 350;

}  // namespace

MainWindow::MainWindow(MainWindowServices services) : services_(std::move(services)) {}

MainWindow::~MainWindow() = default;

void MainWindow::Open(const QRect& normalRect, const QString& iconFolder) {
    window_ = std::make_unique<ProgramWindow>(kWindowMain, services_.events,
                                              Qt::Window | Qt::FramelessWindowHint);
    window_->setWindowTitle(QStringLiteral("Tavrel"));
    QIcon icon;
    for (const int size : {16, 32, 48, 128}) {
        icon.addFile(QStringLiteral("%1/tavrel-%2.png").arg(iconFolder).arg(size),
                     QSize(size, size));
    }
    window_->setWindowIcon(icon);
    // Child controls paint over the background themselves, so the window never erases
    // behind them.
    window_->setAttribute(Qt::WA_OpaquePaintEvent);
    normalRect_ = normalRect;
    // Created maximised: the client size read for the controls is the maximised one.
    window_->setGeometry(PrimaryWorkArea());
    window_->setWindowState(Qt::WindowMaximized);
}

void MainWindow::ReadClientSize() {
    windowWidth_ = window_->width();
    windowHeight_ = window_->height();
}

int MainWindow::previewWidth() const { return PreviewWidth(windowWidth_); }
int MainWindow::previewHeight() const { return PreviewHeight(windowHeight_); }

void MainWindow::BuildControls(const ControlBuildHooks& hooks) {
    ReadClientSize();
    for (const ControlPlace& place : MainWindowControlPlaces(windowWidth_, windowHeight_)) {
        CreateControl(place.id, RectOf(place));
        if (place.id == CanvasPreview && hooks.afterCanvasPreview) {
            hooks.afterCanvasPreview();
        } else if (place.id == CanvasThumbnail && hooks.afterCanvasThumbnail) {
            hooks.afterCanvasThumbnail();
        } else if (place.id == ComboTools && hooks.afterComboTools) {
            hooks.afterComboTools();
        }
    }
}

void MainWindow::CreateImageButton(ControlId id, const QRect& place, int slot,
                                   std::string_view tipKey) {
    auto* button = new ImageButton(id, services_.events, window_.get());
    button->setGeometry(place);
    button->SetPicture(services_.pictures.at(slot));
    button->setFont(services_.fonts.font(0));
    button->setToolTip(Text(services_.texts.LookupText(tipKey)));
    controls_[id] = button;
}

void MainWindow::CreateLabel(ControlId id, const QRect& place, std::string_view key,
                             std::string_view suffix) {
    auto* label = new QLabel(window_.get());
    label->setGeometry(place);
    label->setFont(services_.fonts.font(0));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColorOf(kInterfaceColour0));
    label->setPalette(palette);
    label->setTextFormat(Qt::PlainText);
    label->setText(Text(ComposeLabel(services_.texts, key, suffix)));
    controls_[id] = label;
}

void MainWindow::CreateControl(ControlId id, const QRect& place) {
    QWidget* parent = window_.get();
    EventQueue& events = services_.events;
    switch (id) {
    case ImageBackground: {
        auto* background = new PictureDisplay(parent);
        background->setGeometry(place);
        background->SetPicture(services_.pictures.at(SlotBackground));
        background->setEnabled(false);
        controls_[id] = background;
        return;
    }
    case ButtonClose:
        return CreateImageButton(id, place, SlotClose, "button_close");
    case ButtonMaximize:
        CreateImageButton(id, place, SlotMaximize, "button_maximize");
        controls_[id]->setVisible(false);  // the window starts maximised
        return;
    case ButtonRestore:
        return CreateImageButton(id, place, SlotRestore, "button_restore");
    case ButtonMinimize:
        return CreateImageButton(id, place, SlotMinimize, "button_minimize");
    case CanvasPreview:
    case CanvasThumbnail: {
        const bool preview = id == CanvasPreview;
        auto* canvas = new Canvas(id, preview ? 2 : 0, events, parent);
        canvas->setGeometry(place);
        canvas->setFont(services_.fonts.font(0));
        canvas->setFocusPolicy(preview ? Qt::StrongFocus : Qt::NoFocus);
        controls_[id] = canvas;
        return;
    }
    case ScrollVertical:
    case ScrollHorizontal: {
        auto* bar = new QScrollBar(id == ScrollVertical ? Qt::Vertical : Qt::Horizontal, parent);
        bar->setGeometry(place);
        bar->setRange(0, 100);
        bar->setPageStep(1);
        bar->setSingleStep(1);
        bar->setValue(0);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setEnabled(false);
        // Every step the user makes is one event; the program's own moves are none.
        QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [&events, id](int) {
            events.Post(ProgramEvent{.number = kEventControl, .control = id,
                                     .type = kControlActivated});
        });
        controls_[id] = bar;
        return;
    }
    case ButtonCenterView: {
        auto* button = new QPushButton(services_.fonts.centreSymbol(), parent);
        button->setGeometry(place);
        button->setFont(services_.fonts.font(1));
        button->setToolTip(Text(services_.texts.LookupText("button_center_view")));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setEnabled(false);
        QObject::connect(button, &QPushButton::clicked, button, [&events, id] {
            events.Post(ProgramEvent{.number = kEventControl, .control = id,
                                     .type = kControlActivated});
        });
        controls_[id] = button;
        return;
    }
    case TextImageFilename:
        return CreateLabel(id, place, "info_image_filename", kLabelSeparator);
    case TextImageDimensions:
        return CreateLabel(id, place, "info_image_dimensions", kLabelSeparator);
    case TextZoom:
        return CreateLabel(id, place, "info_app_zoom", kStartZoom);
    case ButtonOpen:
        return CreateImageButton(id, place, SlotOpen, "button_open");
    case ButtonSave:
        CreateImageButton(id, place, SlotSave, "button_save");
        controls_[id]->setEnabled(false);
        return;
    case TextTools:
        return CreateLabel(id, place, "info_app_tools", kLabelSeparator);
    case ComboTools: {
        auto* combo = new QComboBox(parent);
        combo->setGeometry(place);
        combo->setFont(services_.fonts.font(0));
        combo->setEditable(false);
        combo->setFocusPolicy(Qt::StrongFocus);
        combo->setMaxVisibleItems(std::max(1, (kComboListReach - place.height()) /
                                                  std::max(1, combo->fontMetrics().height() + 4)));
        // Only choices the user makes are reported, not the program's own selection.
        QObject::connect(combo, &QComboBox::activated, combo, [&events, id](int) {
            events.Post(ProgramEvent{.number = kEventControl, .control = id,
                                     .type = kControlActivated});
        });
        controls_[id] = combo;
        return;
    }
    case TextToolName:
        return CreateLabel(id, place, "tool_name", kUnknownValue);
    case TextToolVersion:
        return CreateLabel(id, place, "tool_version", kUnknownValue);
    case TextToolAuthor:
        return CreateLabel(id, place, "tool_author", kUnknownValue);
    case ButtonProcess:
    case ButtonStop:
    case ButtonSettings: {
        const int slot = id == ButtonProcess ? SlotProcess
                         : id == ButtonStop  ? SlotStop
                                             : SlotSettings;
        const char* tip = id == ButtonProcess ? "button_process"
                          : id == ButtonStop  ? "button_stop"
                                              : "button_settings";
        CreateImageButton(id, place, slot, tip);
        controls_[id]->setEnabled(false);
        return;
    }
    case ProgressTool: {
        auto* progress = new QProgressBar(parent);
        progress->setGeometry(place);
        progress->setFont(services_.fonts.font(0));
        progress->setRange(0, 100);
        progress->setValue(0);
        progress->setTextVisible(false);
        progress->setFocusPolicy(Qt::NoFocus);
        controls_[id] = progress;
        return;
    }
    }
}

QWidget* MainWindow::control(int number) const {
    if (number < 0 || number >= kControlCount) {
        return nullptr;
    }
    return controls_[static_cast<std::size_t>(number)];
}

ImageButton* MainWindow::imageButton(ControlId id) const {
    return dynamic_cast<ImageButton*>(control(id));
}
Canvas* MainWindow::canvas(ControlId id) const { return dynamic_cast<Canvas*>(control(id)); }
QLabel* MainWindow::label(ControlId id) const { return dynamic_cast<QLabel*>(control(id)); }
QScrollBar* MainWindow::scrollBar(ControlId id) const {
    return dynamic_cast<QScrollBar*>(control(id));
}
QPushButton* MainWindow::buttonCenterView() const {
    return dynamic_cast<QPushButton*>(control(ButtonCenterView));
}
QComboBox* MainWindow::comboTools() const { return dynamic_cast<QComboBox*>(control(ComboTools)); }
QProgressBar* MainWindow::progressTool() const {
    return dynamic_cast<QProgressBar*>(control(ProgressTool));
}
PictureDisplay* MainWindow::imageBackground() const {
    return dynamic_cast<PictureDisplay*>(control(ImageBackground));
}

void MainWindow::SetLabelText(ControlId id, std::string_view text) {
    if (QLabel* target = label(id)) {
        target->setText(Text(text));
    }
}

std::string MainWindow::SelectedToolText() const {
    const QComboBox* combo = comboTools();
    if (combo == nullptr || combo->currentIndex() < 0) {
        return {};
    }
    return combo->itemText(combo->currentIndex()).toStdString();
}

void MainWindow::RelayoutMainWindow() {
    ReadClientSize();
    const int W = windowWidth_;
    const int H = windowHeight_;
    services_.pictures.Set(SlotBackground,
                           QImage(std::max(W, 1), std::max(H, 1), QImage::Format_ARGB32));
    for (const ControlPlace& place : MainWindowControlPlaces(W, H)) {
        if (FollowsWindowSize(place.id)) {
            if (QWidget* widget = control(place.id)) {
                widget->setGeometry(RectOf(place));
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
    ComposeBackgroundPicture(background, services_.pictures.at(SlotLogo), services_.fonts.font(0),
                             services_.buildNumber);
    if (PictureDisplay* display = imageBackground()) {
        display->SetPicture(background);
    }
    window_->repaint();
}

}  // namespace tavrel
