#include "modal_answer.h"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace tavrel::test {
namespace {

constexpr int kPollMilliseconds = 10;
constexpr int kGiveUpMilliseconds = 10000;
constexpr int kEmptyFolderMilliseconds = 1500;

// Parent of the timers waiting for a dialog, so that they can be dropped at once.
QObject& pendingAnswers() {
    static auto* holder = new QObject(qApp);
    return *holder;
}

template <typename Dialog>
Dialog* visibleTopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget);
            dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// A message box is ready as soon as it shows. A file requester is ready once a person
// could type into it:
// - its window is active, so that its name field really has the focus: without it, the
//   dialog takes a typed name for one more file to select beside the proposed one, and
//   writes both, quoted, into the field;
// - its folder is listed (or a while has passed, for an empty folder): the listing, from a
//   thread of the toolkit's, selects the proposed file and rewrites the name field, which
//   would lose a name typed before it.
bool settled(QMessageBox&) {
    return true;
}

bool settled(QFileDialog& dialog) {
    if (!dialog.isActiveWindow()) {
        dialog.activateWindow();
        return false;
    }
    const auto* model = dialog.findChild<QFileSystemModel*>();
    if (model == nullptr) return true;
    QVariant seen = dialog.property("tavrelTestFirstSeen");
    if (!seen.isValid()) {
        seen = QDateTime::currentMSecsSinceEpoch();
        dialog.setProperty("tavrelTestFirstSeen", seen);
    }
    const QModelIndex folder = model->index(dialog.directory().absolutePath());
    return model->rowCount(folder) > 0 ||
           QDateTime::currentMSecsSinceEpoch() - seen.toLongLong() > kEmptyFolderMilliseconds;
}

// Polls from the event loop until a visible `Dialog` exists, then hands it to `act`; gives
// up after a while. Afterwards, rejects the dialog if it is still up.
template <typename Dialog>
void whenShown(std::function<void(Dialog&)> act) {
    auto* timer = new QTimer(&pendingAnswers());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, act = std::move(act)] {
        if (clock->elapsed() > kGiveUpMilliseconds) {
            timer->deleteLater();
            return;
        }
        Dialog* dialog = visibleTopLevel<Dialog>();
        if (dialog == nullptr || !settled(*dialog)) return;
        timer->stop();
        timer->deleteLater();
        QPointer<Dialog> guard(dialog);
        act(*dialog);
        QTimer::singleShot(3000, qApp, [guard] {
            if (guard != nullptr && guard->isVisible()) guard->reject();
        });
    });
    timer->start(kPollMilliseconds);
}

void chooseEntry(QFileDialog& dialog, int index) {
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (list == nullptr) return;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
}

}  // namespace

void AnswerNextRequester(RequesterAnswer answer, SeenRequester* seen,
                         std::function<void()> whileShown) {
    whenShown<QFileDialog>([answer, seen, whileShown](QFileDialog& dialog) {
        if (seen != nullptr) {
            seen->shown = true;
            seen->title = dialog.windowTitle();
            seen->nativeDialog = !dialog.testOption(QFileDialog::DontUseNativeDialog);
            seen->confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
            seen->workingDirectory = QDir::currentPath();
            if (auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
                for (int i = 0; i < list->count(); ++i) seen->entries << list->itemText(i);
                seen->selectedEntry = list->currentIndex();
            }
        }
        if (whileShown) whileShown();
        if (answer.path.isEmpty()) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return;
        }
        if (answer.patternIndex >= 0) chooseEntry(dialog, answer.patternIndex);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            dialog.reject();
            return;
        }
        name->setFocus();
        name->clear();
        // The whole path at once, as pasted: typed key by key, the dialog's completion
        // would take over the folder part.
        name->setText(answer.path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

void ForgetPendingAnswers() {
    for (QObject* timer : pendingAnswers().children()) delete timer;
}

void AnswerNextMessage(SeenMessage* seen) {
    whenShown<QMessageBox>([seen](QMessageBox& box) {
        if (seen != nullptr) {
            seen->shown = true;
            seen->title = box.windowTitle();
            seen->text = box.text();
        }
        QTest::keyClick(&box, Qt::Key_Return);
    });
}

void AnswerNextQuestion(const QString& button, SeenMessage* seen) {
    whenShown<QMessageBox>([button, seen](QMessageBox& box) {
        if (seen != nullptr) {
            seen->shown = true;
            seen->title = box.windowTitle();
            seen->text = box.text();
        }
        for (QAbstractButton* answer : box.buttons()) {
            if (answer->text() == button) {
                QTest::mouseClick(answer, Qt::LeftButton);
                return;
            }
        }
    });
}

}  // namespace tavrel::test
