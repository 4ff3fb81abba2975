#pragma once
// The program: start-up, the event loop, the handlers' shared state, shutdown.

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QRect>
#include <QString>
#include <QTranslator>

#include "platform/event_queue.h"
#include "platform/interface_fonts.h"
#include "platform/picture_slots.h"
#include "shell/busy/busy_indicator.h"
#include "shell/main_window.h"
#include "shell/main_window_state.h"
#include "shell/text_table.h"
#include "toolhost/description_cache.h"
#include "toolhost/run_tool.h"
#include "toolhost/tool_registry.h"
#include "toolhost/tool_sessions.h"
#include "workspace/codecs/load_result.h"
#include "workspace/document/edit_history.h"
#include "workspace/document/image_document.h"
#include "workspace/preview/preview_region.h"
#include "workspace/preview/preview_view.h"
#include "workspace/preview/preview_zoom.h"

namespace tavrel {

/// How much of the start-up to run. The program runs all of it; tests leave out the
/// splash and showing the window, and point at their own folders.
struct StartUpOptions {
    QString programFolder{};     ///< holds medias/ and tools/; empty: the program's folder
    bool showSplash = true;      ///< ShowSplashScreen (about five seconds)
    bool showMainWindow = true;  ///< show and activate WindowMain
    /// A picture file to open once the main window is shown, as if chosen in the open
    /// requester (file-system bytes); empty: none. It is read and decoded meanwhile, so it
    /// shows with the window.
    std::string openAtStart{};
    /// The runner program (tavrel-toolrun) that runs each tool in a process of its own, so
    /// a failing tool cannot end the program; empty: the one beside the program file.
    std::filesystem::path runnerProgram{};
    /// Where the tools run; empty: each in a runner started from runnerProgram. A test
    /// that looks inside a tool gives sessions of its own.
    ToolSessionFactory toolSessions{};
    /// Whether the descriptions of the tool libraries are kept between runs in the user's
    /// cache folder (the program does; tests leave the user's folders alone).
    bool cacheToolDescriptions = false;
    /// The most bytes the undo history keeps; 0: EditHistory::DefaultByteLimit().
    std::int64_t historyByteLimit = 0;
};

/// The whole program: every service, window and record, created by StartUp on the main
/// thread, released by Shutdown. Needs a QApplication that outlives it.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Start-up, in its fixed order, up to showing the main window.
    void StartUp(const StartUpOptions& options = {});
    /// Polls and dispatches until quitRequested is found 1 after a drained queue.
    void RunEventLoop();
    /// Handles one program event by its number.
    void DispatchEvent(const ProgramEvent& event);
    /// Runs RelayoutMainWindow when the main window's real size differs from the size of
    /// the last relayout (a window manager maximised, resized or snapped it).
    void RelayoutIfResized();
    /// Unloads the tools, closes the windows, frees fonts and pictures. Idempotent.
    void Shutdown();

    // Services and records the handlers share.
    [[nodiscard]] EventQueue& events() { return events_; }
    [[nodiscard]] TextTable& texts() { return texts_; }
    [[nodiscard]] ToolRegistry& tools() { return tools_; }
    [[nodiscard]] ToolSessions& toolSessions() { return *sessions_; }
    [[nodiscard]] PictureSlots& pictures() { return pictures_; }
    [[nodiscard]] const InterfaceFonts& fonts() const { return fonts_; }
    [[nodiscard]] ImageDocument& document() { return document_; }
    [[nodiscard]] const EditHistory& history() const { return history_; }
    [[nodiscard]] const PreviewView& preview() const { return preview_; }
    [[nodiscard]] MainWindow& mainWindow() { return *mainWindow_; }
    [[nodiscard]] bool hasMainWindow() const { return mainWindow_ != nullptr; }
    /// Window 2's switch, shown around every long operation.
    [[nodiscard]] BusyIndicator& busyIndicator() { return busy_; }
    [[nodiscard]] const std::string& buildNumber() const { return buildNumber_; }
    /// Whether the picture named at start is being (or has been) read ahead and not yet
    /// taken by its open.
    [[nodiscard]] bool readingAhead() const { return readAhead_.valid(); }

