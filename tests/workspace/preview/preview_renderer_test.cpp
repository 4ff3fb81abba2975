/*
 * Checks the pixels the preview draws, from the diagonal background through halo, picture and
 * outlines to the close-up squares and their grid. The first tests compare single pixels with
 * positions worked out by hand. Others draw random pictures and compare the whole canvas with
 * test::LiteralRedrawPreview, the plain reference, or with a second renderer that has a different
 * tile budget. Several keep one PreviewRenderer over many redraws on purpose, because tiles left
 * from an earlier redraw are the state that could show wrong pixels.
 */
#include "workspace/preview/preview_renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "literal_preview.h"
#include "test_canvas.h"
#include "workspace/preview/preview_background.h"
#include "workspace/preview/preview_geometry.h"

namespace tavrel {
namespace {

using test::Canvas;
using test::SolidPicture;

constexpr Rgb kBackground{99, 104, 181};
constexpr Rgb kLine{32, 32, 32};
constexpr Rgb kOutline{48, 48, 48};
// The background under the white halo: (d × 223 + 255 × 32) ÷ 255 for 99, 104 and 181.
constexpr Rgb kHaloOnBackground{118, 122, 190};
// No channel here equals the same channel of the background, line, outline or halo colours, so a
// sampled pixel tells which layer ended on top.
constexpr Rgb kPictureColour{200, 10, 60};

// The preview control of the worked examples: 920 × 596, a surface of 916 × 592.
constexpr int kPw = 920;
// Canvases are four pixels smaller each way than the control, but positions are computed from the
// full control size. The scroll centre is therefore (460, 298) on the canvas, not its own middle
// (458, 296).
constexpr int kPh = 596;

// The scene borrows the picture, which must outlive the redraw. The version is fixed at 1, so a
// test that changes pixels between redraws of one renderer has to set another version or call
// Invalidate.
PreviewScene sceneOf(const Picture* picture, int zoom, int hs = 50, int vs = 50) {
    PreviewScene scene;
    scene.previewWidth = kPw;
    scene.previewHeight = kPh;
    scene.picture = picture;
    scene.pictureVersion = 1;
    scene.zoomPercent = zoom;
    scene.horizontalPosition = hs;
    scene.verticalPosition = vs;
    return scene;
}

TEST(DrawPreviewBackground, FillsAndDrawsDiagonalsSixteenPixelsApart) {
    Canvas canvas(kPw - 4, kPh - 4);
    DrawPreviewBackground(canvas.surface(), kPw, kPh);
    // A pixel lies on a line when x + y is a multiple of 16: 915 + 13 = 928 = 58 × 16. The second
    // list has sums beside such multiples, as 8 + 9 = 17.
    for (const auto& [x, y] :
         {std::pair{0, 0}, {16, 0}, {0, 16}, {7, 9}, {915, 13}, {500, 588}, {915, 589}}) {
        EXPECT_EQ(canvas.at(x, y), kLine) << x << ',' << y;
    }
    for (const auto& [x, y] : {std::pair{1, 0}, {0, 1}, {8, 9}, {915, 0}, {914, 591}}) {
        EXPECT_EQ(canvas.at(x, y), kBackground) << x << ',' << y;
    }
}

TEST(DrawPreviewBackground, StopsAtTwiceTheWidth) {
    // PW = 40: lines up to o = 80, so in a tall canvas the line x + y = 96 is missing.
    Canvas canvas(36, 200);
    // The limit follows from the control width of 40, not the canvas width of 36, which would end
    // the lines at 72 and lose the one at 80.
    DrawPreviewBackground(canvas.surface(), 40, 204);
    EXPECT_EQ(canvas.at(0, 80), kLine);
    EXPECT_EQ(canvas.at(30, 50), kLine);
    EXPECT_EQ(canvas.at(0, 96), kBackground);
    EXPECT_EQ(canvas.at(30, 66), kBackground);
}

TEST(PreviewRenderer, CentredPictureAtSixtyPercent) {
    const Picture picture = SolidPicture(1000, 500, kPictureColour);
    Canvas canvas(kPw - 4, kPh - 4);
    PreviewRenderer renderer;
    renderer.Redraw(canvas.surface(), sceneOf(&picture, 60));
    // Outer outline at (159, 147) 602 × 302, inner at (160, 148) 600 × 300; the picture
    // shows inside them.
    for (const auto& [x, y] : {std::pair{159, 147},
                               {760, 147},
                               {159, 448},
                               {760, 448},
                               {159, 300},
                               {160, 148},
                               {759, 148},
                               {160, 447},
                               {759, 447},
                               {400, 148}}) {
        // The halo has the same rectangle as the outer outline at whole positions, so it is
        // covered and no halo colour shows here.
        EXPECT_EQ(canvas.at(x, y), kOutline) << x << ',' << y;
    }
    for (const auto& [x, y] : {std::pair{161, 149}, {758, 446}, {400, 300}}) {
        EXPECT_EQ(canvas.at(x, y), kPictureColour) << x << ',' << y;
    }
    EXPECT_EQ(canvas.at(158, 300), kBackground);  // 458 is off the diagonals
    EXPECT_EQ(canvas.at(761, 300), kBackground);
}

TEST(PreviewRenderer, ScrolledFullyRightTheRightEdgeSitsAtTheCentre) {
    const Picture picture = SolidPicture(1000, 500, kPictureColour);
    Canvas canvas(kPw - 4, kPh - 4);
    PreviewRenderer renderer;
    // Position 100 puts x at 460 − 600 = −140, so the left part of the picture is clipped and
    // column 0 already shows its colour.
    renderer.Redraw(canvas.surface(), sceneOf(&picture, 60, 100));
    EXPECT_EQ(canvas.at(0, 300), kPictureColour);
    EXPECT_EQ(canvas.at(458, 300), kPictureColour);
    EXPECT_EQ(canvas.at(459, 300), kOutline);  // inner outline: −140 + 600 − 1
    EXPECT_EQ(canvas.at(460, 300), kOutline);  // outer outline
    EXPECT_EQ(canvas.at(461, 302), kBackground);
}

TEST(PreviewRenderer, HalfPixelPositionsRoundThePictureAndTruncateTheOutlines) {
    const Picture picture = SolidPicture(333, 333, kPictureColour);
    Canvas canvas(kPw - 4, kPh - 4);
    PreviewRenderer renderer;
    renderer.Redraw(canvas.surface(), sceneOf(&picture, 50));
    // Columns along row 300: outer outline 375, inner 376, picture 377..540 (its 166
    // columns end at 542 under the outlines), inner outline 541, outer 542, halo alone 543.
    EXPECT_EQ(canvas.at(374, 300), (Rgb{99, 104, 181}));
    EXPECT_EQ(canvas.at(375, 300), kOutline);
    EXPECT_EQ(canvas.at(376, 300), kOutline);
    EXPECT_EQ(canvas.at(377, 300), kPictureColour);
    EXPECT_EQ(canvas.at(540, 300), kPictureColour);
    EXPECT_EQ(canvas.at(541, 300), kOutline);
    EXPECT_EQ(canvas.at(542, 300), kOutline);
    EXPECT_EQ(canvas.at(543, 300), kHaloOnBackground);
    EXPECT_EQ(canvas.at(544, 300), kBackground);
    // Rows along column 450: the same shape, y = 214.75.
    EXPECT_EQ(canvas.at(450, 215), kPictureColour);
    // The halo starts at 213.75, rounded to 214, and its 168 rows end at 381, one past the outer
    // outline, which starts at 213.
    EXPECT_EQ(canvas.at(450, 381), kHaloOnBackground);
}

TEST(PreviewRenderer, APictureZoomedToNothingStillGetsItsHaloAndOutlines) {
    const Picture picture = SolidPicture(4, 100, kPictureColour);
    Canvas canvas(kPw - 4, kPh - 4);
    PreviewRenderer renderer;
    renderer.Redraw(canvas.surface(), sceneOf(&picture, 10));
    // sw = 0.4: no picture; halo columns 459 and 460, outer outline columns 458 and 459,
    // the inner outline has no width.
    EXPECT_EQ(canvas.at(457, 298), kBackground);
    EXPECT_EQ(canvas.at(458, 298), kOutline);
    EXPECT_EQ(canvas.at(459, 298), kOutline);
    EXPECT_EQ(canvas.at(460, 298), kHaloOnBackground);
    EXPECT_EQ(canvas.at(461, 298), kBackground);
}

TEST(PreviewRenderer, NoDocumentDrawsTheBackgroundOnly) {
    Canvas drawn(kPw - 4, kPh - 4);
    PreviewRenderer().Redraw(drawn.surface(), sceneOf(nullptr, 100));
    Canvas background(kPw - 4, kPh - 4);
    DrawPreviewBackground(background.surface(), kPw, kPh);
    // Comparing the whole buffer also proves that no halo or outline is drawn when the picture is
    // null.
    EXPECT_EQ(drawn.bytes(), background.bytes());
}

// The same seed gives the same pixels on each run, since the standard fixes the output of mt19937.
// Different seeds stand for different contents of one size.
Picture randomPicture(int width, int height, unsigned seed) {
    Picture picture = *Picture::Create(width, height);
    std::mt19937 random(seed);
    for (std::uint8_t& byte : picture.bytes()) byte = static_cast<std::uint8_t>(random());
    // Opaque and transparent patches besides the random alphas.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Patches of 16 × 16 pixels cycle along the diagonals: opaque, then transparent in
            // even columns, then fully random alpha. Resizing and blending thus meet hard alpha
            // edges as well as smooth mixes.
            if ((x / 16 + y / 16) % 3 == 0) picture.row(y)[4 * x + 3] = 255;
            if ((x / 16 + y / 16) % 3 == 1 && x % 2 == 0) picture.row(y)[4 * x + 3] = 0;
        }
    }
    return picture;
}

