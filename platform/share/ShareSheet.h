#pragma once
// The platform's share sheet for a plain text with a subject (on a phone: the send intent with
// type text/plain). The desktop has no sheet: it puts the text on the clipboard and the game tells
// the player so.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vimo::platform {

class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    // True when the text was handed over (the sheet shown, or the clipboard set).
    virtual bool Share(const std::string& subject, const std::string& text) = 0;
    // True when the desktop put the text on the clipboard, so the game shows a short note.
    virtual bool CopiesToClipboard() const { return false; }

    // What the game uses; tests install a fake here. Unset: the desktop clipboard.
    static inline std::function<std::unique_ptr<ShareSheet>()> Factory;
    static std::unique_ptr<ShareSheet> Create();
};

// SDL's clipboard; fails (with a log line) when no video subsystem is running.
class ClipboardShareSheet : public ShareSheet {
  public:
    bool Share(const std::string& subject, const std::string& text) override;
    bool CopiesToClipboard() const override { return true; }
};

// For tests: a clipboard of its own.
class FakeShareSheet : public ShareSheet {
  public:
    struct Record {
        std::vector<std::pair<std::string, std::string>> shared;  // subject, text
        std::string clipboard;
        bool fail = false;
    };
    explicit FakeShareSheet(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    bool Share(const std::string& subject, const std::string& text) override;
    bool CopiesToClipboard() const override { return true; }
    static std::shared_ptr<Record> Install();

  private:
    std::shared_ptr<Record> record_;
};

}  // namespace vimo::platform
