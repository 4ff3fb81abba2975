#include "shell/file_requester.h"

#include <QComboBox>
#include <QFileDialog>

#include "platform/text_conversion.h"

namespace tavrel {
namespace {

// The toolkit reads an entry's patterns from the parentheses at the end of its text, one
// pattern per blank-separated word, so the list is given to it as "JPEG (*.jpg *.jpeg)".
QString toolkitFilter(const PatternEntry& entry) {
    QString label = QStringFromUtf8(entry.label);
    const qsizetype open = label.lastIndexOf(u'(');
    if (open >= 0) label.truncate(open);
    return label.trimmed() + QStringLiteral(" (") +
           QStringFromUtf8(entry.patterns).replace(u';', u' ') + u')';
}

QStringList toolkitFilters() {
    QStringList filters;
    for (const PatternEntry& entry : kPicturePatterns) filters << toolkitFilter(entry);
    return filters;
}

// The dialog's list of entries, where the dialog has one.
QComboBox* patternList(QFileDialog& dialog) {
    return dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

// Shows each entry under its own label: the toolkit's filter text would lose the comma of
// "JPEG (*.jpg, *.jpeg)", and a comma inside its parentheses would become part of a pattern.
void showEntryLabels(QFileDialog& dialog) {
    QComboBox* list = patternList(dialog);
    if (list == nullptr || list->count() != static_cast<int>(kPicturePatterns.size())) return;
    for (int i = 0; i < list->count(); ++i) {
        list->setItemText(i, QStringFromUtf8(kPicturePatterns[static_cast<std::size_t>(i)].label));
    }
}

// The entry in force, found by its text: typing a pattern such as "*.tif" into the name
// field makes the dialog replace its list with that pattern alone, and then no entry of
// ours is in force; the preselected one stands.
int chosenPatternIndex(QFileDialog& dialog) {
    const QComboBox* list = patternList(dialog);
    const QString shown = list != nullptr ? list->currentText() : dialog.selectedNameFilter();
    const QStringList filters = toolkitFilters();
    for (int i = 0; i < static_cast<int>(kPicturePatterns.size()); ++i) {
        if (shown == QStringFromUtf8(kPicturePatterns[static_cast<std::size_t>(i)].label) ||
            shown == filters.at(i)) {
            return i;
        }
    }
    return kPreselectedPattern;
}

}  // namespace

RequesterChoice ShowFileRequester(QWidget* parent, RequesterKind kind, const QString& title) {
    // No folder given: the dialog starts where the toolkit's requesters last were, or in
    // the working directory, which it only reads.
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (kind == RequesterKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    const QStringList filters = toolkitFilters();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.at(kPreselectedPattern));
    showEntryLabels(dialog);

    RequesterChoice choice;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return choice;
    choice.path = dialog.selectedFiles().constFirst();
    choice.patternIndex = chosenPatternIndex(dialog);
    return choice;
}

}  // namespace tavrel
