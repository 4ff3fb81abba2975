#pragma once
// One frame of the busy animation, drawn off the GUI thread.

#include <QImage>

namespace tavrel {

/// The empty busy window: 256 × 256, Format_RGB32, filled with interface colour 0 inside a
/// 1-pixel black border. Any thread.
[[nodiscard]] QImage RenderBusyBackground();

/// The frame at `angle` degrees: the empty window with the 18 dots of BusyDotsAt(angle)
/// blended over it, each pixel at the dot's own alpha times the dot's opacity ÷ 255.
/// `dot` is best given as Format_ARGB32 (not premultiplied); other formats are converted
/// for each frame, one without alpha counting as opaque. A null `dot` draws no dots. Any
/// thread, as long as nothing changes `dot` meanwhile.
[[nodiscard]] QImage RenderBusyFrame(int angle, const QImage& dot);

}  // namespace tavrel
