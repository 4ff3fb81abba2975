#pragma once
// The main window's look: its outline shape and its background picture.

#include <string>
#include <string_view>

#include <QFont>
#include <QImage>
#include <QRegion>

namespace tavrel {

/// Radius of the rounded top-left corner, in pixels.
inline constexpr int kCornerRadius = 61;
/// Where the build label's top-left corner sits on the background.
inline constexpr int kBuildLabelX = 128;
inline constexpr int kBuildLabelY = 8;
/// The two separator lines of the left column run from x 16 to 196 at these heights.
inline constexpr int kSeparatorLeft = 16;
inline constexpr int kSeparatorRight = 196;
inline constexpr int kFirstSeparatorY = 264;
inline constexpr int kSecondSeparatorY = 474;

/// The first column of row `y` that lies inside the rounded corner (0 for rows below the
/// corner). A pixel is inside when its centre lies within the corner's circle of radius 61
/// around (61, 61).
[[nodiscard]] int RoundedCornerInset(int y);

/// The window's shape for a W × H client area: the rectangle (0, 0, W, H) with its
/// top-left corner rounded; the other three corners are square.
[[nodiscard]] QRegion MainWindowShape(int W, int H);

/// "Tavrel - build : " and `buildNumber` right-aligned in four characters, padded on the
/// left with "0" (a longer number is cut to its first four characters).
[[nodiscard]] std::string BuildLabelText(std::string_view buildNumber);

/// Composes the background picture (Format_ARGB32, resized to W × H beforehand), in this
/// order: fill with interface colour 0; the two black separator lines, end points
/// included; the build label in `font`, black, without background; a 1-pixel black
/// outline along the edge; the logo copied to (0, 0) without blending (its alpha is
/// ignored; a null logo draws nothing).
void ComposeBackgroundPicture(QImage& background, const QImage& logo, const QFont& font,
                              std::string_view buildNumber);

}  // namespace tavrel
