#pragma once
// Answering the program's modal dialogs from inside the event loop that shows them, as a
// person would: the real QFileDialog and QMessageBox, found among the top-level widgets.

#include <functional>

#include <QString>
#include <QStringList>

class QFileDialog;
class QMessageBox;

namespace tavrel::test {

/// What a file requester looked like when it appeared.
struct SeenRequester {
    bool shown = false;
    QString title;
    QStringList entries;     ///< the pattern list as shown
    int selectedEntry = -1;  ///< the entry selected when it appeared
    bool confirmsOverwrite = true;
    bool nativeDialog = true;
    QString workingDirectory;  ///< the process's, read while the requester was up
};

/// How to answer the next file requester.
struct RequesterAnswer {
    QString path;           ///< typed into the file name field; empty: cancel
    int patternIndex = -1;  ///< the entry to choose first with the keyboard; -1: leave it
};

/// Answers the next QFileDialog that shows: chooses the entry, enters the path,
/// presses Return (or Escape to cancel). `seen` (optional) is filled first; `whileShown`
/// (optional) runs while the dialog is up, before the answer. Call before the action that
/// opens the dialog. A dialog still up a few seconds after the answer is rejected, so a
/// failing test cannot hang.
void AnswerNextRequester(RequesterAnswer answer, SeenRequester* seen = nullptr,
                         std::function<void()> whileShown = {});

/// What the next QMessageBox said; it is closed with its default button.
struct SeenMessage {
    bool shown = false;
    QString title;
    QString text;
};
void AnswerNextMessage(SeenMessage* seen);

/// Answers the next QMessageBox by clicking its button labelled `button`; the box is left
/// up (and rejected a few seconds later) when it has no such button.
void AnswerNextQuestion(const QString& button, SeenMessage* seen = nullptr);

/// Drops every answer still waiting for its dialog (at the end of a test, so none acts in
/// the next one with the state of this one).
void ForgetPendingAnswers();

}  // namespace tavrel::test
