/*
 * Works out the main window's outline and paints the picture behind its controls. The shape is
 * built row by row from the corner inset, then closed with one plain rectangle. The background is
 * painted in layers straight into the caller's image, so later steps cover earlier ones.
 */
#include "shell/window_chrome.h"

#include <QPainter>

#include "base/interface_colours.h"
#include "platform/picture_conversion.h"
#include "platform/raster/picture_drawing.h"
#include "platform/raster/shape_drawing.h"
#include "platform/text_conversion.h"

namespace tavrel {
namespace {

constexpr Rgb kBlack{0, 0, 0};

}  // namespace

int RoundedCornerInset(int y) {
    if (y < 0 || y >= kCornerRadius) {
        return 0;
    }
    // Doubled coordinates keep the pixel centres (x + 0.5, y + 0.5) in integers.
    const long dy = 2L * y + 1 - 2L * kCornerRadius;
    // Both sides are doubled, so the squared radius is multiplied by 4: 4 * 61 * 61 = 14884. For y
    // = 0, dy is -121, which leaves 243 for dx * dx; the first x that fits is 53, where dx is -15.
    const long limit = 4L * kCornerRadius * kCornerRadius;
    int x = 0;
    while (x < kCornerRadius) {
        const long dx = 2L * x + 1 - 2L * kCornerRadius;
        if (dx * dx + dy * dy <= limit) {
            break;
        }
        ++x;
    }
    return x;
}

QRegion MainWindowShape(int W, int H) {
    QRegion shape;
    if (W <= 0 || H <= 0) {
        return shape;
    }
    const int cornerRows = std::min(H, kCornerRadius);
    for (int y = 0; y < cornerRows; ++y) {
        const int inset = RoundedCornerInset(y);
        // A window no wider than the inset gets nothing in this row, so no rectangle of zero or
        // negative width is added.
        if (inset < W) {
            shape += QRect(inset, y, W - inset, 1);
        }
    }
    if (H > kCornerRadius) {
        shape += QRect(0, kCornerRadius, W, H - kCornerRadius);
    }
    return shape;
}

std::string BuildLabelText(std::string_view buildNumber) {
    std::string field(buildNumber.substr(0, 4));
    // The cut to four characters above keeps this unsigned subtraction from wrapping; "12" becomes
    // "0012".
    field.insert(0, 4 - field.size(), '0');
    return "Tavrel - build : " + field;
}

void ComposeBackgroundPicture(QImage& background, const QImage& logo, const QFont& font,
                              std::string_view buildNumber) {
    const int W = background.width();
    const int H = background.height();
    const Surface surface = SurfaceOf(background);
    FillRect(surface, 0, 0, W, H, kInterfaceColour0);
    DrawLine(surface, kSeparatorLeft, kFirstSeparatorY, kSeparatorRight, kFirstSeparatorY, kBlack);
    DrawLine(surface, kSeparatorLeft, kSecondSeparatorY, kSeparatorRight, kSecondSeparatorY,
             kBlack);
    {
        // The inner scope ends the painter before the outline and logo are drawn through the
        // surface.
        QPainter painter(&background);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(kBuildLabelX, kBuildLabelY, std::max(0, W - kBuildLabelX),
                               std::max(0, H - kBuildLabelY)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QStringFromUtf8(BuildLabelText(buildNumber)));
    }
    OutlineRect(surface, 0, 0, W, H, kBlack);
    if (!logo.isNull()) {
        const QImage logo32 = logo.convertToFormat(QImage::Format_ARGB32);
        CopyPictureColours(surface, ConstSurfaceOf(logo32), 0, 0);
    }
}

}  // namespace tavrel
