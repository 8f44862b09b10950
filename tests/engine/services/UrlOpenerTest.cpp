/*
 * Runs one table of links through two openers and checks both the verdict and the log line that
 * goes with it. The recording opener takes the whole table and shows which list a link ended up
 * in. The desktop opener gets only the refused rows. A LogCapture is made inside each loop turn,
 * so its counts belong to a single link.
 */
#include "engine/services/UrlOpener.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace vimo {
namespace {

struct UrlCase {
    const char* url;
    bool allowed;
};

// The scheme is matched without regard to case, and a known scheme is not enough: web links also
// need both slashes and a host, mailto needs an address, and a line break spoils an otherwise good
// link.
const UrlCase kCases[] = {
    {"https://example.org/privacy", true},
    {"http://example.org", true},
    {"HTTPS://EXAMPLE.ORG/Terms", true},
    {"mailto:support@example.org?subject=Vimo%20feedback&body=Model: PC", true},
    {"market://details?id=com.example.game", true},
    {"", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"JavaScript:alert(1)", false},
    {"intent://scan/#Intent;scheme=zxing;end", false},
    {"example.org/no-scheme", false},
    {"https:/missing-slash", false},
    {"https://", false},
    {"http:///path-without-host", false},
    {"mailto:", false},
    {"https://example.org/\nX-Injected: 1", false},
    {"\x01\x02garbage", false},
};

TEST(UrlOpenerTest, OnlyWebMailAndStoreLinksAreOpened) {
    for (auto& c : kCases) {
        SCOPED_TRACE(c.url);
        LogCapture log;
        RecordingUrlOpener opener;
        EXPECT_EQ(opener.Open(c.url), c.allowed);
        // A link lands in exactly one of the two lists, so neither a double entry nor a silent
        // drop passes.
        EXPECT_EQ(opener.opened().size(), c.allowed ? 1u : 0u);
        EXPECT_EQ(opener.refused().size(), c.allowed ? 0u : 1u);
        // A refusal is one line; an accepted link logs nothing.
        EXPECT_EQ(log.Count("UrlOpener: refused", spdlog::level::err), c.allowed ? 0 : 1) << log.Dump();
        EXPECT_EQ(log.lines().size(), c.allowed ? 0u : 1u) << log.Dump();
    }
}

TEST(UrlOpenerTest, TheDesktopOpenerRefusesTheSameLinksWithoutStartingAnything) {
    DesktopUrlOpener opener;
    for (auto& c : kCases) {
        if (c.allowed) continue;  // accepted links would launch xdg-open
        SCOPED_TRACE(c.url);
        LogCapture log;
        EXPECT_FALSE(opener.Open(c.url));
        EXPECT_EQ(log.Count("UrlOpener: refused", spdlog::level::err), 1) << log.Dump();
    }
}

TEST(UrlOpenerTest, TheLogNamesTheSchemeButNotTheLink) {
    LogCapture log;
    RecordingUrlOpener opener;
    // The text after the colon holds a token, so a log line that quoted the whole link would leak
    // it.
    opener.Open("javascript:steal('token-1234')");
    EXPECT_TRUE(log.Contains("\"javascript\"")) << log.Dump();
    EXPECT_FALSE(log.Contains("token-1234")) << log.Dump();
}

}  // namespace
}  // namespace vimo
