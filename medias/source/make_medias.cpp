// Draws Tavrel's interface pictures and program icon. Run it after changing a design:
//   cmake --build <build> --target tavrel_make_medias && <build>/medias/source/tavrel_make_medias
//   medias
// writes the PNG files into the given folder. Everything is drawn from code here, so the set
// stays coherent: one palette, one stroke width per size, one emblem.

#include <cmath>
#include <functional>

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "base/interface_colours.h"
#include "platform/picture_conversion.h"

namespace {

// The interface colours the pictures sit on.
const QColor kPanel = tavrel::QColorOf(tavrel::kInterfaceColour0);
const QColor kPreview = tavrel::QColorOf(tavrel::kInterfaceColour1);
// The set's own colours.
const QColor kInk(30, 33, 74);    // glyphs on the panel
// The lower end of the button tile's gradient; kTileTop is its lighter upper end.
const QColor kTile(84, 90, 166);  // button tiles
const QColor kTileTop(104, 110, 186);
const QColor kGlyph(248, 249, 255);  // glyphs on tiles
// These three tint the emblem's filters and the splash's glows, in the order rose, mint, sky; mint
// also fills the process triangle and rose the stop square.
const QColor kMint(126, 224, 196);
const QColor kRose(244, 150, 168);
const QColor kSky(150, 196, 255);

// The fill is needed even for a transparent canvas, because a new QImage holds uninitialised
// pixels. Whatever a drawing does not cover keeps the fill.
QImage Canvas(int w, int h, QColor fill = Qt::transparent) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Converts to straight alpha, the form PNG stores, and lets Qt choose the file format from the
// name's extension. The folder is not created, so a missing one prints FAILED and returns false.
bool Save(const QImage& image, const QDir& folder, const QString& name) {
    const bool ok = image.convertToFormat(QImage::Format_ARGB32).save(folder.filePath(name));
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(folder.filePath(name)));
    return ok;
}

