/*
 * Paints, pixel by pixel, the image a preview or thumbnail surface should hold, for tests to
 * compare with what the program drew. A canvas is built back to front: an opaque ground, then
 * blends that read what is already there, then opaque outlines over the edges, so changing the
 * order changes the pixels. Placement is computed in doubles, then rounded for the filled areas
 * but truncated for the outlines.
 */
#include "preview_oracle.h"

#include <cmath>

namespace tavrel::oracle {
namespace {

struct Rgb {
    int red, green, blue;
};

constexpr Rgb kPanel{126, 132, 194};
constexpr Rgb kPreviewBackground{99, 104, 181};
constexpr Rgb kLine{32, 32, 32};
constexpr Rgb kOutline{48, 48, 48};
constexpr Rgb kWhite{255, 255, 255};

// Halves to the even neighbour: the default rounding mode.
long roundedHalfEven(double v) {
    return std::lrint(v);
}
long truncated(double v) {
    return static_cast<long>(std::trunc(v));
}

class Canvas {
public:
    // The pixels start uninitialised, so an opaque Fill has to cover the canvas before Blend reads
    // it.
    Canvas(int width, int height) : image_(width, height, QImage::Format_RGB32) {}

    void Set(long x, long y, Rgb c) {
        if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
        image_.setPixel(static_cast<int>(x), static_cast<int>(y), qRgb(c.red, c.green, c.blue));
    }
    void Blend(long x, long y, Rgb v, int a) {
        if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
        const QRgb d = image_.pixel(static_cast<int>(x), static_cast<int>(y));
        // Integer division drops the fraction: 90 over 126 at alpha 128 gives 27522 / 255 = 107.
        // Alpha 255 yields exactly the new colour.
        auto mix = [a](int dc, int vc) { return (dc * (255 - a) + vc * a) / 255; };
        Set(x, y, {mix(qRed(d), v.red), mix(qGreen(d), v.green), mix(qBlue(d), v.blue)});
    }
    void Fill(long x, long y, long w, long h, Rgb c) {
        for (long j = y; j < y + h; ++j)
            for (long i = x; i < x + w; ++i) Set(i, j, c);
    }
    void BlendRect(long x, long y, long w, long h, Rgb c, int a) {
        for (long j = std::max(y, 0L); j < std::min(y + h, long{image_.height()}); ++j)
            for (long i = std::max(x, 0L); i < std::min(x + w, long{image_.width()}); ++i)
                Blend(i, j, c, a);
    }
    void Outline(long x, long y, long w, long h, Rgb c) {
        if (w <= 0 || h <= 0) return;
        for (long i = x; i < x + w; ++i) {
            Set(i, y, c);
            Set(i, y + h - 1, c);
        }
        for (long j = y; j < y + h; ++j) {
            Set(x, j, c);
            Set(x + w - 1, j, c);
        }
    }
    QImage& image() { return image_; }

private:
    QImage image_;
};

Rgb colourOf(Bgra c) {
    return {c.red, c.green, c.blue};
}

void drawBackground(Canvas& canvas, int PW, int PH) {
    canvas.Fill(0, 0, PW, PH, kPreviewBackground);
    // Each pass draws the diagonal x + y = o, and Set drops what falls below the canvas. At 920 x
    // 596 the far corner's sum is 1506, well within 2 * PW = 1840.
    for (long o = 0; o <= 2L * PW; o += 16) {
        for (long x = 0; x <= o && x < canvas.image().width(); ++x) canvas.Set(x, o - x, kLine);
    }
}

}  // namespace

QImage BackgroundOnly(int PW, int PH) {
    Canvas canvas(PW - 4, PH - 4);
    drawBackground(canvas, PW, PH);
    return canvas.image();
}

QImage UniformPreview(int PW, int PH, int iw, int ih, int zoom, int hs, int vs, Bgra colour) {
    Canvas canvas(PW - 4, PH - 4);
    drawBackground(canvas, PW, PH);
    if (iw == 0) return canvas.image();
    const double sw = iw * (zoom / 100.0);
    const double sh = ih * (zoom / 100.0);
    // Centred on the whole control, not on the surface 4 pixels smaller: 1000 wide at 60 % in 920
    // with hs = 75 gives 460 - 300 - 150 = 10.
    const double x = PW / 2.0 - sw / 2.0 - (hs - 50) / 100.0 * sw;
    const double y = PH / 2.0 - sh / 2.0 - (vs - 50) / 100.0 * sh;
    canvas.BlendRect(roundedHalfEven(x - 1), roundedHalfEven(y - 1), roundedHalfEven(sw + 2),
                     roundedHalfEven(sh + 2), kWhite, 32);
    if (roundedHalfEven(sw) > 0 && roundedHalfEven(sh) > 0) {
        canvas.BlendRect(roundedHalfEven(x), roundedHalfEven(y), roundedHalfEven(sw),
                         roundedHalfEven(sh), colourOf(colour), colour.alpha);
    }
    // Truncating before subtracting keeps this outline one pixel outside the inner one: x = 376.75
    // and sw = 166.5 give columns 375 to 542 around 376 to 541.
    canvas.Outline(truncated(x) - 1, truncated(y) - 1, truncated(sw) + 2, truncated(sh) + 2,
                   kOutline);
    canvas.Outline(truncated(x), truncated(y), truncated(sw), truncated(sh), kOutline);
    return canvas.image();
}

QImage UniformThumbnail(int tw, int th, Bgra colour) {
    Canvas canvas(128, 128);
    canvas.Fill(0, 0, 128, 128, kPanel);
    // A height of 85 starts at row 64 - 42 = 22; a size of 0 x 0 blends nothing and leaves the
    // bare panel.
    canvas.BlendRect(64 - tw / 2, 64 - th / 2, tw, th, colourOf(colour), colour.alpha);
    canvas.Outline(0, 0, 128, 128, kLine);
    return canvas.image();
}

}  // namespace tavrel::oracle
