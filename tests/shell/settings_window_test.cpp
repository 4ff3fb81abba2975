// The settings dialogs of the shipped Blur and Sharpen tools in the running program on the
// offscreen platform: driven through their real widgets, their values reach the next run.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWindow>

#include "document_window_fixture.h"
#include "in_process/in_process_session.h"
#include "literal_filters.h"
#include "picture_assertions.h"
#include "test_picture.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

using test::TestPicture;

TestPicture asTestPicture(const Picture& picture) {
    TestPicture converted(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        std::copy_n(picture.row(y), 4 * picture.width(), converted.At(0, y));
    }
    return converted;
}

// What the test saw of the dialog while it was up.
struct SeenDialog {
    bool shown = false;
    bool stopEnabled = false;
    QString title;
    QString okText;
    QString cancelText;
    const QWindow* transientParent = nullptr;
    std::map<QString, double> fields;  // the values each field showed on opening
};

class SettingsWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override {
        // The dialogs open inside the test, which works their widgets.
        toolSessions_ = test::InProcessSessions();
        StartSized();
    }

    // Presses the settings button; once the dialog is up, records what it shows, lets
    // `answer` work its widgets, then presses OK (accept) or Annuler.
    SeenDialog OpenSettings(const std::function<void(QDialog&)>& answer, bool accept) {
        SeenDialog seen;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) return;
            poll.stop();
            seen.shown = true;
            seen.stopEnabled = app_.mainWindow().control(ButtonStop)->isEnabled();
            seen.title = dialog->windowTitle();
            seen.transientParent = dialog->windowHandle()->transientParent();
            for (const QDoubleSpinBox* field : dialog->findChildren<QDoubleSpinBox*>()) {
                seen.fields[field->objectName()] = field->value();
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            seen.okText = buttons->button(QDialogButtonBox::Ok)->text();
            seen.cancelText = buttons->button(QDialogButtonBox::Cancel)->text();
            answer(*dialog);
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        poll.start();
        Post(ButtonSettings);
        HandlePending();
        return seen;
    }

    static void SetField(QDialog& dialog, const char* name, double value) {
        auto* field = dialog.findChild<QDoubleSpinBox*>(name);
        ASSERT_NE(field, nullptr) << name;
        field->setValue(value);
    }

    TestPicture Working() { return asTestPicture(app_.document().workingImage()); }
};

TEST_F(SettingsWindowTest, BlurDialogStoresItsValueForTheNextRunAndCancelKeepsIt) {
    const QString ramp = WriteRampPicture("ramp.png", 90, 60);
    OpenThroughRequester(ramp);
    ASSERT_TRUE(app_.document().isOpen());
    const TestPicture opened = Working();
    ChooseTool("Blur");

    // The slider and the field move together; OK stores the field's value.
    const SeenDialog seen = OpenSettings(
        [](QDialog& dialog) {
            auto* slider = dialog.findChild<QSlider*>("radius_slider");
            auto* field = dialog.findChild<QDoubleSpinBox*>("radius");
            ASSERT_TRUE(slider && field);
            slider->setValue(420);
            EXPECT_DOUBLE_EQ(field->value(), 4.2);
            field->setValue(3.5);
            EXPECT_EQ(slider->value(), 350);
        },
        true);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.stopEnabled);  // as during a run, the way out of a tool
    EXPECT_FALSE(Enabled(ButtonStop));
    EXPECT_EQ(seen.title, QString::fromUtf8("R\u00e9glages de Blur"));
    EXPECT_EQ(seen.okText, "OK");
    EXPECT_EQ(seen.cancelText, "Annuler");
    EXPECT_EQ(seen.transientParent, app_.mainWindow().window().windowHandle());
    EXPECT_EQ(seen.fields, (std::map<QString, double>{{"radius", 2.0}}));
    Run();
    const TestPicture once = Working();
    EXPECT_TRUE(test::SamePicture(once, test::LiteralBlur(opened, 3.5)));

    // The command-line program with the same value writes the same picture.
    const std::string written = PathInTestFolder("batch.png").toStdString();
    const std::string command = std::string("'") + TAVREL_TEST_BATCH_PROGRAM +
                                "' --tool Blur --set radius=3.5 '" + ramp.toStdString() + "' -o '" +
                                written + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const LoadResult batch = LoadPictureFile(written);
    ASSERT_TRUE(batch.picture.has_value());
    EXPECT_TRUE(test::SamePicture(asTestPicture(*batch.picture), once));

    // Cancel: the field showed the stored value, and what was typed is forgotten.
    const SeenDialog cancelled =
        OpenSettings([](QDialog& dialog) { SetField(dialog, "radius", 9); }, false);
    EXPECT_EQ(cancelled.fields, (std::map<QString, double>{{"radius", 3.5}}));
    Run();
    EXPECT_TRUE(test::SamePicture(Working(), test::LiteralBlur(once, 3.5)));
}

TEST_F(SettingsWindowTest, SharpenDialogSetsAllThreeOptions) {
    OpenThroughRequester(WriteRampPicture("ramp.png", 70, 50));
    const TestPicture opened = Working();
    ChooseTool("Sharpen");
    const SeenDialog cancelled = OpenSettings(
        [](QDialog& dialog) {
            SetField(dialog, "amount", 400);
            SetField(dialog, "radius", 7);
        },
        false);
    EXPECT_EQ(cancelled.fields,
              (std::map<QString, double>{{"amount", 100}, {"radius", 1}, {"threshold", 0}}));
    EXPECT_EQ(cancelled.title, QString::fromUtf8("R\u00e9glages de Sharpen"));
    Run();
    const TestPicture once = Working();
    EXPECT_TRUE(test::SamePicture(once, test::LiteralSharpen(opened, 100, 1, 0)));

    OpenSettings(
        [](QDialog& dialog) {
            SetField(dialog, "amount", 250);
            SetField(dialog, "radius", 2.5);
            SetField(dialog, "threshold", 4);
        },
        true);
    Run();
    EXPECT_TRUE(test::SamePicture(Working(), test::LiteralSharpen(once, 250, 2.5, 4)));
}

}  // namespace
}  // namespace tavrel
