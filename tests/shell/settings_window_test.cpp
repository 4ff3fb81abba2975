// The settings dialog the program draws for the shipped Blur and Sharpen tools from the
// options they describe, in the running program on the offscreen platform: driven through
// its real widgets, OK runs the tool with its values, which later runs keep, as do the
// command-line program's runs with the same values and a later session of the program.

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
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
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
    bool busy = true;
    QString title;
    QStringList buttons;
    const QWindow* transientParent = nullptr;
    std::map<QString, double> fields;  // the values each field showed on opening
};

QPushButton* buttonOf(QDialog& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

class SettingsWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override {
        // The values chosen are kept in a configuration folder of the test's own.
        ASSERT_TRUE(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        toolSessions_ = test::InProcessSessions();
        StartSized();
    }
    void TearDown() override {
        qunsetenv("XDG_CONFIG_HOME");
        DocumentWindowFixture::TearDown();
    }

    // Presses the settings button; once the dialog is up, records what it shows, lets
    // `answer` work its widgets, then presses OK (accept) or Annuler.
    SeenDialog OpenSettings(const std::function<void(QDialog&)>& answer, bool accept) {
        SeenDialog seen;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QDialog* dialog = OpenDialog();
            if (dialog == nullptr || !dialog->isVisible()) return;
            poll.stop();
            seen.shown = true;
            seen.busy = app_.busyIndicator().IsOn();
            seen.title = dialog->windowTitle();
            seen.transientParent = dialog->windowHandle()->transientParent();
            for (const QDoubleSpinBox* field : dialog->findChildren<QDoubleSpinBox*>()) {
                seen.fields[field->objectName()] = field->value();
            }
            for (const QPushButton* button :
                 dialog->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>()) {
                seen.buttons << button->text();
            }
            answer(*dialog);
            QPushButton* close = buttonOf(*dialog, accept ? "OK" : "Annuler");
            ASSERT_NE(close, nullptr);
            close->click();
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

    QTemporaryDir config_;
};

TEST_F(SettingsWindowTest, BlurDialogStoresItsValueForTheNextRunAndCancelKeepsIt) {
    const QString ramp = WriteRampPicture("ramp.png", 90, 60);
    OpenThroughRequester(ramp);
    ASSERT_TRUE(app_.document().isOpen());
    const TestPicture opened = Working();
    ChooseTool("Blur");

    // The slider and the field move together, the slider giving the small radii most of
    // its length; OK stores the field's value.
    const SeenDialog seen = OpenSettings(
        [](QDialog& dialog) {
            auto* slider = dialog.findChild<QSlider*>("radius_slider");
            auto* field = dialog.findChild<QDoubleSpinBox*>("radius");
            ASSERT_TRUE(slider && field);
            slider->setValue(slider->maximum());
            EXPECT_DOUBLE_EQ(field->value(), 100);
            slider->setValue((slider->minimum() + slider->maximum()) / 2);
            EXPECT_DOUBLE_EQ(field->value(), 7.07);  // the middle of 0.5 to 100, as a ratio
            const int before = slider->value();
            field->setValue(3.5);
            EXPECT_LT(slider->value(), before);
        },
        true);
    ASSERT_TRUE(seen.shown);
    EXPECT_FALSE(seen.busy) << "a choice being made is no running job";
    EXPECT_EQ(seen.title, QString::fromUtf8("R\u00e9glages de Blur"));
    EXPECT_EQ(seen.buttons.size(), 3);
    for (const char* text : {"R\u00e9initialiser", "OK", "Annuler"}) {
        EXPECT_TRUE(seen.buttons.contains(QString::fromUtf8(text))) << text;
    }
    EXPECT_EQ(seen.transientParent, app_.mainWindow().window().windowHandle());
    EXPECT_EQ(seen.fields, (std::map<QString, double>{{"radius", 2.0}}));
    // OK ran the tool on the picture, as Process does.
    const TestPicture once = Working();
    EXPECT_TRUE(test::SamePicture(once, test::LiteralBlur(opened, 3.5)));

    // The command-line program with the same value writes the same picture; it reads no
    // remembered value (the one kept here would give the same picture, so run it without).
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

    // Réinitialiser: the tool's default, kept with OK.
    OpenSettings(
        [](QDialog& dialog) {
            SetField(dialog, "radius", 9);
            QPushButton* reset = buttonOf(dialog, QString::fromUtf8("R\u00e9initialiser"));
            ASSERT_NE(reset, nullptr);
            reset->click();
            EXPECT_DOUBLE_EQ(dialog.findChild<QDoubleSpinBox*>("radius")->value(), 2);
        },
        true);
    const SeenDialog reset = OpenSettings([](QDialog&) {}, false);
    EXPECT_EQ(reset.fields, (std::map<QString, double>{{"radius", 2.0}}));
}

// The values chosen with OK outlive the program: a later session runs the tool with them
// and shows them; a kept value the tool no longer takes is dropped without a word.
TEST_F(SettingsWindowTest, ChosenValuesAreKeptForTheNextSession) {
    const QString ramp = WriteRampPicture("ramp.png", 60, 40);
    ChooseTool("Blur");
    OpenSettings([](QDialog& dialog) { SetField(dialog, "radius", 4.25); }, true);
    ChooseTool("Sharpen");
    OpenSettings([](QDialog& dialog) { SetField(dialog, "threshold", 7); }, true);
    app_.Shutdown();
    // A hand-edited value out of Sharpen's range.
    QSettings kept(config_.path() + "/tavrel/tools.ini", QSettings::IniFormat);
    ASSERT_TRUE(kept.childGroups().contains("options"));
    kept.beginGroup("options");
    for (const QString& tool : kept.childGroups()) {
        if (tool.startsWith("Sharpen")) kept.setValue(tool + "/amount", "9000");
    }
    kept.endGroup();
    kept.sync();

    Application later;
    later.StartUp({.programFolder = QStringLiteral(TAVREL_TEST_PROGRAM_FOLDER),
                   .showSplash = false,
                   .showMainWindow = false,
                   .runnerProgram = TAVREL_TEST_RUNNER_PROGRAM,
                   .toolSessions = toolSessions_});
    ASSERT_EQ(later.document().OpenPicture(*LoadPictureFile(ramp.toStdString()).picture,
                                           ramp.toStdString()),
              OpenOutcome::Opened);
    const TestPicture opened = asTestPicture(later.document().workingImage());
    later.RunTool("Blur");
    EXPECT_TRUE(test::SamePicture(asTestPicture(later.document().workingImage()),
                                  test::LiteralBlur(opened, 4.25)));
    const TestPicture blurred = asTestPicture(later.document().workingImage());
    later.RunTool("Sharpen");
    EXPECT_TRUE(test::SamePicture(asTestPicture(later.document().workingImage()),
                                  test::LiteralSharpen(blurred, 100, 1, 7)));
    later.Shutdown();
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
    EXPECT_EQ(cancelled.fields.size(), 3u);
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
    EXPECT_TRUE(test::SamePicture(Working(), test::LiteralSharpen(once, 250, 2.5, 4)));
}

}  // namespace
}  // namespace tavrel
