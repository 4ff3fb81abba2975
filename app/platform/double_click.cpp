#include "platform/double_click.h"

#include <QAbstractButton>
#include <QEvent>

namespace tavrel {
namespace {

// A double-click arrives as press, release, double-click, release: the first press and
// release click the button; dropping the double-click leaves the button up, so the last
// release does nothing.
class DoubleClickDropper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) return true;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void CountDoubleClickAsOne(QAbstractButton& button) {
    button.installEventFilter(new DoubleClickDropper(&button));
}

}  // namespace tavrel
