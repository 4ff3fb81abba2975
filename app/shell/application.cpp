#include "shell/application.h"

#include <chrono>
#include <thread>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStyleFactory>

#include "base/interface_colours.h"
#include "platform/image_button.h"
#include "platform/picture_conversion.h"
#include "platform/text_conversion.h"
#include "platform/window_system.h"
#include "shell/busy/busy_indicator.h"
#include "shell/control_layout.h"
#include "shell/keyboard_shortcuts.h"
#include "shell/label_text.h"
#include "shell/splash/splash_screen.h"
#include "shell/toolkit_translations.h"
#include "toolhost/discover_tools.h"
#include "toolhost/tool_runner.h"

namespace tavrel {
namespace {

// The build this program is; shown in the build label.
constexpr int kBuildNumber = 3;

// A calm palette around the panel colour for the toolkit's own controls.
void applyInterfaceStyle() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QPalette palette;
    palette.setColor(QPalette::Window, QColorOf(kInterfaceColour0));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Button, QColor(150, 156, 212));
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Base, QColor(238, 239, 250));
    palette.setColor(QPalette::AlternateBase, QColor(222, 224, 244));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColorOf(kInterfaceColour1));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(250, 250, 255));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(96, 100, 140));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(96, 100, 140));
    QApplication::setPalette(palette);
}

}  // namespace

Application::Application() = default;

Application::~Application() {
    Shutdown();
}

void Application::StartUp(const StartUpOptions& options) {
    if (!options.openAtStart.empty()) StartReadingAhead(options.openAtStart);
    StartPlatformServices(options);
    // The text table and the tool registry exist, empty; the interface colours are
    // constants; the picture readers and writers need no registration.
    buildNumber_ = std::to_string(kBuildNumber);
    const QRect display = PrimaryDisplayRect();
    LoadTexts();
    fonts_.Load();
    LoadInterfacePictures();
    OpenMainWindow(display);
    BuildControls();
    CreateBusyWindow();
    mainWindow_->RelayoutMainWindow();
    ShowFirstToolInfo();
    if (options.showSplash) {
        ShowSplashScreen();
    }
    if (options.showMainWindow) {
        ShowMainWindow();
    }
    if (!options.openAtStart.empty()) {
        PostOpenAtStart(options.openAtStart);
    }
}

// The QApplication is made by main; here the look of its controls, the toolkit's own
// words (requester buttons and columns) in the interface's French, the folder of medias/
// and tools/, and the tool runners.
void Application::StartPlatformServices(const StartUpOptions& options) {
    applyInterfaceStyle();
    toolkitTexts_ = InstallToolkitTranslations();
    programFolder_ = options.programFolder.isEmpty() ? QStringFromUtf8(ProgramFolder().string())
                                                     : options.programFolder;
    history_ = EditHistory(options.historyByteLimit > 0 ? options.historyByteLimit
                                                        : EditHistory::DefaultByteLimit());
    const std::filesystem::path runnerProgram =
        options.runnerProgram.empty() ? RunnerProgram(ProgramFolder()) : options.runnerProgram;
    sessions_ = std::make_unique<ToolSessions>(
        options.toolSessions ? options.toolSessions : RunnerSessions(runnerProgram));
    if (options.cacheToolDescriptions && !options.toolSessions) {
        descriptionCache_ = DescriptionCache::InUserCacheFolder(runnerProgram);
    }
}

void Application::LoadTexts() {
    LoadDefaultTexts(texts_);
    LoadMessageTexts(texts_);
}

QString Application::mediasFolder() const {
    return programFolder_ + QStringLiteral("/medias");
}

void Application::LoadInterfacePictures() {
    pictures_.LoadInterfacePictures(mediasFolder());
}

void Application::OpenMainWindow(const QRect& display) {
    mainWindow_ = std::make_unique<MainWindow>(
        MainWindowServices{events_, texts_, pictures_, fonts_, buildNumber_});
    const WindowRect normal = NormalWindowRect(display.width(), display.height());
    mainWindow_->Open(
        QRect(display.x() + normal.x, display.y() + normal.y, normal.width, normal.height),
        mediasFolder());
    // A window manager's resize never cuts a control or label either.
    mainWindow_->window().setMinimumSize(std::min(kMinimumWindowWidth, display.width()),
                                         std::min(kMinimumWindowHeight, display.height()));
    mainWindow_->window().AcceptFileDrops(ButtonOpen);
    mainWindow_->SetRedrawPreview([this] { RedrawPreview(false); });
}

