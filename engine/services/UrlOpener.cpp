/*
 * Checks a link's scheme and form, then either hands it to the desktop's xdg-open or, in the
 * recording opener, just stores it. Both Open methods call IsAllowed first, so a refused link
 * never starts a process and its reason is logged once, there. The recording opener keeps accepted
 * and refused links in separate lists, in call order.
 */
#include "engine/services/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace vimo {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The scheme as written, for the log: printable characters only and not too long, since the link
// may be garbage (or carry a token we must not print).
std::string SchemeForLog(std::string_view url) {
    auto colon = url.find(':');
    std::string_view scheme = colon == std::string_view::npos ? std::string_view{} : url.substr(0, colon);
    std::string out;
    for (char c : scheme.substr(0, 20))
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.') out += c;
    return out;
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    const char* why = nullptr;
    auto colon = url.find(':');
    std::string scheme = colon == std::string_view::npos ? std::string() : Lower(url.substr(0, colon));
    std::string_view rest = colon == std::string_view::npos ? std::string_view{} : url.substr(colon + 1);

    if (url.empty()) {
        why = "the link is empty";
    } else if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "market") {
        why = "only http, https, mailto and market links are opened";
    } else {
        // The unsigned cast keeps UTF-8 bytes from 0x80 up from counting as negative and being
        // refused.
        for (char c : url)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                why = "the link contains control characters";
        if (!why && (scheme == "http" || scheme == "https")) {
            bool hasHost = rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/' && rest[2] != '?' &&
                           rest[2] != '#';
            if (!hasHost) why = "a web link needs a host";
        }
        if (!why && rest.empty()) why = "nothing follows the scheme";
    }
    if (!why) return true;
    std::string shown = SchemeForLog(url);
    Debug::LogError(
        "UrlOpener: refused to open a link" +
        (shown.empty() ? std::string(" without a scheme") : " with the scheme \"" + shown + "\"") + " (" +
        why + ").");
    return false;
}

bool DesktopUrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) return false;
    pid_t pid = 0;
    char program[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    // No shell is involved, so '&' or '?' in the link arrives unchanged. Errors come back as the
    // return value, not in errno.
    int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::LogError(std::string("UrlOpener: could not start xdg-open (") + std::strerror(rc) + ").");
        return false;
    }
    // xdg-open may linger while the browser starts; wait for it off the main thread so no zombie is
    // left and no frame waits.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means only that xdg-open was started; its exit status is dropped.
    return true;
}

bool RecordingUrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        refused_.push_back(url);
        return false;
    }
    opened_.push_back(url);
    return true;
}

}  // namespace vimo
