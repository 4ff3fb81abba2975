#include "shell/file_requester.h"

#include <optional>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "platform/text_conversion.h"
#include "shell/text_table.h"

namespace tavrel {
namespace {

// An entry as the list shows it and as the toolkit reads it.
struct ListEntry {
    QString label;
    QString filter;
};

// The toolkit reads an entry's patterns from the parentheses at the end of its text, one
// pattern per blank-separated word, so the list is given to it as "JPEG (*.jpg *.jpeg)".
ListEntry listEntry(const QString& label, const char* patterns) {
    QString name = label;
    const qsizetype open = name.lastIndexOf(u'(');
    if (open >= 0) name.truncate(open);
    return {label, name.trimmed() + QStringLiteral(" (") +
                       QStringFromUtf8(patterns).replace(u';', u' ') + u')'};
}

// The save requester lists the formats written, in their numbers' order; the open
// requester puts every readable picture first.
std::vector<ListEntry> listEntries(RequesterKind kind, TextTable& texts) {
    std::vector<ListEntry> entries;
    if (kind == RequesterKind::Open) {
        entries.push_back(listEntry(QStringFromUtf8(texts.LookupText("requester_all_pictures")),
                                    kReadablePatterns));
    }
    for (const PatternEntry& entry : kPicturePatterns) {
        entries.push_back(listEntry(QStringFromUtf8(entry.label), entry.patterns));
    }
    return entries;
}

// The dialog's list of entries, where the dialog has one.
QComboBox* patternList(QFileDialog& dialog) {
    return dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

// Shows each entry under its own label: the toolkit's filter text would lose the comma of
// "JPEG (*.jpg, *.jpeg)", and a comma inside its parentheses would become part of a pattern.
void showEntryLabels(QFileDialog& dialog, const std::vector<ListEntry>& entries) {
    QComboBox* list = patternList(dialog);
    if (list == nullptr || list->count() != static_cast<int>(entries.size())) return;
    for (int i = 0; i < list->count(); ++i) {
        list->setItemText(i, entries[static_cast<std::size_t>(i)].label);
    }
}

// "png" for PNG: the extension the suffix rule gives the format.
QString extensionOf(PictureFormat format) {
    return QString::fromStdString(SavePathFor("x", format).extension().string()).mid(1);
}

// The toolkit's file dialog that, saving, works out where the picture really goes and
// asks before that replaces a file: the typed name and the final one can differ by the
// extension the entry adds, so the toolkit's own question, about the typed name, would
// ask about the wrong file.
class PictureRequester : public QFileDialog {
public:
    PictureRequester(QWidget* parent, const QString& title, TextTable& texts)
        : QFileDialog(parent, title), texts_(texts) {}

    // The save the choice stands for: the name in the name field, the entry in force.
    [[nodiscard]] SaveTarget target() {
        return SaveTargetFor(NativePath(typedPath()), entryFormat());
    }

    // In save mode the toolkit swaps whatever extension the name has for the chosen
    // entry's first one: "holiday.2024" would become "holiday.png", and "photo.jpeg"
    // "photo.jpg" with JPEG chosen again. Only an extension that names another format
    // written follows the entry; the name is taken as it was before the choice.
    void KeepExtensionsThatNameNoOtherFormat() {
        QComboBox* list = patternList(*this);
        if (list == nullptr || nameField() == nullptr) return;
        list->installEventFilter(this);
        connect(list, &QComboBox::activated, this, [this] {
            if (!nameBeforeChoice_) return;
            QString name = *std::exchange(nameBeforeChoice_, std::nullopt);
            const PictureFormat format = entryFormat();
            if (SaveTargetFor(NativePath(name), format).format != format) {
                name = name.left(name.lastIndexOf(u'.') + 1) + extensionOf(format);
            }
            if (nameField()->text() != name) nameField()->setText(name);
        });
    }

protected:
    // Every choice in the list follows a press, a key or the wheel on it, and the name
    // cannot change between the two but by the toolkit's swap.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == patternList(*this) && (type == QEvent::MouseButtonPress ||
                                              type == QEvent::KeyPress || type == QEvent::Wheel)) {
            nameBeforeChoice_ = nameField()->text();
        }
        return QFileDialog::eventFilter(watched, event);
    }

