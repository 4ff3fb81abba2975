/*
 * Shows one row per tool option, a slider tied to a number field, and reports changes while the
 * dialog is open. The field holds the real value and the slider only mirrors it: a slider move
 * sets the field, and the field's change signal then places the slider quietly and runs the
 * callback. Rows and options share their indices, which values() and ResetToDefaults rely on.
 */
#include "shell/options_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "platform/text_conversion.h"
#include "shell/text_table.h"

namespace tavrel {

// Options without a usable range are dropped and the rest keep their order. Values given to the
// dialog must therefore follow this list: if the second of three options is dropped, values[1]
// belongs to the third.
std::vector<DialogOption> DialogOptions(const std::vector<ToolOptionInfo>& described) {
    std::vector<DialogOption> options;
    for (const ToolOptionInfo& option : described) {
        if (const std::optional<OptionRange> range = RangeOf(option)) {
            options.push_back({option.name, option.label, *range});
        }
    }
    return options;
}

OptionsDialog::OptionsDialog(TextTable& texts, const std::string& label,
                             std::vector<DialogOption> options, const std::vector<double>& values,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      options_(std::move(options)) {
    setWindowTitle(QStringFromUtf8(FillIn(texts.LookupText("settings_title"), label)));
    // Not modal: the thumbnail beside it must still answer the pointer; the program keeps
    // the rest of the main window's input away while the dialog is up.
    setWindowModality(Qt::NonModal);
    // Installed before any row is added, because addRow fetches the grid through layout().
    auto* grid = new QGridLayout(this);
    for (std::size_t i = 0; i < options_.size(); ++i) {
        // An option with no value of its own starts at its default; surplus values are ignored.
        addRow(options_[i], i < values.size() ? values[i] : options_[i].range.defaultValue);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* reset = buttons->addButton(QStringFromUtf8(texts.LookupText("settings_reset")),
                                            QDialogButtonBox::ResetRole);
    buttons
        ->addButton(QStringFromUtf8(texts.LookupText("settings_ok")), QDialogButtonBox::AcceptRole)
        ->setDefault(true);
    buttons->addButton(QStringFromUtf8(texts.LookupText("settings_cancel")),
                       QDialogButtonBox::RejectRole);
    connect(reset, &QPushButton::clicked, this, &OptionsDialog::ResetToDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // One grid row exists per entry in rows_, so this count is the first free row; the buttons
    // span all three columns.
    grid->addWidget(buttons, static_cast<int>(rows_.size()), 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Centred over the main window, with or without a window manager to place it.
    adjustSize();
    if (parent != nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(parent->frameGeometry().center());
        move(frame.topLeft());
    }
}

void OptionsDialog::addRow(const DialogOption& option, double value) {
    const OptionRange& range = option.range;
    auto* caption = new QLabel(QStringFromUtf8(option.label), this);
    auto* slider = new QSlider(Qt::Horizontal, this);
    auto* field = new QDoubleSpinBox(this);
    slider->setObjectName(QStringFromUtf8(option.name) + QLatin1String(kSliderSuffix));
    field->setObjectName(QStringFromUtf8(option.name));
    slider->setRange(0, kSliderPositions);
    slider->setMinimumWidth(260);
    // Decimals come first, since the spin box rounds its limits and value to them, and the range
    // precedes the value, which would otherwise be clamped to the old limits. Nothing is connected
    // yet, so filling in the row reports no change.
    field->setDecimals(range.decimals);
    field->setRange(range.minimum, range.maximum);
    field->setSingleStep(range.step);
    field->setValue(Snapped(range, value));
    // Taken from the field rather than from the argument, because the field may have rounded it.
    slider->setValue(SliderPosition(range, field->value()));
    caption->setBuddy(field);
    // The range is captured by copy, so the lambda does not depend on the option passed in. A move
    // that leaves the field's value the same emits nothing further.
    connect(slider, &QSlider::valueChanged, field,
            [field, range](int position) { field->setValue(SliderValue(range, position)); });
    connect(field, &QDoubleSpinBox::valueChanged, this, [this, slider, range](double shown) {
        // Quietly: the field's value must not come back as the slider's nearest position.
        const QSignalBlocker quiet(slider);
        slider->setValue(SliderPosition(range, shown));
        if (changed_) changed_();
    });
    const int row = static_cast<int>(rows_.size());
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addWidget(caption, row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(field, row, 2);
    rows_.push_back({slider, field});
}

std::vector<double> OptionsDialog::values() const {
    std::vector<double> shown;
    // Read from the fields, since a slider has only a fixed number of positions and could not give
    // back every typed value.
    for (const Row& row : rows_) shown.push_back(row.field->value());
    return shown;
}

void OptionsDialog::ResetToDefaults() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Each field that really changes emits its own signal, so resetting with two options off
        // their defaults runs the callback twice, and not at all if none is off.
        rows_[i].field->setValue(options_[i].range.defaultValue);
    }
}

}  // namespace tavrel