// The width is in image pixels, since no painter here is scaled. Round caps make a line reach half
// its width beyond each end point.
QPen Stroke(QColor colour, qreal width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The emblem: a ring holding three overlapping light filters, the picture seen through them.
void DrawEmblem(QPainter& p, QPointF centre, qreal radius, QColor ring) {
    // Saved and restored around the whole drawing, so the caller's pen, brush and composition mode
    // come back unchanged.
    p.save();
    p.setPen(Qt::NoPen);
    // The highlight sits half a radius up and to the left of the centre. The far rim is therefore
    // 1.5 radii away, just past the gradient's 1.4, and takes the plain dark end colour.
    QRadialGradient disc(centre - QPointF(radius * 0.3, radius * 0.4), radius * 1.4);
    disc.setColorAt(0, QColor(120, 126, 206));
    disc.setColorAt(1, QColor(58, 62, 138));
    p.setBrush(disc);
    p.drawEllipse(centre, radius, radius);
    // Each filter's centre lies 0.27 radii out, less than its own 0.42, so all three overlap in
    // the middle; they reach 0.69 radii and stay clear of the ring.
    const qreal r = radius * 0.42;
    const qreal d = radius * 0.27;
    // Screen only lightens, so the places where filters overlap come out brighter than each filter
    // alone, like mixed light.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    const QColor filters[] = {kRose, kMint, kSky};
    for (int i = 0; i < 3; ++i) {
        // Gives -90, 30 and 150 degrees. With y pointing down, rose is at the top, mint at the
        // lower right and sky at the lower left.
        const qreal angle = (-90.0 + 120.0 * i) * M_PI / 180.0;
        QColor c = filters[i];
        c.setAlpha(210);
        p.setBrush(c);
        p.drawEllipse(centre + QPointF(std::cos(angle) * d, std::sin(angle) * d), r, r);
    }
    // Back to normal painting before the ring, which Screen would otherwise mix with the disc
    // below it.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(Qt::NoBrush);
    // The ring is 0.09 radii wide around 0.955, so its outer edge falls on the disc's edge. The
    // one-pixel minimum matters for the 16-pixel icon, where the radius is 5.76 and the width
    // would be 0.52.
    p.setPen(Stroke(ring, std::max(1.0, radius * 0.09)));
    p.drawEllipse(centre, radius * 0.955, radius * 0.955);
    p.restore();
}

// Sized in pixels, not points, so the lettering does not depend on the screen's resolution; a
// fractional size is cut to a whole one. Where DejaVu Sans is not installed, Qt substitutes
// another face and the pictures change.
QFont Face(qreal pixels, int weight = QFont::Bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(static_cast<int>(pixels));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// 48 × 48 tool buttons: a soft rounded tile with a light glyph.
QImage ButtonTile(const std::function<void(QPainter&)>& glyph) {
    QImage image = Canvas(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset makes the one-pixel border fill whole pixels, 4 to 43, instead of
    // smearing over two; four transparent pixels remain on each side.
    const QRectF tile(4.5, 4.5, 39, 39);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, kTileTop);
    fill.setColorAt(1, kTile);
    p.setPen(QPen(QColor(50, 54, 120, 160), 1));
    p.setBrush(fill);
    p.drawRoundedRect(tile, 9, 9);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    // One pixel inside the border, with the corner radius one smaller, so the highlight follows
    // the border evenly round the corners.
    p.drawRoundedRect(tile.adjusted(1, 1, -1, -1), 8, 8);
    // The glyph draws in the tile's own coordinates, with its middle at (24, 24). It inherits the
    // faint highlight pen, so it must set its own.
    glyph(p);
    return image;
}

QImage OpenPicture() {
    return ButtonTile([](QPainter& p) {
        p.setPen(Stroke(kGlyph, 2.4));
        // The back of the folder is an open path, which a brush would fill as if it were closed;
        // the brush is therefore set only for the flap.
        p.setBrush(Qt::NoBrush);
        QPainterPath folder;
        folder.moveTo(14, 32);
        folder.lineTo(14, 17);
        folder.lineTo(20, 17);
        folder.lineTo(23, 20);
        folder.lineTo(33, 20);
        folder.lineTo(33, 23);
        p.drawPath(folder);
        // The flap starts from the same lower left corner as the back and leans 4 pixels to the
        // right, which makes the folder look open.
        QPainterPath flap;
        flap.moveTo(14, 32);
        flap.lineTo(18, 24);
        flap.lineTo(36, 24);
        flap.lineTo(32, 32);
        flap.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawPath(flap);
    });
}

QImage SavePicture() {
    return ButtonTile([](QPainter& p) {
        p.setPen(Stroke(kGlyph, 2.4));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(24, 13), QPointF(24, 27));
        // The arrow's tip is half a pixel below the end of the shaft, so the shaft's round cap
        // merges into the head.
        p.drawPolyline(QPolygonF({QPointF(18.5, 22), QPointF(24, 27.5), QPointF(29.5, 22)}));
        p.drawPolyline(
            QPolygonF({QPointF(14, 28), QPointF(14, 34), QPointF(34, 34), QPointF(34, 28)}));
    });
}

QImage ProcessPicture() {
    return ButtonTile([](QPainter& p) {
        QPainterPath play;
        // The corners' mean x is (19 + 34 + 19) / 3 = 24, so the triangle's centre of mass, not
        // its bounding box, is in the middle of the tile.
        play.moveTo(19, 14.5);
        play.lineTo(34, 24);
        play.lineTo(19, 33.5);
        play.closeSubpath();
        p.setPen(Stroke(kGlyph, 2.2));
        p.setBrush(kMint);
        p.drawPath(play);
    });
}

QImage StopPicture() {
    return ButtonTile([](QPainter& p) {
        p.setPen(Stroke(kGlyph, 2.2));
        p.setBrush(kRose);
        p.drawRoundedRect(QRectF(16.5, 16.5, 15, 15), 3, 3);
    });
}

QImage SettingsPicture() {
    return ButtonTile([](QPainter& p) {
        // A gear: eight rounded teeth around a ring.
        const QPointF c(24, 24);
        QPainterPath gear;
        const int teeth = 8;
        // Sixteen short edges alternate between tooth tips (even i, radius 11.5) and gaps (odd i,
        // radius 8.8). Steps are 22.5 degrees and each edge spans 6.19 degrees either way: the
        // first tip runs from -6.19 to 6.19, the next gap from 16.31 to 28.69, and the line
        // joining them is the tooth's flank.
        for (int i = 0; i < teeth * 2; ++i) {
            const qreal a0 = (i * 180.0 / teeth - 90.0 / teeth * 0.55) * M_PI / 180.0;
            const qreal a1 = (i * 180.0 / teeth + 90.0 / teeth * 0.55) * M_PI / 180.0;
            const qreal r = (i % 2 == 0) ? 11.5 : 8.8;
            const QPointF p0 = c + QPointF(std::cos(a0) * r, std::sin(a0) * r);
            const QPointF p1 = c + QPointF(std::cos(a1) * r, std::sin(a1) * r);
            // The first point must be a move, since a new path starts at (0, 0) and a line would
            // run from that corner.
            if (i == 0) {
                gear.moveTo(p0);
            } else {
                gear.lineTo(p0);
            }
            gear.lineTo(p1);
        }
        gear.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(c, 3.8, 3.8);
        p.setPen(Stroke(kGlyph, 1.6));
        p.setBrush(kGlyph);
        // Subtracting the hole lets the tile show through the gear. The 1.6 pen also runs along
        // the hole's edge, so the visible opening has a radius of 3.0, not 3.8.
        p.drawPath(gear.subtracted(hole));
    });
}

// 22 × 22 window buttons: a faint round plate with a dark glyph.
QImage WindowButton(const std::function<void(QPainter&)>& glyph, QColor plate) {
    QImage image = Canvas(22, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(plate);
    // With no outline, whole-pixel edges are the sharp ones here, unlike the half-pixel offsets of
    // the stroked shapes.
    p.drawRoundedRect(QRectF(1, 1, 20, 20), 5, 5);
    // The default pen for the glyphs; ClosePicture replaces it with a light one because its plate
    // is dark and nearly opaque.
    p.setPen(Stroke(kInk, 1.7));
    p.setBrush(Qt::NoBrush);
    glyph(p);
    return image;
}

// White at about a quarter opacity, so the window's own colour shows through the plate.
const QColor kPlate(255, 255, 255, 64);

QImage ClosePicture() {
    return WindowButton(
        [](QPainter& p) {
            p.setPen(Stroke(kGlyph, 1.8));
            p.drawLine(QPointF(7.5, 7.5), QPointF(14.5, 14.5));
            p.drawLine(QPointF(14.5, 7.5), QPointF(7.5, 14.5));
        },
        QColor(206, 86, 112, 235));
}

QImage MaximizePicture() {
    return WindowButton([](QPainter& p) { p.drawRoundedRect(QRectF(6.5, 6.5, 9, 9), 1.5, 1.5); },
                        kPlate);
}

QImage MinimizePicture() {
    return WindowButton([](QPainter& p) { p.drawLine(QPointF(7, 14.5), QPointF(15, 14.5)); },
                        kPlate);
}

QImage RestorePicture() {
    return WindowButton(
        [](QPainter& p) {
            p.drawRoundedRect(QRectF(6.5, 9, 7.5, 7.5), 1.2, 1.2);
            // Only the top and right edges of the rear window are drawn. The front one has no
            // fill, so a full rectangle behind it would show through.
            p.drawPolyline(QPolygonF({QPointF(9, 6.5), QPointF(15.5, 6.5), QPointF(15.5, 13)}));
        },
        kPlate);
}

// The logo is copied onto the background without blending: it is opaque, painted on the
// panel colour, and carries the window's black outline along its top and left edges.
QImage LogoPicture() {
    QImage image = Canvas(124, 118, kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawEmblem(p, QPointF(70, 48), 30, QColor(246, 247, 255));
    p.setPen(kInk);
    p.setFont(Face(17));
    p.drawText(QRectF(22, 84, 100, 24), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Tavrel"));
    // Without antialiasing the outline fills exactly the first row and the first column; with it,
    // a line on coordinate 0 would be blurred across the image's edge.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.drawLine(0, 0, image.width() - 1, 0);
    p.drawLine(0, 0, 0, image.height() - 1);
    return image;
}

// The thumbnail placeholder: an empty picture frame with hills and a sun.
QImage PlaceholderPicture() {
    QImage image = Canvas(96, 96);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(14, 20, 68, 56);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 46));
    p.drawRoundedRect(frame, 8, 8);
    QPainterPath clip;
    clip.addRoundedRect(frame, 8, 8);
    // Keeps the hills, whose lower corners are square, inside the frame's rounded corners.
    p.setClipPath(clip);
    p.setBrush(QColor(255, 255, 255, 120));
    QPainterPath hills;
    hills.moveTo(14, 76);
    hills.lineTo(38, 50);
    hills.lineTo(52, 64);
    hills.lineTo(62, 55);
    hills.lineTo(82, 76);
    hills.closeSubpath();
    p.drawPath(hills);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(64, 36), 6, 6);
    // The clip must go before the outline is stroked, or the outer half of its 2.4 pixels would be
    // cut off.
    p.setClipping(false);
    p.setPen(Stroke(QColor(246, 247, 255, 220), 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 8, 8);
    return image;
}

// One dot of the busy animation: soft-edged, light, drawn with its own alpha.
QImage BusyDotPicture() {
    QImage image = Canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(16, 16), 13);
    glow.setColorAt(0.0, QColor(255, 255, 255, 255));
    glow.setColorAt(0.55, QColor(236, 240, 255, 235));
    glow.setColorAt(0.8, QColor(200, 210, 255, 90));
    // Same colour as the stop before, with alpha 0 exactly at the circle's radius, so the dot
    // fades out without a visible rim.
    glow.setColorAt(1.0, QColor(200, 210, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    return image;
}

QImage SplashPicture() {
    const int w = 520;
    const int h = 300;
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor(134, 140, 204));
    sky.setColorAt(1, QColor(78, 82, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(0, 0, w, h);
    // Soft circles echoing the emblem's filters.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    const QColor glows[] = {kRose, kMint, kSky};
    const QPointF at[] = {QPointF(430, 60), QPointF(470, 250), QPointF(360, 230)};
    for (int i = 0; i < 3; ++i) {
        // Each glow fades from alpha 70 to 0 at the circle's edge. The circles run past the
        // picture, for example to x = 580 of 520, and the image bounds cut them.
        QRadialGradient g(at[i], 150);
        QColor c = glows[i];
        c.setAlpha(70);
        g.setColorAt(0, c);
        c.setAlpha(0);
        g.setColorAt(1, c);
        p.setBrush(g);
        p.drawEllipse(at[i], 150, 150);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Covers x from 60 to 200 and is centred in the height of 300; the text starts to its right at
    // 228.
    DrawEmblem(p, QPointF(130, 150), 70, QColor(246, 247, 255));
    p.setPen(QColor(250, 250, 255));
    p.setFont(Face(46));
    p.drawText(QRectF(228, 100, 280, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Tavrel"));
    p.setPen(QColor(226, 229, 252));
    p.setFont(Face(16, QFont::Normal));
    p.drawText(QRectF(231, 158, 280, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("Filtres d\u2019images"));
    p.setPen(QColor(206, 210, 244));
    p.setFont(Face(11, QFont::Normal));
    p.drawText(QRectF(231, 250, 270, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("build 0003"));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // Half a pixel in from each edge, so the faint border fills exactly the outermost pixels.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return image;
}

// The program icon: the emblem on a rounded tile of the preview colour.
QImage IconPicture(int size) {
    QImage image = Canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Every measure is a fraction of the size, so all icons share one design: at 16 pixels the
    // emblem's radius is 5.76, at 256 it is 92.16. A real number also keeps s / 2 from being an
    // integer division.
    const qreal s = size;
    const QRectF tile(s * 0.03, s * 0.03, s * 0.94, s * 0.94);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, QColor(140, 146, 210));
    fill.setColorAt(1, kPreview);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tile, s * 0.22, s * 0.22);
    DrawEmblem(p, QPointF(s / 2, s / 2), s * 0.36, QColor(246, 247, 255));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before any picture is drawn, because Qt's fonts and text need the application
    // object.
    QGuiApplication application(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = true;
    // The &= always evaluates its right side, so one failed file does not stop the others from
    // being written, yet the result stays false.
    ok &= Save(LogoPicture(), folder, QStringLiteral("wnd_logo.png"));
    ok &= Save(BusyDotPicture(), folder, QStringLiteral("appWorking.png"));
    ok &= Save(PlaceholderPicture(), folder, QStringLiteral("pictures.png"));
    ok &= Save(OpenPicture(), folder, QStringLiteral("open.png"));
    ok &= Save(SavePicture(), folder, QStringLiteral("save.png"));
    ok &= Save(ProcessPicture(), folder, QStringLiteral("process.png"));
    ok &= Save(StopPicture(), folder, QStringLiteral("stop.png"));
    ok &= Save(SettingsPicture(), folder, QStringLiteral("settings.png"));
    ok &= Save(ClosePicture(), folder, QStringLiteral("ico_close.png"));
    ok &= Save(MaximizePicture(), folder, QStringLiteral("ico_maximize.png"));
    ok &= Save(MinimizePicture(), folder, QStringLiteral("ico_minimize.png"));
    ok &= Save(RestorePicture(), folder, QStringLiteral("ico_restore.png"));
    ok &= Save(SplashPicture(), folder, QStringLiteral("splash.png"));
    for (const int size : {16, 32, 48, 128, 256}) {
        ok &= Save(IconPicture(size), folder, QStringLiteral("tavrel-%1.png").arg(size));
    }
    // A single failed file is enough for exit status 1, which lets a calling script notice.
    return ok ? 0 : 1;
}
