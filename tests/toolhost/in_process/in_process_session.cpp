/*
 * Runs a tool library inside the calling process, behind the session interface that ToolSessions
 * works with. Load keeps whatever ToolLibrary::Load returned, and the calls that reach the tool
 * check library_ first: without a library the queries answer nullopt, while Run and OpenSettings
 * return the end that end() reports. The RunnerWait arguments go unused, so a tool that does not
 * return holds its caller.
 */
#include "in_process_session.h"

#include "progress_callback.h"

namespace tavrel::test {

// Never returns null: a failed load still gives a session, one whose library_ is empty. The
// constructor is private, so std::make_unique could not call it.
std::unique_ptr<InProcessSession> InProcessSession::Load(const std::filesystem::path& path) {
    return std::unique_ptr<InProcessSession>(new InProcessSession(ToolLibrary::Load(path)));
}

SessionStatus InProcessSession::end() const {
    if (!library_) return RunnerEnd{EndCause::CannotStart, 0};
    return std::nullopt;
}

std::optional<ToolDescription> InProcessSession::Describe(const RunnerWait&) {
    if (!library_) return std::nullopt;
    return ToolDescription{.label = library_->label(),
                           .name = library_->name(),
                           .version = library_->version(),
                           .author = library_->author(),
                           .options = library_->optionsText(),
                           .isTool = library_->isTool(),
                           .hasSettings = library_->hasSettings(),
                           .hasOptions = library_->hasOptions(),
                           .hasMargin = library_->hasMargin()};
}

std::optional<int> InProcessSession::Margin(const RunnerWait&) {
    if (!library_) return std::nullopt;
    return library_->Margin();
}

SessionStatus InProcessSession::Run(const ToolJob& job,
                                    const std::function<void(std::int32_t)>& progress,
                                    const RunnerWait&) {
    if (!library_) return end();
    // The scope must stay alive until Process returns, since its destructor takes the target away
    // again. An empty progress function is allowed, and reports are then dropped.
    const ProgressScope scope([&progress](int percent) {
        if (progress) progress(percent);
    });
    ImageJob contractJob;
    contractJob.sourceBuffer = const_cast<std::uint8_t*>(job.source->data());
    contractJob.targetBuffer = job.target->data();
    contractJob.maxX = job.maxX;
    contractJob.maxY = job.maxY;
    contractJob.pitch = job.pitch;
    contractJob.byteSize = job.byteSize;
    contractJob.originalImage = static_cast<TavrelImageId>(job.originalImage);
    contractJob.workingImage = static_cast<TavrelImageId>(job.workingImage);
    contractJob.progress = &HostProgressCallback;
    // Initialize comes first because Process takes no arguments: the tool works on what it was
    // handed here.
    library_->Initialize(contractJob);
    library_->Process();
    return std::nullopt;
}

std::optional<bool> InProcessSession::SetOption(const std::string& name, const std::string& value,
                                                const RunnerWait&) {
    if (!library_) return std::nullopt;
    return library_->SetOption(name, value);
}

SessionStatus InProcessSession::OpenSettings(std::uint64_t mainWindow, const RunnerWait&) {
    if (!library_) return end();
    library_->OpenSettings(reinterpret_cast<void*>(mainWindow));
    return std::nullopt;
}

ToolSessionFactory InProcessSessions() {
    return [](const std::filesystem::path& library) -> std::unique_ptr<ToolSession> {
        return InProcessSession::Load(library);
    };
}

}  // namespace tavrel::test
