// The document's window side: the open and save requesters and what the window shows of
// an open or an empty document.

#include <filesystem>
#include <system_error>
#include <utility>

#include <QFileInfo>
#include <QMessageBox>
#include <QScrollBar>

#include "platform/picture_conversion.h"
#include "platform/text_conversion.h"
#include "shell/application.h"
#include "shell/busy/busy_scope.h"
#include "shell/failure_texts.h"
#include "shell/file_requester.h"
#include "shell/label_text.h"
#include "workspace/codecs/picture_codecs.h"
#include "workspace/document/first_zoom.h"
#include "workspace/document/info_labels.h"
#include "workspace/document/thumbnail.h"

namespace tavrel {
namespace {

// The folder a file is in, for the requesters.
QString folderOf(const std::filesystem::path& file) {
    return QFileInfo(QStringFromNativePath(file)).absolutePath();
}

}  // namespace

void Application::OpenDocument() {
    // The open picture stays as it is until a new one has been decoded: a cancel changes
    // nothing. The requester starts in the folder last opened from or saved in.
    const RequesterChoice choice = ShowFileRequester(&mainWindow_->window(), RequesterKind::Open,
                                                     texts_, {.folder = lastFolder_});
    FocusPreviewUnderPointer();
    if (!choice.path.isEmpty()) {
        OpenNamedFile(NativePath(choice.path).string());
    }
}

void Application::StartReadingAhead(const std::string& fileName) {
    // The decoders are GUI-free and share nothing between calls.
    readAheadName_ = fileName;
    try {
        readAhead_ =
            std::async(std::launch::async, [fileName] { return LoadPictureFile(fileName); });
    } catch (const std::system_error&) {
        // No thread to be had: the picture is read when it is opened, as any other.
    }
}

LoadResult Application::ReadPicture(const std::string& fileName) {
    if (readAhead_.valid()) {
        // Taken once; a later open of the same name reads the file as it is then.
        LoadResult ahead = readAhead_.get();
        if (readAheadName_ == fileName) return ahead;
    }
    return LoadPictureFile(fileName);
}

void Application::OpenNamedFile(const std::string& fileName) {
    BusyScope busy(busy_);
    LoadResult loaded = ReadPicture(fileName);
    if (!loaded) {
        // A picture that fails to open changes nothing; the user is told why.
        busy.End();
        ShowOpenFailure(QStringFromNativePath(fileName), loaded);
        return;
    }
    // Only now does the open picture go, and the new one take its place.
    const bool wasOpen = document_.isOpen();
    const OpenOutcome outcome =
        document_.OpenPicture(std::move(*loaded), fileName, std::move(loaded.metadata));
    history_.Start();
    ShowModifiedState();
    if (outcome == OpenOutcome::Opened) {
        lastFolder_ = folderOf(fileName);
        ShowOpenedDocument();
    } else {
        ShowEmptyDocument();
    }
    if (wasOpen || document_.isOpen()) {
        RedrawThumbnail();
        RedrawPreview(false);
    }
    busy.End();
    if (outcome == OpenOutcome::OutOfMemory) {
        ShowOpenFailure(QStringFromNativePath(fileName), LoadProblem::Of(LoadFailure::OutOfMemory));
    }
}

void Application::ShowOpenFailure(const QString& path, const LoadProblem& problem) {
    QMessageBox message(QMessageBox::Warning,
                        QStringFromUtf8(texts_.LookupText("message_open_failed_title")),
                        QStringFromUtf8(texts_.LookupText("message_open_failed")) + u'\n' + path +
                            u'\n' + QStringFromUtf8(OpenFailureReason(texts_, problem)),
                        QMessageBox::Ok, &mainWindow_->window());
    message.exec();
    FocusPreviewUnderPointer();
}

void Application::ShowEmptyDocument() {
    pictures_.Set(ThumbnailImage, pictures_.at(ThumbnailPlaceholderImage));
    mainWindow_->control(ButtonSave)->setEnabled(false);
    mainWindow_->SetLabelText(TextImageFilename,
                              ComposeLabel(texts_, "info_image_filename", kLabelSeparator));
    mainWindow_->SetLabelText(TextImageDimensions,
                              ComposeLabel(texts_, "info_image_dimensions", kLabelSeparator));
    mainWindow_->SetLabelText(TextZoom, ComposeLabel(texts_, "info_app_zoom", kStartZoom));
    for (const ControlId id : {ScrollHorizontal, ScrollVertical, ButtonCenterView, ButtonProcess}) {
        mainWindow_->control(id)->setEnabled(false);
    }
}

void Application::ShowOpenedDocument() {
    const Picture& original = document_.originalImage();
    pictures_.Set(ThumbnailImage, ImageFromPicture(MakeThumbnail(original)));
    preview_.SetZoomPercent(
        FirstZoomPercent(original.width(), original.height(), mainWindow_->previewHeight()));
    mainWindow_->control(ButtonSave)->setEnabled(true);
    mainWindow_->SetLabelText(
        TextImageFilename,
        FileNameLabel(texts_.LookupText("info_image_filename"), document_.fileName()));
    mainWindow_->SetLabelText(TextImageDimensions,
                              DimensionsLabel(texts_.LookupText("info_image_dimensions"),
                                              original.width(), original.height()));
    mainWindow_->SetLabelText(
        TextZoom, ZoomLabel(texts_.LookupText("info_app_zoom"), preview_.zoomPercent()));
    for (const ControlId id : {ScrollHorizontal, ScrollVertical, ButtonCenterView, ButtonProcess}) {
        mainWindow_->control(id)->setEnabled(true);
    }
    CentreView();
}

bool Application::SaveDocument() {
    // ButtonSave is enabled only while a picture is open.
    if (!document_.isOpen()) return false;
    // Proposed: the open picture's name, in its folder, with the selected format's extension.
    const QFileInfo opened(QStringFromNativePath(document_.fileName()));
    const RequesterChoice choice = ShowFileRequester(
        &mainWindow_->window(), RequesterKind::Save, texts_,
        {.folder = opened.absolutePath(), .proposedName = opened.completeBaseName()});
    FocusPreviewUnderPointer();
    if (choice.path.isEmpty()) return false;
    BusyScope busy(busy_);
    const std::filesystem::path path = NativePath(choice.path);
    const SaveResult saved =
        SavePicture(document_.workingImage(), choice.format, path, document_.metadata());
    busy.End();
    if (!saved) {
        ShowSaveFailure(QStringFromNativePath(path), saved.error);
        return false;
    }
    history_.MarkSaved();
    ShowModifiedState();
    lastFolder_ = folderOf(path);
    return true;
}

void Application::ShowSaveFailure(const QString& path, int error) {
    QMessageBox message(QMessageBox::Warning,
                        QStringFromUtf8(texts_.LookupText("message_save_failed_title")),
                        QStringFromUtf8(texts_.LookupText("message_save_failed")) + u'\n' + path +
                            u'\n' + QStringFromUtf8(SaveFailureReason(texts_, error)),
                        QMessageBox::Ok, &mainWindow_->window());
    message.exec();
    FocusPreviewUnderPointer();
}

}  // namespace tavrel
