#pragma once
// Keeps what the user does in one window from reaching its controls for a while.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace tavrel {

/// While it lives, mouse buttons, wheel, keys and context menus aimed at `window` or any
/// control inside it are swallowed before the control sees them; the window stays
/// enabled and looks as usual. A tool run uses it: the polls of the progress callback let
/// the window system repaint, and input must not open the tool list, press a button or
/// start a move meanwhile, nor leave anything behind that acts once the run is over.
/// Other top-level windows (the busy window included) are not affected. Main thread.
class UserInputBlocker : public QObject {
public:
    explicit UserInputBlocker(QWidget* window);
    ~UserInputBlocker() override;
    UserInputBlocker(const UserInputBlocker&) = delete;
    UserInputBlocker& operator=(const UserInputBlocker&) = delete;

    /// Lets input reach `control` (in the window) after all: the few controls that answer
    /// while the rest of the window waits.
    void Allow(QWidget* control) { allowed_.append(control); }
    /// Lets `key` reach the window's shortcuts after all.
    void AllowKey(const QKeySequence& key) { allowedKeys_.append(key); }

    /// Input events swallowed so far.
    [[nodiscard]] int swallowed() const { return swallowed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    [[nodiscard]] bool isAllowed(const QWidget* widget) const;
    [[nodiscard]] bool isAllowedKey(const QEvent* event) const;

    QList<QPointer<QWidget>> allowed_;
    QList<QKeySequence> allowedKeys_;
    int swallowed_ = 0;
};

}  // namespace tavrel
