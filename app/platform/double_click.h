#pragma once
// A double-click on a button is one activation.

class QAbstractButton;

namespace tavrel {

/// Makes a double-click on `button` click it once: the toolkit takes a double-click's
/// second press for a press of its own, so a double-click would click twice, and run a
/// tool twice. The double-click itself goes nowhere else (it would start moving the
/// window). The filter belongs to the button.
void CountDoubleClickAsOne(QAbstractButton& button);

}  // namespace tavrel
