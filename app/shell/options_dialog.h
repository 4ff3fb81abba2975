#pragma once
// The settings dialog the program draws for a tool from the options it describes: per
// option its label, a slider and a number field that move together; "Réinitialiser" for
// the tool's defaults, "OK" and "Annuler".

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "toolhost/option_range.h"

class QDoubleSpinBox;
class QSlider;

namespace tavrel {

class TextTable;

/// One option of the dialog: the tool's name for it, what people read, its range.
struct DialogOption {
    std::string name;
    std::string label;
    OptionRange range;
};

/// The options of `described` the dialog can show: those whose numbers make a range.
[[nodiscard]] std::vector<DialogOption> DialogOptions(const std::vector<ToolOptionInfo>& described);

class OptionsDialog final : public QDialog {
public:
    /// A dialog titled for the tool `label`, showing `values` (one per option, taken into
    /// their ranges), owned by `parent`.
    OptionsDialog(TextTable& texts, const std::string& label, std::vector<DialogOption> options,
                  const std::vector<double>& values, QWidget* parent);

    /// The values shown, one per option, in the options' order.
    [[nodiscard]] std::vector<double> values() const;
    /// Every option at its default, as "Réinitialiser" does.
    void ResetToDefaults();

    /// Names of the parts, for finding them: each option's number field is named after the
    /// option, its slider after the option plus this suffix.
    static constexpr const char* kSliderSuffix = "_slider";

    /// Called whenever a value changes, by the user or by "Réinitialiser".
    void OnValuesChanged(std::function<void()> changed) { changed_ = std::move(changed); }

private:
    struct Row {
        QSlider* slider;
        QDoubleSpinBox* field;
    };
    void addRow(const DialogOption& option, double value);

    std::vector<DialogOption> options_;
    std::vector<Row> rows_;
    std::function<void()> changed_;
};

}  // namespace tavrel
