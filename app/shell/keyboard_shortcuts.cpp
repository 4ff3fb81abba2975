#include "shell/keyboard_shortcuts.h"

#include <initializer_list>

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
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, &mainWindow.window());  // owned by the window
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, action);
    }
}

void bindControl(MainWindow& mainWindow, EventQueue& events, ControlId id,
                 std::initializer_list<QKeySequence> keys) {
    bindKeys(mainWindow, keys, [&mainWindow, &events, id] {
        const QWidget* control = mainWindow.control(id);
        if (control == nullptr || !control->isEnabled() || !control->isVisible()) return;
        events.Post(
            ProgramEvent{.number = kEventControl, .control = id, .type = kControlActivated});
    });
}

void bindWheel(MainWindow& mainWindow, EventQueue& events, int rotation,
               std::initializer_list<QKeySequence> keys) {
    bindKeys(mainWindow, keys, [&events, rotation] {
        events.Post(ProgramEvent{.number = kEventControl,
                                 .control = CanvasPreview,
                                 .type = kCanvasWheel,
                                 .wheelRotation = rotation});
    });
}

void bindEvent(MainWindow& mainWindow, EventQueue& events, int number,
               std::initializer_list<QKeySequence> keys) {
    bindKeys(mainWindow, keys, [&events, number] { events.Post(ProgramEvent{.number = number}); });
}

void bindZoom(MainWindow& mainWindow, EventQueue& events, int type,
              std::initializer_list<QKeySequence> keys) {
    bindKeys(mainWindow, keys,
             [&events, type] { events.Post(ProgramEvent{.number = kEventZoom, .type = type}); });
}

void bindCompare(MainWindow& mainWindow, EventQueue& events, int type, const QKeySequence& key) {
    bindKeys(mainWindow, {key},
             [&events, type] { events.Post(ProgramEvent{.number = kEventCompare, .type = type}); });
}

}  // namespace

void InstallShortcuts(MainWindow& mainWindow, EventQueue& events) {
    bindControl(mainWindow, events, ButtonOpen, {QKeySequence(Qt::CTRL | Qt::Key_O)});
    bindControl(mainWindow, events, ButtonSave, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    bindControl(mainWindow, events, ButtonClose, {kCloseKeys[0], kCloseKeys[1]});
    bindControl(mainWindow, events, ButtonProcess,
                {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    bindControl(mainWindow, events, ButtonCenterView,
                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0)});
    bindZoom(mainWindow, events, kZoomFit, {QKeySequence(Qt::CTRL | Qt::Key_0)});
    bindZoom(mainWindow, events, kZoomActualSize, {QKeySequence(Qt::CTRL | Qt::Key_1)});
    bindZoom(mainWindow, events, kZoomCloseUpIn,
             {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
              QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)});
    bindZoom(mainWindow, events, kZoomCloseUpOut,
             {QKeySequence(Qt::CTRL | Qt::Key_Minus),
              QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)});
    // ButtonStop is enabled only while a tool runs.
    bindControl(mainWindow, events, ButtonStop, {kStopKey});
    bindCompare(mainWindow, events, kCompareWithOpened, QKeySequence(Qt::Key_C));
    bindCompare(mainWindow, events, kCompareWithPreviousStep, QKeySequence(Qt::SHIFT | Qt::Key_C));
    bindEvent(mainWindow, events, kEventUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    bindEvent(mainWindow, events, kEventRedo,
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    bindWheel(mainWindow, events, kNotch,
              {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)});
    bindWheel(mainWindow, events, -kNotch,
              {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)});
}

}  // namespace tavrel
