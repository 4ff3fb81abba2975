#pragma once
// A control that shows a picture at its full size.

#include <QImage>
#include <QWidget>

namespace tavrel {

/// Shows a picture at (0, 0) at its own size, copied without blending. Takes no mouse
/// input: presses fall through to the window below it.
class PictureDisplay : public QWidget {
public:
    explicit PictureDisplay(QWidget* parent);

    void SetPicture(const QImage& picture);
    [[nodiscard]] const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace tavrel
