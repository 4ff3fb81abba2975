#pragma once
// The two interface fonts.

#include <QFont>
#include <QString>

namespace tavrel {

/// Font 0 (the controls and the build label) and font 1 (the symbol of the centring
/// button). Made once at start-up on the main thread; needs a QGuiApplication.
class InterfaceFonts {
public:
    /// Font 0: "Consolas" 9 pt, or the system's fixed-pitch font at 9 pt where that face
    /// is missing. Font 1: "WingDings" 10 pt, or where it is missing a face that has a
    /// centring cross-hair symbol, at 10 pt.
    void Load();

    [[nodiscard]] const QFont& font(int number) const { return number == 0 ? font0_ : font1_; }
    /// The text ButtonCenterView shows in font 1: character 176 of the symbol face, or the
    /// cross-hair character of the substitute face.
    [[nodiscard]] const QString& centreSymbol() const { return centreSymbol_; }

private:
    QFont font0_;
    QFont font1_;
    QString centreSymbol_;
};

}  // namespace tavrel