// Tiles, windows, the cache and the direct path must give the canvas of the plain way.
TEST(PreviewRenderer, MatchesTheLiteralRedrawAcrossZoomsAndPositions) {
    const Picture picture = randomPicture(230, 170, 3);
    const int pw = 304;
    const int ph = 204;
    // One renderer serves all zooms and positions, so a tile kept from one redraw and wrongly used
    // in another would show up as a difference.
    PreviewRenderer renderer;
    for (const int zoom : {10, 30, 60, 100, 110, 170, 300}) {
        for (const auto& [hs, vs] :
             {std::pair{50, 50}, {0, 100}, {100, 0}, {75, 25}, {13, 87}, {50, 50}}) {
            Canvas fast(pw - 4, ph - 4);
            PreviewScene scene;
            scene.previewWidth = pw;
            scene.previewHeight = ph;
            scene.picture = &picture;
            // The version stays the same because the pixels do; a new one per redraw would keep
            // the test from reusing tiles.
            scene.pictureVersion = 7;
            scene.zoomPercent = zoom;
            scene.horizontalPosition = hs;
            scene.verticalPosition = vs;
            renderer.Redraw(fast.surface(), scene);
            Canvas literal(pw - 4, ph - 4);
            test::LiteralRedrawPreview(literal.surface(), pw, ph, &picture, zoom, hs, vs);
            ASSERT_EQ(fast.bytes(), literal.bytes()) << zoom << "% at " << hs << ',' << vs;
        }
    }
}