void Application::BuildControls() {
    mainWindow_->BuildControls(ControlBuildHooks{
        .afterCanvasPreview = [this] { RedrawPreview(false); },
        .afterCanvasThumbnail = [this] { RedrawThumbnail(); },
        .afterComboTools = [this] { DiscoverToolsIntoList(); },
    });
    InstallShortcuts(*mainWindow_, events_);
    if (QWidget* thumbnail = mainWindow_->control(CanvasThumbnail)) {
        thumbnail->setToolTip(QStringFromUtf8(texts_.LookupText("tip_thumbnail")));
    }
    // The view's keys and gestures, where the zoom is told.
    if (QLabel* zoom = mainWindow_->label(TextZoom)) {
        zoom->setToolTip(QStringFromUtf8(texts_.LookupText("tip_view")));
    }
}

void Application::ShowFirstToolInfo() {
    if (mainWindow_->comboTools()->count() > 0) {
        ShowToolInfo(mainWindow_->SelectedToolText());
    }
}

void Application::PostOpenAtStart(const std::string& fileName) {
    events_.Post(ProgramEvent{.number = kEventControl,
                              .control = ButtonOpen,
                              .type = kOpenNamedFile,
                              .fileName = fileName});
}

void Application::RelayoutIfResized() {
    const QWidget& window = mainWindow_->window();
    if (window.width() != mainWindow_->windowWidth() ||
        window.height() != mainWindow_->windowHeight()) {
        mainWindow_->RelayoutMainWindow();
    }
}

void Application::ShowMainWindow() {
    ProgramWindow& window = mainWindow_->window();
    window.setWindowState(Qt::WindowMaximized);
    if (!WindowManagerRuns()) {
        window.setGeometry(PrimaryWorkArea());
    }
    window.show();
    window.raise();
    window.activateWindow();
    window.setFocus();
    FocusPreviewUnderPointer();
}

void Application::DiscoverToolsIntoList() {
    QComboBox* combo = mainWindow_->comboTools();
    // No tool library is loaded in the program, not even to read its texts.
    const std::vector<std::string> labels =
        DiscoverTools(tools_, programFolder_.toStdString(), *sessions_, kDiscoveryTimeout,
                      descriptionCache_ ? &*descriptionCache_ : nullptr);
    for (const std::string& label : labels) {
        combo->addItem(QStringFromUtf8(label));
    }
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    RecallChosenOptions(labels);
}

void Application::RunEventLoop() {
    for (;;) {
        if (events_.PollEvent() == kEventNone) {
            // A size change whose event a long operation's poll dropped.
            RelayoutIfResized();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (quitRequested_ == 1) {
                return;
            }
            continue;
        }
        DispatchEvent(events_.current());
    }
}

void Application::Shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    // The busy animation has ended: every show was paired with a hide. The runners end
    // first, each unloading its tool in its own process.
    sessions_.reset();
    tools_.Clear();
    CloseWindows();
    ReleasePicturesAndEvents();
}

// Tooltips and windows, with their controls; the busy window goes with the main window.
void Application::CloseWindows() {
    mainWindow_.reset();
}

void Application::ReleasePicturesAndEvents() {
    pictures_.Clear();
    document_.Release();
    events_.Clear();
}

WindowStateHooks Application::windowStateHooks() {
    return WindowStateHooks{
        .setBusyIndicator = [this](int state) { SetBusyIndicator(state); },
        .pollOnceAndDrop = [this] { events_.PollOnceAndDrop(); },
    };
}

// ---- The busy indicator and the splash screen ------------------------------------------

void Application::CreateBusyWindow() {
    busy_.CreateBusyWindow(&mainWindow_->window(), pictures_.at(SlotBusyDot),
                           [this] { events_.PollOnceAndDrop(); });
}

int Application::SetBusyIndicator(int state) {
    return busy_.SetBusyIndicator(state);
}

void Application::ShowSplashScreen() {
    // Without its picture there is no splash; start-up goes on at once.
    (void)::tavrel::ShowSplashScreen(programFolder_ + QStringLiteral("/medias/splash.png"),
                                     [this] { events_.PollOnceAndDrop(); });
}

// ---- The tools ---------------------------------------------------------------------------

void Application::ShowToolInfo(const std::string& label) {
    const DescribedTool* tool = tools_.Find(label);
    if (tool == nullptr) {
        return;
    }
    mainWindow_->SetLabelText(TextToolName,
                              ComposeLabel(texts_, "tool_name", kLabelSeparator) + tool->name());
    mainWindow_->SetLabelText(
        TextToolVersion, ComposeLabel(texts_, "tool_version", kLabelSeparator) + tool->version());
    mainWindow_->SetLabelText(
        TextToolAuthor, ComposeLabel(texts_, "tool_author", kLabelSeparator) + tool->author());
    // Settings only where there is something to set.
    mainWindow_->control(ButtonSettings)->setEnabled(HasSettings(*tool));
}

}  // namespace tavrel
