// The feed's text format, its addresses, the language codes and labels, and the rotation.
#include <gtest/gtest.h>

#include "game/crosspromo/CrossPromoFeed.h"

namespace vimo::crosspromo {
namespace {

// Feeds literal texts to ParseFeed and compares the games that come out, then checks the helpers
// around it: which file names are accepted, which addresses are tried and in what order, the
// button label and the next position. The tests share only this base address and Names, so they
// can run in any order. A video's address is the base followed directly by its file name, which is
// why the base ends in a slash.
constexpr const char* kBase = "https://cdn.example/cross/video/";

// Reduces a parse to its names in feed order, so one comparison covers number, order and identity.
std::vector<std::string> Names(const FeedParse& f) {
    std::vector<std::string> out;
    for (auto& g : f.games) out.push_back(g.name);
    return out;
}

TEST(CrossPromoFeed, ReadsGamesWhateverTheLineEnds) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Blank lines count for nothing, even before the count, and a lone CR ends a line too. In the
    // third text the count 2 takes the next six lines, so "extra" and "more" are never games.
    const Case cases[] = {
        {"unix", "2\nTile Garden\ncom.vimo.tilegarden\ntile.mp4\nStar Courier\ncom.vimo.star\nstar.mp4\n"},
        {"windows, blank lines between",
         "2\r\n\r\nTile Garden\r\ncom.vimo.tilegarden\r\n\r\ntile.mp4\r\nStar "
         "Courier\r\n\r\n\r\ncom.vimo.star\r\n"
         "star.mp4"},
        {"old mac, trailing lines ignored",
         "\r2\rTile Garden\rcom.vimo.tilegarden\rtile.mp4\rStar "
         "Courier\rcom.vimo.star\rstar.mp4\rextra\rmore"},
        {"count with blanks and sign",
         " +2 \nTile Garden\ncom.vimo.tilegarden\ntile.mp4\nStar Courier\ncom.vimo.star\nstar.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedParse f = ParseFeed(c.text, kBase);
        ASSERT_TRUE(f.read);
        EXPECT_FALSE(f.truncated);
        EXPECT_EQ(Names(f), (std::vector<std::string>{"Tile Garden", "Star Courier"}));
        // Fatal, because games[1] below would otherwise read past the end.
        ASSERT_EQ(f.games.size(), 2u);
        EXPECT_EQ(f.games[1].androidAppBundleID, "com.vimo.star");
        EXPECT_EQ(f.games[1].videoClipRemoteURL, "https://cdn.example/cross/video/star.mp4");
        EXPECT_EQ(f.games[1].videoFileName, "star.mp4");
    }
}

TEST(CrossPromoFeed, RejectsWhatIsNotAFeed) {
    // The count must be a whole number that fits: "2.0" and "2x" have something left over, and
    // 99999999999 is above 2147483647. The PNG text ends at its first zero byte, as these are C
    // strings.
    for (const char* text : {"", "\r\n\n", "two\nA\nb\nc.mp4", "2.0\nA\nb\nc.mp4", "99999999999\nA\nb\nc.mp4",
                             "\x89PNG\r\n\x1a\n\0\0", "<html>404</html>", "2x\nA\nb\nc.mp4"}) {
        SCOPED_TRACE(text);
        FeedParse f = ParseFeed(text, kBase);
        EXPECT_FALSE(f.read);
        EXPECT_TRUE(f.games.empty());
        EXPECT_FALSE(f.reason.empty());
    }
}

TEST(CrossPromoFeed, ATruncatedFeedKeepsTheGamesReadSoFar) {
    // In the first text B has no video line, so it is dropped whole. The last count is the largest
    // 32-bit int: it is valid, and only the shortage is reported.
    for (const char* text :
         {"3\nA\na.id\na.mp4\nB\nb.id", "3\nA\na.id\na.mp4\n", "2147483647\nA\na.id\na.mp4"}) {
        SCOPED_TRACE(text);
        FeedParse f = ParseFeed(text, kBase);
        EXPECT_TRUE(f.read);
        EXPECT_TRUE(f.truncated);
        EXPECT_EQ(Names(f), std::vector<std::string>{"A"});
    }
    FeedParse none = ParseFeed("0\nA\na.id\na.mp4", kBase);
    EXPECT_TRUE(none.read);
    EXPECT_FALSE(none.truncated);
    EXPECT_TRUE(none.games.empty());
    EXPECT_TRUE(ParseFeed("-3\nA\na.id\na.mp4", kBase).games.empty());
}

TEST(CrossPromoFeed, SkipsGamesWhoseVideoIsNotAPlainFileName) {
    // A skipped game still uses up its three lines; otherwise B would be read out of step after A
    // is refused.
    FeedParse f = ParseFeed(
        "5\nA\na\n../../prefs.db\nB\nb\nb.mp4\nC\nc\n..\nD\nd\nsub\\d.mp4\nE\ne\n/etc/e.mp4\n", kBase);
    EXPECT_TRUE(f.read);
    EXPECT_EQ(Names(f), std::vector<std::string>{"B"});
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "tab\there", "/x"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    for (const char* good : {"a.mp4", "..a", "video 1.webm", "\xc3\xa9t\xc3\xa9.mp4"})
        EXPECT_TRUE(IsPlainFileName(good)) << good;
}

TEST(CrossPromoFeed, AddressesTryTheLanguageFileThenThePlainOne) {
    auto ids = DefaultLanguageIDs();
    // No code for a language means nullopt, which leaves out the language files.
    auto code = [&](const std::string& language) -> std::optional<std::string> {
        auto it = ids.find(language);
        return it == ids.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    // Https comes before http for each file, and both language addresses before the plain ones.
    EXPECT_EQ(FeedAddresses("https://p/cross/android/", "http://f/cross/android/", "games", code("Turkish")),
              (std::vector<std::string>{
                  "https://p/cross/android/games_TR.txt", "http://f/cross/android/games_TR.txt",
                  "https://p/cross/android/games.txt", "http://f/cross/android/games.txt"}));
    auto swedish = FeedAddresses("https://p/", "http://f/", "games", code("Swedish"));
    EXPECT_EQ(swedish[0], "https://p/games.txt");
    EXPECT_EQ(swedish[1], "http://f/games.txt");
    EXPECT_EQ(ids.size(), 19u);
    EXPECT_EQ(code("Japanese"), "JP");
    EXPECT_EQ(code("Vietnamese"), "VN");
}

TEST(CrossPromoFeed, PlayLabelFollowsTheSystemLanguage) {
    EXPECT_STREQ(PlayLabel("Turkish"), "OYNA");
    EXPECT_STREQ(PlayLabel("Dutch"), "SPELEN");
    EXPECT_STREQ(PlayLabel("ChineseTraditional"), "\u958b\u59cb");
    EXPECT_STREQ(PlayLabel("ChineseSimplified"), "\u5f00\u59cb");
    EXPECT_STREQ(PlayLabel("Swedish"), "PLAY");
    EXPECT_STREQ(PlayLabel("English"), "PLAY");
}

TEST(CrossPromoFeed, RotationAdvancesAndWraps) {
    EXPECT_EQ(NextShowIndex(0, 3), 1);
    EXPECT_EQ(NextShowIndex(1, 3), 2);
    EXPECT_EQ(NextShowIndex(2, 3), 0);
    EXPECT_EQ(NextShowIndex(0, 1), 0);
    EXPECT_EQ(NextShowIndex(0, 0), 0);
    // A plain (7 + 1) % 3 would give 2; a position past the end starts again at 0.
    EXPECT_EQ(NextShowIndex(7, 3), 0);  // a feed that shrank under an old position
}

}  // namespace
}  // namespace vimo::crosspromo