TEST(PreviewRenderer, ANewVersionShowsTheNewPixels) {
    Picture picture = randomPicture(300, 200, 5);
    PreviewRenderer renderer;
    PreviewScene scene = sceneOf(&picture, 170, 40, 60);
    Canvas first(kPw - 4, kPh - 4);
    renderer.Redraw(first.surface(), scene);

    // The new picture is assigned to the same object, so its address and size do not change. Only
    // the version tells the renderer that its tiles are out of date.
    picture = randomPicture(300, 200, 6);  // a tool run changed the pixels
    scene.pictureVersion = 2;
    Canvas second(kPw - 4, kPh - 4);
    renderer.Redraw(second.surface(), scene);
    Canvas literal(kPw - 4, kPh - 4);
    test::LiteralRedrawPreview(literal.surface(), kPw, kPh, &picture, 170, 40, 60);
    EXPECT_EQ(second.bytes(), literal.bytes());
    // Guards the check above: if both pictures drew alike, stale tiles would pass unnoticed.
    EXPECT_NE(second.bytes(), first.bytes());

    // Invalidate serves a caller that keeps the version.
    picture = randomPicture(300, 200, 7);
    // The scene still says version 2 although the pixels are new, so without this call the tiles
    // of the second picture would still count as current.
    renderer.Invalidate();
    EXPECT_EQ(renderer.tileCache().tileCount(), 0u);
    Canvas third(kPw - 4, kPh - 4);
    renderer.Redraw(third.surface(), scene);
    test::LiteralRedrawPreview(literal.surface(), kPw, kPh, &picture, 170, 40, 60);
    EXPECT_EQ(third.bytes(), literal.bytes());
}

