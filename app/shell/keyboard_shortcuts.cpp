/*
 * Turns key presses in the main window into program events and posts them to the queue; no action
 * is carried out here. The bind helpers all end in bindKeys, which makes one shortcut per key, and
 * differ in the event they post and in whether they check a control first. Unmodified arrow keys
 * take another path, an event filter on the window, so that a focused control can use them first.
 * The shortcuts and the filter belong to the window but refer to the queue, so the queue must
 * outlive them.
 */
#include "shell/keyboard_shortcuts.h"

#include <initializer_list>

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>

#include "platform/control_id.h"
#include "shell/main_window.h"

namespace tavrel {
namespace {

// One wheel notch, in the wheel's eighths of a degree.
constexpr int kNotch = 120;

void bindKeys(MainWindow& mainWindow, std::initializer_list<QKeySequence> keys,
              std::function<void()> action) {
    // Each key gets its own shortcut and its own copy of the action, so the list and the function
    // need not last beyond this call.
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, &mainWindow.window());  // owned by the window
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, action);
    }
}

// Posts the control's activation event. The control is looked up and its state tested at each key
// press, not at installation, because it can be enabled or hidden in between; a press that fails
// the test posts nothing.
void bindControl(MainWindow& mainWindow, EventQueue& events, ControlId id,
                 std::initializer_list<QKeySequence> keys) {
    bindKeys(mainWindow, keys, [&mainWindow, &events, id] {
        const QWidget* control = mainWindow.control(id);
        if (control == nullptr || !control->isEnabled() || !control->isVisible()) return;
        events.Post(
            ProgramEvent{.number = kEventControl, .control = id, .type = kControlActivated});
    });
}

// Stands in for the wheel over the preview: the sign of the rotation gives the direction. Unlike
// bindControl, it does not test the control's state.
void bindWheel(MainWindow& mainWindow, EventQueue& events, int rotation,
               std::initializer_list<QKeySequence> keys) {
    bindKeys(mainWindow, keys, [&events, rotation] {
        events.Post(ProgramEvent{.number = kEventControl,
                                 .control = CanvasPreview,
                                 .type = kCanvasWheel,
                                 .wheelRotation = rotation});
    });
}

void bindEvent(MainWindow& mainWindow, EventQueue& events, const ProgramEvent& event,
               std::initializer_list<QKeySequence> keys) {
    // The event is captured by value because callers pass a temporary, which is gone before any
    // key is pressed.
    bindKeys(mainWindow, keys, [&events, event] { events.Post(event); });
}

// The arrow keys that no control of the window took (the tool list keeps Up and Down for
// itself) move the view a tenth of it.
class ArrowKeyPanning : public QObject {
public:
    ArrowKeyPanning(EventQueue& events, QObject* parent) : QObject(parent), events_(events) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad arrows carry KeypadModifier, so that bit is ignored: keypad Left pans, while
        // Shift+Left is left for the window to handle.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        int x = 0;
        int y = 0;
        switch (key->key()) {
        case Qt::Key_Left:
            x = -1;
            break;
        case Qt::Key_Right:
            x = 1;
            break;
        case Qt::Key_Up:
            y = -1;
            break;
        case Qt::Key_Down:
            y = 1;
            break;
        default:
            return false;
        }
        // Left posts x = -1, y = 0. Returning true ends the key's handling here; the false returns
        // above let other keys through.
        events_.Post(ProgramEvent{.number = kEventPan, .x = x, .y = y});
        return true;
    }

private:
    EventQueue& events_;
};

// The key and the keypad's key of the same name (with Num Lock off).
void bindBrowse(MainWindow& mainWindow, EventQueue& events, int type, Qt::Key key) {
    bindEvent(mainWindow, events, {.number = kEventBrowse, .type = type},
              {QKeySequence(key), QKeySequence(Qt::KeypadModifier | key)});
}

}  // namespace

// Call once per window, and bind each key sequence once: Qt treats a sequence held by two enabled
// shortcuts as ambiguous and does not emit activated for it, so neither action would run.
void InstallShortcuts(MainWindow& mainWindow, EventQueue& events) {
    bindControl(mainWindow, events, ButtonOpen, {QKeySequence(Qt::CTRL | Qt::Key_O)});
    bindControl(mainWindow, events, ButtonSave, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    // The entries are named one by one, so a key added to kCloseKeys must be added here too.
    bindControl(mainWindow, events, ButtonClose, {kCloseKeys[0], kCloseKeys[1]});
    // Qt has separate codes for the main Return key and the keypad's Enter.
    bindControl(mainWindow, events, ButtonProcess,
                {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    bindControl(mainWindow, events, ButtonCenterView,
                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0)});
    bindEvent(mainWindow, events, {.number = kEventZoom, .type = kZoomFit},
              {QKeySequence(Qt::CTRL | Qt::Key_0)});
    bindEvent(mainWindow, events, {.number = kEventZoom, .type = kZoomActualSize},
              {QKeySequence(Qt::CTRL | Qt::Key_1)});
    // On layouts where plus is Shift and the equals key, Ctrl+= spares the user the Shift.
    bindEvent(mainWindow, events, {.number = kEventZoom, .type = kZoomCloseUpIn},
              {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
               QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)});
    bindEvent(mainWindow, events, {.number = kEventZoom, .type = kZoomCloseUpOut},
              {QKeySequence(Qt::CTRL | Qt::Key_Minus),
               QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)});
    // ButtonStop is enabled only while a tool runs.
    bindControl(mainWindow, events, ButtonStop, {kStopKey});
    bindEvent(mainWindow, events, {.number = kEventCompare, .type = kCompareWithOpened},
              {QKeySequence(Qt::Key_C)});
    bindEvent(mainWindow, events, {.number = kEventCompare, .type = kCompareWithPreviousStep},
              {QKeySequence(Qt::SHIFT | Qt::Key_C)});
    bindEvent(mainWindow, events, {.number = kEventUndo}, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    bindEvent(mainWindow, events, {.number = kEventRedo},
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    bindWheel(mainWindow, events, kNotch,
              {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)});
    bindWheel(mainWindow, events, -kNotch,
              {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)});
    // The window's keys come before its controls': the tool list, when it has the focus,
    // does not take these for choosing another tool.
    bindBrowse(mainWindow, events, kBrowseNext, Qt::Key_PageDown);
    bindBrowse(mainWindow, events, kBrowsePrevious, Qt::Key_PageUp);
    bindBrowse(mainWindow, events, kBrowseFirst, Qt::Key_Home);
    bindBrowse(mainWindow, events, kBrowseLast, Qt::Key_End);
    // Key presses a control leaves reach the window itself.
    mainWindow.window().installEventFilter(new ArrowKeyPanning(events, &mainWindow.window()));
}

}  // namespace tavrel
