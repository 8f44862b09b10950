#pragma once
// Opens a link in the app that handles it: web pages in the browser, mailto: in the mail app,
// market: in the store. Only those four schemes are opened; anything else (file:, javascript:,
// garbage) is refused with one log line, because the links come from settings and downloaded feeds.
#include <string>
#include <string_view>
#include <vector>

namespace vimo {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // True when the link was handed to the system (not that anything actually opened).
    virtual bool Open(const std::string& url) = 0;

    // The scheme check shared by every opener; logs the refusal. http and https need a host,
    // mailto and market need something after the colon; no control characters (encode line breaks).
    static bool IsAllowed(std::string_view url);
};

// Desktop: runs `xdg-open URL` (no shell) and reaps the child in the background.
class DesktopUrlOpener : public UrlOpener {
  public:
    bool Open(const std::string& url) override;
};

// For tests: remembers what it was asked to open.
class RecordingUrlOpener : public UrlOpener {
  public:
    bool Open(const std::string& url) override;
    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::string>& refused() const { return refused_; }
    void Clear() {
        opened_.clear();
        refused_.clear();
    }

  private:
    std::vector<std::string> opened_;
    std::vector<std::string> refused_;
};

}  // namespace vimo
