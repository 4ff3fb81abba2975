#include "shell/user_input_blocker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace tavrel {
namespace {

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
    QCoreApplication::instance()->installEventFilter(this);
}

UserInputBlocker::~UserInputBlocker() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool UserInputBlocker::eventFilter(QObject* watched, QEvent* event) {
    if (window_ == nullptr || !isUserInput(event->type()) || !watched->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_) return false;
    if (allowed_ != nullptr && (widget == allowed_ || allowed_->isAncestorOf(widget))) {
        return false;
    }
    ++swallowed_;
    return true;
}

}  // namespace tavrel
