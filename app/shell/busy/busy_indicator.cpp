#include "shell/busy/busy_indicator.h"

#include <memory>
#include <utility>

#include <QWidget>

namespace tavrel {

BusyIndicator::BusyIndicator(BusyAnimation::ThreadStarter startThread)
    : startThread_(std::move(startThread)) {}

void BusyIndicator::CreateBusyWindow(QWidget* owner, const QImage& dot,
                                     PollOnceAndDrop pollOnceAndDrop) {
    if (owner == nullptr) return;
    if (window_ != nullptr) {
        window_->StopAnimation();
        window_->hide();
        window_->deleteLater();
    }
    pollOnceAndDrop_ = std::move(pollOnceAndDrop);
    // The owner holds the window from here on, as every widget's parent does.
    auto window = std::make_unique<BusyWindow>(owner, dot, startThread_);
    window_ = window.release();
}

int BusyIndicator::SetBusyIndicator(int state) {
    if (window_ == nullptr) return 0;
    if (state == 1 && !IsOn()) {
        Show();
    } else if (state == 0 && IsOn()) {
        Hide();
    }
    return 0;
}

bool BusyIndicator::IsOn() const {
    return window_ != nullptr && window_->animation().IsRunning();
}

void BusyIndicator::Show() {
    window_->ClearFrame();
    window_->show();
    Poll();
    if (window_ == nullptr) return;  // went with its owner during the poll
    if (!window_->StartAnimation()) HideWindow();
}

void BusyIndicator::Hide() {
    window_->StopAnimation();
    HideWindow();
}

void BusyIndicator::HideWindow() {
    // Should the busy window have been given the activation after all, hand it back to the
    // main window before it disappears; otherwise it stays where it is (a settings dialog
    // beside the main window keeps it). A hidden main window (during start-up) is left alone.
    QWidget* owner = window_->parentWidget();
    if (window_->isActiveWindow() && owner != nullptr && owner->isVisible()) {
        owner->activateWindow();
    }
    window_->hide();
    Poll();
}

void BusyIndicator::Poll() {
    if (pollOnceAndDrop_) pollOnceAndDrop_();
}

}  // namespace tavrel
