/*
 * Hands a text to the sheet that ShareSheet::Create picks, the installed factory's or else the
 * clipboard one, and answers false when nothing was handed over.
 */
#include "platform/share/ShareSheet.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace vimo::platform {

std::unique_ptr<ShareSheet> ShareSheet::Create() {
    if (Factory) return Factory();
    return std::make_unique<ClipboardShareSheet>();
}

bool ClipboardShareSheet::Share(const std::string&, const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        Debug::LogError("share: no window, so no clipboard to put the link on");
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Debug::LogError(std::string("share: the clipboard refused the link: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool FakeShareSheet::Share(const std::string& subject, const std::string& text) {
    // A simulated failure leaves both the list and the clipboard as they were.
    if (record_->fail) return false;
    record_->shared.emplace_back(subject, text);
    record_->clipboard = text;
    return true;
}

std::shared_ptr<FakeShareSheet::Record> FakeShareSheet::Install() {
    auto record = std::make_shared<Record>();
    // The factory and the fakes it makes hold the same record, so a test can still read it after a
    // fake is gone.
    ShareSheet::Factory = [record] { return std::make_unique<FakeShareSheet>(record); };
    return record;
}

}  // namespace vimo::platform
