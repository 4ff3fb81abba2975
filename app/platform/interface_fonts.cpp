#include "platform/interface_fonts.h"

#include <QFontDatabase>
#include <QRawFont>

namespace tavrel {
namespace {

QFont fontFace(const QString& family, int points) {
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

bool faceHas(const QString& family, char32_t symbol) {
    const QRawFont raw = QRawFont::fromFont(fontFace(family, 10));
    return raw.isValid() && raw.supportsCharacter(symbol);
}

}  // namespace

void InterfaceFonts::Load() {
    if (QFontDatabase::hasFamily(QStringLiteral("Consolas"))) {
        font0_ = fontFace(QStringLiteral("Consolas"), 9);
    } else {
        font0_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font0_.setPointSize(9);
        font0_.setStyleHint(QFont::Monospace);
    }

    if (QFontDatabase::hasFamily(QStringLiteral("WingDings"))) {
        font1_ = fontFace(QStringLiteral("WingDings"), 10);
        centreSymbol_ = QString(QChar(0xB0));
        return;
    }
    // Without the symbol face, character 176 would show a degree sign; show the symbol
    // it stands for from a face that has it.
    const QStringList families = QFontDatabase::families();
    for (const char32_t symbol : kCrossHairs) {
        for (const QString& family : families) {
            if (faceHas(family, symbol)) {
                font1_ = fontFace(family, 10);
                centreSymbol_ = QString::fromUcs4(&symbol, 1);
                return;
            }
        }
    }
    font1_ = fontFace(font0_.family(), 10);
    centreSymbol_ = QStringLiteral("+");
}

}  // namespace tavrel
