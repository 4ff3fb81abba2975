#pragma once
// What the preview and thumbnail canvases must show, computed literally from the drawing
// rules for pictures of one colour (whose smooth resize keeps that colour), independently
// of the program's drawing code.

#include <QImage>

#include "document_window_fixture.h"

namespace tavrel::oracle {

/// The preview canvas ((PW − 4) × (PH − 4), Format_RGB32) for an iw × ih picture of one
/// colour at `zoom` percent with the scroll bars at hs and vs; iw = 0 draws the background
/// only.
[[nodiscard]] QImage UniformPreview(int PW, int PH, int iw, int ih, int zoom, int hs, int vs,
                                    Bgra colour);
[[nodiscard]] QImage BackgroundOnly(int PW, int PH);

/// The thumbnail canvas (128 × 128) showing a tw × th thumbnail of one colour (0 × 0: none).
[[nodiscard]] QImage UniformThumbnail(int tw, int th, Bgra colour);

}  // namespace tavrel::oracle
