#include "shell/busy/busy_indicator.h"

#include <utility>

#include <QCoreApplication>
#include <QWidget>

namespace tavrel {

BusyIndicator::BusyIndicator(BusyAnimation::ThreadStarter startThread)
    : startThread_(std::move(startThread)) {}

BusyIndicator::~BusyIndicator() {
    // Widgets cannot be deleted once the application object is gone; by then the owner
    // has normally taken the window along.
    if (window_ != nullptr && QCoreApplication::instance() != nullptr) delete window_.data();
}

void BusyIndicator::CreateBusyWindow(QWidget* owner, const QImage& dot,
                                     PollOnceAndDrop pollOnceAndDrop) {
    if (window_ != nullptr) delete window_.data();
    pollOnceAndDrop_ = std::move(pollOnceAndDrop);
    window_ = new BusyWindow(owner, dot, startThread_);  // owned by `owner`, or below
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

bool BusyIndicator::IsOn() const { return window_ != nullptr && window_->animation().IsRunning(); }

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
    // Hand the activation back to the main window before the busy window disappears; a
    // hidden main window (during start-up) is left alone.
    QWidget* owner = window_->parentWidget();
    if (owner != nullptr && owner->isVisible()) owner->activateWindow();
    window_->hide();
    Poll();
}

void BusyIndicator::Poll() {
    if (pollOnceAndDrop_) pollOnceAndDrop_();
}

BusyIndicator& ProgramBusyIndicator() {
    static BusyIndicator indicator;
    return indicator;
}

void CreateBusyWindow(QWidget* owner, const QImage& dot,
                      BusyIndicator::PollOnceAndDrop pollOnceAndDrop) {
    ProgramBusyIndicator().CreateBusyWindow(owner, dot, std::move(pollOnceAndDrop));
}

int SetBusyIndicator(int state) { return ProgramBusyIndicator().SetBusyIndicator(state); }

}  // namespace tavrel