TEST(PreviewRenderer, TheOriginalAndTheWorkingImageAreKeptApart) {
    const Picture original = randomPicture(300, 200, 8);
    const Picture working = randomPicture(300, 200, 9);
    PreviewRenderer renderer;
    // The first round fills the cache from both pictures and the second draws with those tiles
    // present. Both scenes carry version 1, so the version cannot keep the two apart.
    for (int round = 0; round < 2; ++round) {
        for (const bool showOriginal : {false, true}) {
            PreviewScene scene = sceneOf(showOriginal ? &original : &working, 60);
            scene.showOriginal = showOriginal;
            Canvas fast(kPw - 4, kPh - 4);
            renderer.Redraw(fast.surface(), scene);
            Canvas literal(kPw - 4, kPh - 4);
            test::LiteralRedrawPreview(literal.surface(), kPw, kPh, scene.picture, 60, 50, 50);
            EXPECT_EQ(fast.bytes(), literal.bytes()) << "showOriginal " << showOriginal;
        }
    }
}

TEST(PreviewRenderer, KeepsItsTilesWithinTheBudgetAndDrawsTheSame) {
    const Picture picture = randomPicture(400, 300, 10);
    constexpr std::size_t kTileBytes = 256 * 256 * 4;
    // Room for three tiles is less than one redraw needs: at 200 % and position 30, 696 × 592
    // pixels of the picture fall on the canvas, more than three tiles of 256 × 256 can cover.
    // Tiles must be dropped even within a redraw.
    PreviewRenderer small(3 * kTileBytes);
    PreviewRenderer roomy;
    // The return to 200 % at the end asks for tiles that the small cache has had to give up and
    // the roomy one may still hold.
    for (const int zoom : {200, 250, 300, 200}) {
        for (const int hs : {30, 70}) {
            Canvas evicting(kPw - 4, kPh - 4);
            small.Redraw(evicting.surface(), sceneOf(&picture, zoom, hs));
            EXPECT_LE(small.tileCache().byteSize(), 3 * kTileBytes);
            Canvas keeping(kPw - 4, kPh - 4);
            roomy.Redraw(keeping.surface(), sceneOf(&picture, zoom, hs));
            ASSERT_EQ(evicting.bytes(), keeping.bytes()) << zoom << "% at " << hs;
        }
    }
    // Shows that the budget was really felt; with equal counts the comparison above would say
    // nothing about eviction.
    EXPECT_GT(roomy.tileCache().tileCount(), small.tileCache().tileCount());
}

