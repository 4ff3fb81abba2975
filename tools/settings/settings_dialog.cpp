#include "settings_dialog.h"

#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QThread>
#include <QWindow>
#include <cmath>
#include <memory>
#include <vector>

namespace tavrel {
namespace {

// Qt does not survive being unloaded: its libraries leave memory and process-wide state
// behind. A tool is unloaded with the program, or sooner by a test, so once a tool with a
// dialog has brought Qt in, Qt stays for the life of the process, as it does in any program
// that uses it. Marking Widgets so keeps Gui and Core, which it needs, as well.
struct KeepQtLoaded {
    KeepQtLoaded() noexcept {
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void*>(&QApplication::staticMetaObject), &info) != 0 &&
            info.dli_fname != nullptr) {
            // A second reference that is never closed, taken on the library already loaded.
            (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }
};
const KeepQtLoaded keepQtLoaded;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A slider counts in steps of the field's last shown digit.
double SliderScale(const ToolOption& option) {
    return std::pow(10.0, option.decimals);
}

// One option's row: the slider and the number field move together.
struct OptionRow {
    ToolOption* option;
    QDoubleSpinBox* field;
};

OptionRow AddOptionRow(QGridLayout& grid, int row, ToolOption& option, QWidget& dialog) {
    auto* caption = new QLabel(FromUtf8(option.caption), &dialog);
    auto* slider = new QSlider(Qt::Horizontal, &dialog);
    auto* field = new QDoubleSpinBox(&dialog);
    slider->setObjectName(FromUtf8(option.name) + FromUtf8(kSliderNameSuffix));
    field->setObjectName(FromUtf8(option.name));
    const double scale = SliderScale(option);
    slider->setRange(static_cast<int>(std::lround(option.minimum * scale)),
                     static_cast<int>(std::lround(option.maximum * scale)));
    slider->setMinimumWidth(220);
    field->setDecimals(option.decimals);
    field->setRange(option.minimum, option.maximum);
    field->setSingleStep(1.0 / scale);
    field->setValue(option.value);
    slider->setValue(static_cast<int>(std::lround(option.value * scale)));
    caption->setBuddy(field);
    QObject::connect(slider, &QSlider::valueChanged, field,
                     [field, scale](int position) { field->setValue(position / scale); });
    QObject::connect(field, &QDoubleSpinBox::valueChanged, slider, [slider, scale](double value) {
        // Quietly: the field's value must not come back rounded to the slider's steps.
        const QSignalBlocker quiet(slider);
        slider->setValue(static_cast<int>(std::lround(value * scale)));
    });
    grid.addWidget(caption, row, 0);
    grid.addWidget(slider, row, 1);
    grid.addWidget(field, row, 2);
    return {&option, field};
}

// The program's own window with that native handle, or a stand-in for a foreign one.
struct OwnerWindow {
    QWindow* window = nullptr;
    std::unique_ptr<QWindow> foreign;
};

OwnerWindow FindOwner(void* mainWindow) {
    OwnerWindow owner;
    if (mainWindow == nullptr) return owner;
    const auto id = reinterpret_cast<WId>(mainWindow);
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() != nullptr && window->winId() == id) {
            owner.window = window;
            return owner;
        }
    }
    owner.foreign.reset(QWindow::fromWinId(id));
    owner.window = owner.foreign.get();
    return owner;
}

void CentreOver(QDialog& dialog, const QWindow* owner) {
    dialog.adjustSize();
    QRect area;
    if (owner != nullptr) area = owner->frameGeometry();
    if (!area.isValid()) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    }
    if (!area.isValid()) return;
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(area.center());
    dialog.move(frame.topLeft());
}

bool RunDialog(void* mainWindow, std::string_view title, std::span<ToolOption> options) {
    // Not a child of the main window: the program disables that while the dialog is up,
    // and a child would be disabled with it. Owned through the window system instead.
    // Kept on top: the program shows its always-on-top busy window, centred like the
    // dialog, for as long as the dialog is up, and the dialog must not end up beneath it.
    QDialog dialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                Qt::WindowStaysOnTopHint);
    dialog.setWindowTitle(FromUtf8(title));
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* grid = new QGridLayout(&dialog);
    std::vector<OptionRow> rows;
    for (ToolOption& option : options) {
        rows.push_back(AddOptionRow(*grid, static_cast<int>(rows.size()), option, dialog));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    grid->addWidget(buttons, static_cast<int>(rows.size()), 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    const OwnerWindow owner = FindOwner(mainWindow);
    dialog.winId();  // makes the dialog's window, so it can be given its owner
    if (owner.window != nullptr) dialog.windowHandle()->setTransientParent(owner.window);
    CentreOver(dialog, owner.window);
    if (dialog.exec() != QDialog::Accepted) return false;
    for (const OptionRow& row : rows) {
        SetToolOption(options, row.option->name, row.field->value());
    }
    return true;
}

}  // namespace

bool OpenSettingsDialog(void* mainWindow, std::string_view title,
                        std::span<ToolOption> options) noexcept {
    QCoreApplication* application = QCoreApplication::instance();
    if (qobject_cast<QApplication*>(application) == nullptr ||
        QThread::currentThread() != application->thread()) {
        return false;
    }
    try {
        return RunDialog(mainWindow, title, options);
    } catch (...) {
        return false;  // nothing may be thrown into the program
    }
}

}  // namespace tavrel