    /// quitRequested: 0 at start, 1 once ButtonClose or a close request for WindowMain
    /// was handled and the unsaved work, if any, was saved or given up.
    [[nodiscard]] int quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = 1; }
    /// ButtonClose, its keys, a window manager's close: asks about unsaved work, then
    /// ends the program unless the user cancelled.
    void RequestClose();
    /// Before the open picture would be replaced or the program end: when the picture is
    /// modified, asks whether to save it first. True when the action may go on (nothing
    /// to save, saved, or given up); false when the user cancelled or the save did not
    /// happen.
    [[nodiscard]] bool SettleUnsavedWork();

    /// The hooks SwitchMainWindowState uses: the busy indicator and the dropping poll.
    [[nodiscard]] WindowStateHooks windowStateHooks();

    // Operations of the other parts of the program, called by the handlers.
    void CreateBusyWindow();
    /// Shows (1) or hides (0) the busy indicator; always 0.
    int SetBusyIndicator(int state);
    void ShowSplashScreen();
    /// Repaints CanvasPreview with the working image, or the original with `showOriginal`,
    /// at zoomPercent and the scroll bars' position, between busy on and off.
    void RedrawPreview(bool showOriginal);
    /// Repaints CanvasThumbnail with ThumbnailImage (picture slot 7).
    void RedrawThumbnail();
    /// Zooms by `delta` wheel notches (positive: in) and re-evaluates the scroll bars.
    void ZoomPreview(int delta);
    /// The zoom keys' kEventZoom of type `type`: the fit, 100 %, `count` close-up steps in
    /// or out; the view's centre stays where it is. Nothing without a picture.
    void ZoomByKey(int type, int count = 1);
    /// C and Shift+C: shows the split view, the opened picture (kCompareWithOpened) or the
    /// previous step of the history (kCompareWithPreviousStep) left of the line and the
    /// working picture right of it; the same key again ends it. Nothing without a picture.
    void ToggleSplitView(int compareWith);
    /// What the split view compares the working picture with; kNoSplitView when off.
    static constexpr int kNoSplitView = -1;
    [[nodiscard]] int splitView() const { return splitView_; }
    /// The split line's column on the preview's surface of `canvasWidth` columns: the
    /// middle until the line is dragged.
    [[nodiscard]] int splitLineColumn(int canvasWidth) const;
    /// Moves the view `tenthsX` and `tenthsY` tenths of it over the picture (positive:
    /// right and down), in each direction only while its scroll bar is usable.
    void PanView(int tenthsX, int tenthsY);
    /// Ctrl+wheel: zooms by `delta` notches as the plain wheel does, keeping the picture
    /// point under (x, y) of the preview's surface where it is.
    void ZoomAroundPoint(int delta, int x, int y);
    /// The left button on the preview: pressed near the split line it takes the line,
    /// elsewhere the picture; the moves then drag it; the release lets go.
    void StartDrag(int x, int y);
    void DragTo(int x, int y);
    void EndDrag();
    /// Puts the view and both scroll bars in the middle; no redraw.
    void CentreView();
    /// Takes the scroll bar `bar`'s value as the view's position: the user put it there.
    void TakeScrollBarPosition(ControlId bar);
    /// Where the view stands: the scroll bars' values, or the position between them that
    /// panning left while the bars show it rounded.
    [[nodiscard]] ScrollPosition scrollPosition() const;
    /// Asks for a picture and opens it. A cancel changes nothing; so does a picture that
    /// fails to open, apart from the message saying why.
    void OpenDocument();
    /// Opens the picture file `fileName` (file-system bytes) as if it had been chosen in
    /// the open requester: the open document is replaced only once the new picture has
    /// been decoded; a failure is told in a message and changes nothing else.
    void OpenNamedFile(const std::string& fileName);
    /// Opens the picture of the open picture's folder that the kEventBrowse type
    /// `browseType` names, as OpenNamedFile would, after asking about unsaved work; see
    /// BrowseTarget for the order. Nothing while no picture is open, at either end of the
    /// folder, or for a type it does not know. After a picture that failed to open, the
    /// next step goes on from that picture, so that the user gets past it.
    void Browse(int browseType);
    /// After a requester or a message closed, or the window was shown: makes the main
    /// window active again and, when the pointer rests over CanvasPreview, gives it the
    /// focus as the pointer's entering would (the pointer came to be inside without one).
    void FocusPreviewUnderPointer();
    /// Asks for a file name and format and writes the working image there; a failure is
    /// told to the user in a message. True when the picture was written.
    bool SaveDocument();
    /// Takes the working picture one step back or forward in its history and redraws;
    /// the zoom, the scroll position and the thumbnail stay.
    void Undo();
    void Redo();
    void ShowToolInfo(const std::string& label);
    /// Runs the tool under `label` over the open picture with progress, then redraws.
    /// User input aimed at the main window meanwhile has no effect, then or later.
    void RunTool(const std::string& label);
    /// Shows the settings of the tool under `label`: the program's own dialog for a tool
    /// that describes its options, else the tool's openSettings with WindowMain's native
    /// handle (as during a run, user input aimed at the main window then has no effect but
    /// ButtonStop's and closing's).
    void OpenToolSettings(const std::string& label);
    /// Whether the tool has settings to show: options the program's dialog can show, or an
    /// openSettings of its own.
    [[nodiscard]] static bool HasSettings(const DescribedTool& tool);
    /// Shows in the preview the tool under `label` run with `values` on the part of the
    /// picture in view, now or, while such a run is going on, once it has ended, unless
    /// newer values come first. The settings dialog calls it as its values change.
    void PreviewOptions(const std::string& label, const OptionValues& values);
    /// The working picture in the preview again.
    void EndLivePreview();
    /// Whether the settings dialog's preview is running the tool or has values waiting.
    [[nodiscard]] bool previewingOptions() const {
        return livePreview_.running || livePreview_.pending;
    }