    void accept() override {
        if (acceptMode() != AcceptSave) {
            QFileDialog::accept();
            return;
        }
        // The toolkit would save to a file still selected in the list rather than to the
        // name in the field: the name proposed selects the opened picture, and a name
        // typed after it may leave it selected. The name field decides.
        const QString typed = typedPath();
        if (typed.isEmpty()) return;
        if (QFileInfo(typed).isDir()) {
            setDirectory(typed);
            return;
        }
        const QFileInfo written(QStringFromNativePath(target().path));
        // A link is replaced too, even one that leads nowhere; a folder is never replaced,
        // and the save says so.
        const bool replaces = (written.exists() || written.isSymLink()) && !written.isDir();
        if (replaces && !askToReplace(written.fileName())) return;
        QDialog::accept();
    }

private:
    // The entry in force, found by its text: typing a pattern such as "*.tif" into the
    // name field makes the dialog replace its list with that pattern alone, and then no
    // entry of ours is in force; the preselected one stands.
    PictureFormat entryFormat() {
        const QComboBox* list = patternList(*this);
        const QString shown = list != nullptr ? list->currentText() : selectedNameFilter();
        for (int i = 0; i < static_cast<int>(kPicturePatterns.size()); ++i) {
            const PatternEntry& entry = kPicturePatterns[static_cast<std::size_t>(i)];
            const ListEntry listed = listEntry(QStringFromUtf8(entry.label), entry.patterns);
            if (shown == listed.label || shown == listed.filter) {
                return static_cast<PictureFormat>(i);
            }
        }
        return static_cast<PictureFormat>(kPreselectedPattern);
    }

    QLineEdit* nameField() { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // The name field's text as a path, from the folder shown; "~/" is the home folder.
    QString typedPath() {
        const QLineEdit* name = nameField();
        QString text = name != nullptr ? name->text() : QString();
        if (text.isEmpty()) return {};
        if (text == u'~' || text.startsWith(QStringLiteral("~/"))) {
            text.replace(0, 1, QDir::homePath());
        }
        return QDir::cleanPath(directory().absoluteFilePath(text));
    }

    bool askToReplace(const QString& fileName) {
        QMessageBox question(
            QMessageBox::Warning, windowTitle(),
            QStringFromUtf8(FillIn(texts_.LookupText("replace_question"), fileName.toStdString())),
            QMessageBox::NoButton, this);
        QPushButton* replace = question.addButton(
            QStringFromUtf8(texts_.LookupText("replace_button")), QMessageBox::AcceptRole);
        QPushButton* keep = question.addButton(QStringFromUtf8(texts_.LookupText("replace_cancel")),
                                               QMessageBox::RejectRole);
        // As the toolkit's own question: the safe answer is the default.
        question.setDefaultButton(keep);
        question.setEscapeButton(keep);
        question.exec();
        return question.clickedButton() == replace;
    }

    TextTable& texts_;
    std::optional<QString> nameBeforeChoice_;
};

}  // namespace

RequesterChoice ShowFileRequester(QWidget* parent, RequesterKind kind, TextTable& texts,
                                  const RequesterStart& start) {
    const bool saving = kind == RequesterKind::Save;
    PictureRequester dialog(
        parent, QStringFromUtf8(texts.LookupText(saving ? "requester_save" : "requester_open")),
        texts);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The requester asks itself, about the file really written.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    // Without a folder the dialog starts where the toolkit's requesters last were, or in
    // the working directory, which it only reads.
    if (!start.folder.isEmpty()) dialog.setDirectory(start.folder);
    const std::vector<ListEntry> entries = listEntries(kind, texts);
    QStringList filters;
    for (const ListEntry& entry : entries) filters << entry.filter;
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.at(saving ? kPreselectedPattern : 0));
    showEntryLabels(dialog, entries);
    if (saving) dialog.KeepExtensionsThatNameNoOtherFormat();
    if (saving && !start.proposedName.isEmpty()) {
        // The extension follows the entry chosen.
        dialog.selectFile(start.proposedName + u'.' +
                          extensionOf(static_cast<PictureFormat>(kPreselectedPattern)));
    }

    RequesterChoice choice;
    if (dialog.exec() != QDialog::Accepted) return choice;
    if (saving) {
        const SaveTarget target = dialog.target();
        choice = {QStringFromNativePath(target.path), target.format};
    } else if (!dialog.selectedFiles().isEmpty()) {
        choice.path = dialog.selectedFiles().constFirst();
    }
    return choice;
}

}  // namespace tavrel
