/*
 * Builds a modal message box from the text table, waits for the answer and maps the clicked button
 * to an enum value. The box owns its buttons, so their pointers are good until it goes.
 */
#include "shell/unsaved_work_question.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "platform/text_conversion.h"

namespace tavrel {

UnsavedWorkAnswer AskAboutUnsavedWork(QWidget* parent, TextTable& texts, const QString& fileName) {
    auto text = [&texts](const char* key) { return QStringFromUtf8(texts.LookupText(key)); };
    // QFileInfo drops the folders: photos/chat.png is shown as chat.png.
    QMessageBox question(QMessageBox::Warning, text("question_unsaved_title"),
                         QStringFromUtf8(FillIn(texts.LookupText("question_unsaved"),
                                                QFileInfo(fileName).fileName().toStdString())),
                         QMessageBox::NoButton, parent);
    QPushButton* save = question.addButton(text("answer_save"), QMessageBox::AcceptRole);
    QPushButton* discard = question.addButton(text("answer_discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = question.addButton(text("answer_cancel"), QMessageBox::RejectRole);
    question.setDefaultButton(save);
    // Closing the box counts as this button too.
    question.setEscapeButton(cancel);
    question.exec();
    if (question.clickedButton() == save) return UnsavedWorkAnswer::Save;
    if (question.clickedButton() == discard) return UnsavedWorkAnswer::Discard;
    // Whatever is neither save nor discard ends here, so changes are given up only by an explicit
    // click.
    return UnsavedWorkAnswer::Cancel;
}

}  // namespace tavrel
