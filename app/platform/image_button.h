#pragma once
// A push button that shows a picture.

#include <QAbstractButton>
#include <QImage>

#include "platform/event_queue.h"

namespace tavrel {

/// An image button: shows its picture centred, drawn with the picture's own
/// transparency, greyed while the button is disabled. A null picture shows nothing; the
/// button still works. A click queues kEventControl with its control number; a
/// double-click is one click.
class ImageButton : public QAbstractButton {
public:
    ImageButton(int controlNumber, EventQueue& queue, QWidget* parent);

    [[nodiscard]] int controlNumber() const { return controlNumber_; }
    void SetPicture(const QImage& picture);
    [[nodiscard]] const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int controlNumber_;
    QImage picture_;
    QImage greyed_;
    bool hovered_ = false;
};

/// A copy of `picture` in grey, its alpha kept and halved, as a disabled control shows it.
[[nodiscard]] QImage GreyedPicture(const QImage& picture);

}  // namespace tavrel
