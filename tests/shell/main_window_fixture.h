#pragma once
// A main window built on its own, with test pictures in its slots, for widget tests.

#include <memory>

#include <gtest/gtest.h>

#include "platform/event_queue.h"
#include "platform/interface_fonts.h"
#include "platform/picture_slots.h"
#include "shell/main_window.h"
#include "shell/text_table.h"

namespace tavrel {

class MainWindowFixture : public testing::Test {
protected:
    /// Builds the window with a W × H client area and runs the first relayout.
    void Build(int W, int H) {
        LoadDefaultTexts(texts_);
        fonts_.Load();
        pictures_.Set(SlotBackground, MakePicture(32, 32, qRgba(0, 0, 0, 255)));
        pictures_.Set(SlotLogo, TestLogo());
        for (const int slot : {8, 9, 10, 11, 12}) {
            pictures_.Set(slot, MakePicture(32, 32, qRgba(240, 240, 250, 255)));
        }
        for (const int slot : {13, 14, 15, 16}) {
            pictures_.Set(slot, MakePicture(22, 22, qRgba(20, 20, 40, 255)));
        }
        window_ = std::make_unique<MainWindow>(
            MainWindowServices{events_, texts_, pictures_, fonts_, "3"});
        window_->Open(QRect(10, 20, 640, 480), QString());
        window_->window().setWindowState(Qt::WindowNoState);
        window_->window().resize(W, H);
        window_->BuildControls({});
        window_->RelayoutMainWindow();
    }

    /// Resizes the client area and relays the window out.
    void Relayout(int W, int H) {
        window_->window().resize(W, H);
        window_->RelayoutMainWindow();
    }

    static QImage MakePicture(int w, int h, QRgb colour) {
        QImage picture(w, h, QImage::Format_ARGB32);
        picture.fill(colour);
        return picture;
    }

    /// 150 × 40: colour (200, 10, 10) with alpha 0 on the left half, (10, 200, 10) opaque
    /// on the right, so a blended copy and a plain copy differ.
    static QImage TestLogo() {
        QImage logo(150, 40, QImage::Format_ARGB32);
        for (int y = 0; y < logo.height(); ++y) {
            for (int x = 0; x < logo.width(); ++x) {
                logo.setPixel(x, y, x < 75 ? qRgba(200, 10, 10, 0) : qRgba(10, 200, 10, 255));
            }
        }
        return logo;
    }

    EventQueue events_;
    TextTable texts_;
    PictureSlots pictures_;
    InterfaceFonts fonts_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace tavrel