// Past 300 % every picture pixel is a sharp square; from 800 % on a faint grid lies along
// the squares' edges.
TEST(PreviewRenderer, DrawsPixelsAsSquaresUpCloseWithAGridFromEightHundredPercent) {
    const Rgb colours[2][2] = {{{250, 0, 0}, {0, 250, 0}}, {{0, 0, 250}, {240, 240, 10}}};
    Picture picture = *Picture::Create(2, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* p = picture.row(y) + 4 * x;
            p[0] = colours[y][x].blue;
            p[1] = colours[y][x].green;
            p[2] = colours[y][x].red;
            p[3] = 255;
        }
    }
    // The grid is colour 32 laid over the pixel at 48 parts in 255, with the fraction dropped. A
    // channel of 250 becomes (250 × 207 + 1536) ÷ 255 = 208, and 0 becomes 6.
    const auto gridOver = [](Rgb c) {
        const auto blend = [](int d) {
            return static_cast<std::uint8_t>((d * (255 - 48) + 32 * 48) / 255);
        };
        return Rgb{blend(c.red), blend(c.green), blend(c.blue)};
    };
    for (const int zoom : {400, 800, 3200}) {
        SCOPED_TRACE(zoom);
        // At 800 % the picture is 16 pixels wide and its squares are 8, so the inner grid line
        // lies at offset 8.
        const int side = 2 * zoom / 100;  // of each square: zoom ÷ 100 pixels
        const int square = side / 2;
        PreviewRenderer renderer;
        Canvas canvas(kPw - 4, kPh - 4);
        renderer.Redraw(canvas.surface(), sceneOf(&picture, zoom));
        const PreviewGeometry g = ComputePreviewGeometry(kPw, kPh, 2, 2, zoom, 50, 50);
        ASSERT_EQ(g.picture.width, side);
        const bool grid = zoom >= 800;
        // Inside the outline, away from the squares' edges: the pixel's own colour.
        for (int v = 1; v < side - 1; ++v) {
            // Offsets 0 and side − 1 are left out in both directions because the inner outline
            // covers the picture's border pixels.
            for (int u = 1; u < side - 1; ++u) {
                const Rgb own = colours[v / square][u / square];
                // Where two lines cross, both are drawn.
                const int lines = grid ? int{u == square} + int{v == square} : 0;
                // At a crossing the blend runs twice, truncating each time: 250 goes to 208 and
                // then to 174. A single blend of double strength would not give the same bytes.
                const Rgb expected = lines == 0   ? own
                                     : lines == 1 ? gridOver(own)
                                                  : gridOver(gridOver(own));
                ASSERT_EQ(
                    canvas.at(static_cast<int>(g.picture.x) + u, static_cast<int>(g.picture.y) + v),
                    expected)
                    << u << ',' << v;
            }
        }
    }
}

TEST(PreviewRenderer, DrawsOnlyWhatFallsOnTheCanvasAtTheHighestZoom) {
    // 3200 % of 4000 × 3000 is 128000 × 96000 pixels: far more than could be resized.
    const Picture picture = SolidPicture(4000, 3000, kPictureColour);
    PreviewRenderer renderer;
    for (const int hs : {30, 70}) {
        // At position 30 the picture starts at x = 460 − 38400 = −37940 and y = 298 − 28800 =
        // −28502, so its edges and outlines lie far outside the canvas.
        Canvas canvas(kPw - 4, kPh - 4);
        renderer.Redraw(canvas.surface(), sceneOf(&picture, 3200, hs, 30));
        // Close-up squares are drawn straight to the canvas and leave no tiles behind.
        EXPECT_EQ(renderer.tileCache().tileCount(), 0u);
        // The whole canvas is picture: its colour, but for one grid line in 32.
        int ownColour = 0;
        for (int y = 0; y < kPh - 4; ++y) {
            for (int x = 0; x < kPw - 4; ++x) ownColour += canvas.at(x, y) == kPictureColour;
        }
        // Rounding up gives the most lines that can fall on the canvas: 29 columns and 19 rows, or
        // 29 × 592 + 19 × 916 = 34572 pixels. Crossings are counted twice, so the check is a lower
        // bound.
        const int lines = ((kPw - 4) + 31) / 32 * (kPh - 4) + ((kPh - 4) + 31) / 32 * (kPw - 4);
        EXPECT_GE(ownColour, (kPw - 4) * (kPh - 4) - lines) << hs;
    }
}

}  // namespace
}  // namespace tavrel
