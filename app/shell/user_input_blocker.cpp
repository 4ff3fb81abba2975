/*
 * Filters the application's events and drops user input aimed at one window. An event is swallowed
 * only if it is input, its target is a widget of that window, and neither the control nor the key
 * has been allowed.
 */
#include "shell/user_input_blocker.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace tavrel {
namespace {

// Types not listed pass, among them paint, timer and mouse move events.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

}  // namespace

UserInputBlocker::UserInputBlocker(QWidget* window) : window_(window) {
    // A filter on the application sees events before the target object does.
    QCoreApplication::instance()->installEventFilter(this);
}

UserInputBlocker::~UserInputBlocker() {
    // The application may already be gone when this object dies.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool UserInputBlocker::eventFilter(QObject* watched, QEvent* event) {
    // The pointer turns null when the window is destroyed, after which everything passes. The
    // widget test makes the cast below valid.
    if (window_ == nullptr || !isUserInput(event->type()) || !watched->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_) return false;
    if (isAllowed(widget) || isAllowedKey(event)) return false;
    ++swallowed_;
    return true;
}

bool UserInputBlocker::isAllowed(const QWidget* widget) const {
    return std::any_of(
        allowed_.begin(), allowed_.end(), [widget](const QPointer<QWidget>& control) {
            // Allowing a container allows the controls inside it; destroyed controls are skipped.
            return control != nullptr && (control == widget || control->isAncestorOf(widget));
        });
}

// The key and its shortcut's override travel as key events; the shortcut then fires on
// its own object, which is not a widget of the window.
bool UserInputBlocker::isAllowedKey(const QEvent* event) const {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        break;
    default:
        return false;
    }
    // Modifiers count: allowing Ctrl+S does not let a plain S through.
    const QKeySequence key(static_cast<const QKeyEvent*>(event)->keyCombination());
    return allowedKeys_.contains(key);
}

}  // namespace tavrel
