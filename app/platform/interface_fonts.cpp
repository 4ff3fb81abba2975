#include "platform/interface_fonts.h"

#include <QFontDatabase>
#include <QRawFont>

namespace tavrel {
namespace {

QFont FontFace(const QString& family, int points) {
    QFont font(family);
    font.setPointSize(points);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::PreferQuality);
    return font;
}

// Cross-hair symbols, the closest first: position indicator, square position indicator,
// circled plus.
constexpr char32_t kCrossHairs[] = {U'\u2316', U'\u2BD0', U'\u2295'};

bool FaceHas(const QString& family, char32_t symbol) {
    const QRawFont raw = QRawFont::fromFont(FontFace(family, 10));
    return raw.isValid() && raw.supportsCharacter(symbol);
}

}  // namespace

void InterfaceFonts::Load() {
    if (QFontDatabase::hasFamily(QStringLiteral("Consolas"))) {
        font0_ = FontFace(QStringLiteral("Consolas"), 9);
    } else {
        font0_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font0_.setPointSize(9);
        font0_.setStyleHint(QFont::Monospace);
    }

    if (QFontDatabase::hasFamily(QStringLiteral("WingDings"))) {
        font1_ = FontFace(QStringLiteral("WingDings"), 10);
        centreSymbol_ = QString(QChar(0xB0));
        return;
    }
    // Without the symbol face, character 176 would show a degree sign; show the symbol
    // it stands for from a face that has it.
    const QStringList families = QFontDatabase::families();
    for (const char32_t symbol : kCrossHairs) {
        for (const QString& family : families) {
            if (FaceHas(family, symbol)) {
                font1_ = FontFace(family, 10);
                centreSymbol_ = QString::fromUcs4(&symbol, 1);
                return;
            }
        }
    }
    font1_ = FontFace(font0_.family(), 10);
    centreSymbol_ = QStringLiteral("+");
}

}  // namespace tavrel