private:
    // The steps of StartUp, in their order.
    void StartPlatformServices(const StartUpOptions& options);
    void LoadTexts();
    void LoadInterfacePictures();
    void OpenMainWindow(const QRect& display);
    void BuildControls();
    void ShowFirstToolInfo();
    void PostOpenAtStart(const std::string& fileName);
    // Reads and decodes the picture to open at start on a thread of its own, while the
    // start-up and the splash go on.
    void StartReadingAhead(const std::string& fileName);
    // The picture file decoded: taken from the reading ahead when it was for this file.
    [[nodiscard]] LoadResult ReadPicture(const std::string& fileName);
    // The steps of Shutdown after unloading the tools.
    void CloseWindows();
    void ReleasePicturesAndEvents();
    [[nodiscard]] QString mediasFolder() const;

    void DiscoverToolsIntoList();
    void ShowMainWindow();
    // What the window shows of an empty and of a freshly opened document.
    void ShowEmptyDocument();
    void ShowOpenedDocument();
    void ShowSaveFailure(const QString& path, int error);
    void ShowOpenFailure(const QString& path, const LoadProblem& problem);
    // The host side of the progress a running tool reports, 0..100.
    void ShowToolProgress(int percent);
    // The window's steps around a run: progress bar, busy indicator, redraw.
    RunHooks runHooks();
    // The option values chosen with OK in earlier sessions for the tools under `labels`.
    void RecallChosenOptions(const std::vector<std::string>& labels);
    // The option values the user chose for the tool under `label`; none yet: empty.
    [[nodiscard]] const OptionValues& chosenOptions(const std::string& label) const;
    // Shows the program's dialog for the options of the tool under `label`, the tool's
    // result with the dialog's values previewed meanwhile; OK keeps the values for its
    // runs, in this session and later ones, and runs it on the picture. False, with
    // nothing shown, for a tool without options the dialog can show.
    bool ChooseOptions(const std::string& label);
    // Shows `dialog` beside the main window, which meanwhile answers only the thumbnail
    // and closing, until it is closed; whether it was accepted.
    bool AwaitOptionsDialog(QDialog& dialog);
    // The values to give the tool under `label` before a run: the chosen ones, the tool's
    // defaults for the others (a preview may have left it others).
    [[nodiscard]] OptionValues optionsToGive(const std::string& label) const;
    // One preview run; false when the tool failed, which ends previewing.
    bool RunLivePreview(const std::string& label, const OptionValues& values);
    // The working picture's pixels the preview shows now, with those its zoom reads beside.
    [[nodiscard]] PixelRect pixelsInView() const;
    // Makes `request` of the tool `label`, then says how it failed, unless the user stopped
    // it, and closes when the user asked to meanwhile.
    void WhileToolWorks(const std::string& label,
                        const std::function<RunReport(const RunnerWait&)>& request);
    // `request` of a tool in its runner, ButtonStop enabled and heard meanwhile;
    // `closeRequested` tells whether the user asked to close the program meanwhile.
    RunReport WithStop(const std::function<RunReport(const RunnerWait&)>& request,
                       bool& closeRequested);
    // The message saying that the tool `label` failed, and how.
    void ShowToolFailure(const std::string& label, const RunnerEnd& end);
    // The split view's left side, for the current history.
    [[nodiscard]] SplitCompare splitCompare(int canvasWidth) const;
    // Shows the zoom and the scroll bars' state, then redraws.
    void ApplyZoom(const ZoomOutcome& zoom);
    // The thumbnail (or, without a picture, the placeholder) for a screen of `scale` device
    // pixels per pixel, made once per picture and density.
    const Picture& deviceThumbnail(double scale);
    // Moves the view (dx, dy) pixels over the picture, in each direction only while its
    // scroll bar is usable, and redraws if it moved.
    void PanByPixels(double dx, double dy);
    // Puts the view at `position`, and the scroll bars at it, rounded; no redraw.
    void SetViewPosition(ScrollPosition position);
    // The preview's pointer: a hand where the picture can be dragged, an arrow across the
    // split line.
    void ShowPreviewPointer();
    // The window title's mark of a picture that differs from the one last opened or saved.
    void ShowModifiedState();

    EventQueue events_;
    std::string buildNumber_;
    TextTable texts_;
    ToolRegistry tools_;
    std::unique_ptr<ToolSessions> sessions_;
    std::optional<DescriptionCache> descriptionCache_;  // none: each library read by a runner
    InterfaceFonts fonts_;
    PictureSlots pictures_;
    BusyIndicator busy_;
    ImageDocument document_;
    EditHistory history_;
    PreviewView preview_;
    QString programFolder_;
    // Where the open requester starts: the folder of the last picture opened or saved.
    QString lastFolder_;
    int splitView_ = kNoSplitView;
    // The split line's column once dragged; until then it stands in the middle.
    std::optional<int> splitLine_;
    struct DeviceThumbnail {
        std::uint64_t generation = 0;
        double scale = 1.0;
        Picture picture;
    };
    DeviceThumbnail deviceThumbnail_;
    // The view's position as panning left it; the scroll bars show it rounded.
    ScrollPosition viewPosition_;
    // A drag of the preview under way: of the split line or of the picture, and the
    // pointer's last position.
    struct PreviewDrag {
        bool splitLine = false;
        int x = 0;
        int y = 0;
    };
    std::optional<PreviewDrag> drag_;
    std::future<LoadResult> readAhead_;
    std::string readAheadName_;
    std::unique_ptr<QTranslator> toolkitTexts_;
    std::unique_ptr<MainWindow> mainWindow_;
    // The last picture a browsing key tried to open, and the opened picture's generation
    // then: while the same picture is open, the next step starts from the one tried.
    struct BrowsePosition {
        std::string tried;
        std::uint64_t generation = 0;
    };
    BrowsePosition browsed_;
    int quitRequested_ = 0;
    bool shutDown_ = false;
    bool toolRunning_ = false;
    std::map<std::string, OptionValues> chosenOptions_;  // by tool label
    // The settings dialog's preview: what it shows and where its runs stand.
    struct LivePreview {
        OptionValues values;  // the latest, waiting while `pending`
        bool pending = false;
        bool running = false;
        bool failed = false;
        Picture picture;  // the working picture, the tool's result where in view
    };
    LivePreview livePreview_;
    ImageDocument previewDocument_;  // the part a preview runs the tool on
};

/// Whether `event` asks to close the program: the main window's close (by the window
/// manager or a key) or ButtonClose.
[[nodiscard]] bool IsCloseRequest(const ProgramEvent& event);

}  // namespace tavrel
