// The promotional feed against a real HTTP server on 127.0.0.1: which addresses are asked in which
// order, what a bad feed leaves, how videos arrive in the data folder (whole, verified, once,
// resumed after a cut), and what an element shows.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Node.h"
#include "engine/services/DataFolder.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "game/crosspromo/CrossPromoBuilder.h"
#include "game/crosspromo/CrossPromoController.h"
#include "game/crosspromo/CrossPromoScript.h"
#include "services/analytics/FirebaseController.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestVideo.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so comparing the result with a
// non-empty clip also proves that the file exists.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a real controller against a local server whose answers the test sets by path. The handler
// runs on the server's threads while the test steps frames, so replies and asked are touched under
// the mutex. World is declared first because http and data are constructed from it.
class CrossPromoTest : public ::testing::Test {
  protected:
    // What the server does for one path. By default it sends the whole body at once with status
    // 200. delayMs holds back the entire answer, while stallMs matters only together with
    // cutAfter.
    struct Reply {
        int status = 200;
        std::string body;
        int delayMs = 0;
        size_t cutAfter = std::string::npos;  // close the connection after this many bytes
        int stallMs = 0;                      // ... having waited this long first
    };
    struct Asked {
        // The range is empty when the request had no Range header, meaning the file was asked for
        // from its start.
        std::string path, range;
    };

    World world;
    HttpClient http{world.runtime};
    HttpTestServer server;
    DataFolder data{world.dataDir};
    std::mutex mutex;
    std::map<std::string, Reply> replies;  // by path; anything else is a 404
    std::vector<Asked> asked;
    fs::path videoDir;
    std::string clip;  // the bytes of a playable test video

    void SetUp() override {
        FirebaseController::InitFirebase();
        // Recorded events live in static state that outlasts a test, and later tests compare exact
        // counts.
        FirebaseController::ClearRecordedEvents();
        server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Reply r;
            {
                // The lock covers just the bookkeeping and the copy of the reply. Holding it
                // through the delays below would block other requests, and also the test when it
                // calls Serve or AskedPaths.
                std::lock_guard lock(mutex);
                // Noted before the lookup, so addresses that end in a 404 appear in the order too.
                asked.push_back({req.path, req.get_header_value("Range")});
                auto it = replies.find(req.path);
                if (it == replies.end()) {
                    res.status = 404;
                    res.set_content("no such file", "text/plain");
                    return;
                }
                r = it->second;
            }
            if (r.delayMs) server.SleepUnlessStopping(std::chrono::milliseconds(r.delayMs));
            // Left unset for a 200, cpp-httplib answers a Range request with 206 and the part asked for.
            if (r.status != 200) res.status = r.status;
            if (r.cutAfter == std::string::npos) {
                res.set_content(r.body, "application/octet-stream");  // the server answers ranges itself
                return;
            }
            // The provider is called after this handler has returned and r is gone, so the body is
            // kept alive by the shared pointer that the lambda copies.
            auto body = std::make_shared<std::string>(r.body);
            size_t cut = r.cutAfter;
            int stall = r.stallMs;
            res.set_content_provider(
                body->size(), "application/octet-stream",
                [this, body, cut, stall](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset >= cut) {
                        if (stall) server.SleepUnlessStopping(std::chrono::milliseconds(stall));
                        return false;  // drops the connection
                    }
                    // Sends everything up to the cut in one write. With a cut at 1000, the first
                    // call has offset 0 and sends 1000 bytes; the next has offset 1000 and drops
                    // the connection above. The cut must not exceed the body's size.
                    sink.write(body->data() + offset, cut - offset);
                    return true;
                });
        });
        ASSERT_TRUE(server.Start());
        // A sibling of the data folder, so the source clip can't be mistaken for a file the
        // controller downloaded.
        videoDir = world.dataDir.parent_path() / (world.dataDir.filename().string() + "-videos");
        fs::create_directories(videoDir);
    }
    void TearDown() override { fs::remove_all(videoDir); }

    // A playable video's bytes; skips the test when ffmpeg is missing.
    bool MakeClip() {
        // Encodes once per test and reuses the bytes. It returns false instead of skipping by
        // itself, because GTEST_SKIP leaves just the function it stands in; each test has to do
        // the skipping.
        if (!clip.empty()) return true;
        auto file =
            testing::MakeColourVideo(videoDir / "clip.mp4", {.secondsEach = 0.5, .width = 32, .height = 24});
        if (!file) return false;
        clip = ReadAll(*file);
        return !clip.empty();
    }

    void Serve(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex);
        // Replaces an earlier reply for the same path, which lets a test repair a broken address
        // between two runs.
        replies[path] = std::move(reply);
    }
    std::vector<std::string> AskedPaths() {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (auto& a : asked) out.push_back(a.path);
        return out;
    }

    // The four base addresses lead to one server but to different folders, so a recorded path
    // tells which base was used. Everything is set before the first frame runs. The controller
    // borrows http and the data folder from the fixture, so a later controller finds the files an
    // earlier one left.
    CrossPromoController* MakeController(const std::string& language = "English", double feedTimeout = 5) {
        auto* c = world.runtime.CreateNode("CrossPromoController")->AddComponent<CrossPromoController>();
        c->serverURLHttps = server.Url("/cross/android/");
        c->serverURLHttp = server.Url("/fallback/android/");
        c->serverVideoURLHttps = server.Url("/cross/video/");
        c->serverVideoURLHttp = server.Url("/fallback/video/");
        c->remoteGameFilename = "games";
        c->feedTimeoutSeconds = feedTimeout;
        c->videoTimeoutSeconds = 10;
        c->http = &http;
        c->dataFolder = &data;
        c->systemLanguage = language;
        return c;
    }
    // A new run: the old owner goes, a new one reads the feed again.
    void Restart(CrossPromoController* old) {
        // Destroyed at once, so the old controller is gone before the record is cleared and the
        // next run starts with an empty list. The pointer passed in is dangling afterwards. The
        // data folder is left alone, because resuming and fetching once depend on it.
        world.runtime.DestroyImmediate(old->node());
        std::lock_guard lock(mutex);
        asked.clear();
    }

    void RunUntilIdle(CrossPromoController* c) {
        // Transfers take real time while frames are simulated, hence the short sleep in each
        // round. The bound turns a controller that never finishes into a failure with its log
        // instead of a hang.
        for (int i = 0; i < 4000 && !c->idle(); ++i) {
            world.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(c->idle()) << world.log.Dump();
    }

    static std::string Feed(const std::vector<std::array<std::string, 3>>& games) {
        // The first line is the number of games, followed by three lines for each: name, store id
        // and video file. One game therefore makes four lines, all ending in CRLF.
        std::string text = std::to_string(games.size()) + "\r\n";
        for (auto& g : games) text += g[0] + "\r\n" + g[1] + "\r\n" + g[2] + "\r\n";
        return text;
    }
};

TEST_F(CrossPromoTest, FeedAddressesAreTriedInOrderUntilOneAnswers) {
    // Just the last address in the order has a feed, so the controller has to go through all the
    // others first.
    Serve("/fallback/android/games.txt", {.body = Feed({{"Tile Garden", "com.vimo.tile", "tile.mp4"}})});
    auto* c = MakeController("Turkish");
    RunUntilIdle(c);
    // The language's own file is tried on both bases before the plain file is tried on either. The
    // video request comes last, since its name is known only from the feed.
    EXPECT_EQ(AskedPaths(),
              (std::vector<std::string>{"/cross/android/games_TR.txt", "/fallback/android/games_TR.txt",
                                        "/cross/android/games.txt", "/fallback/android/games.txt",
                                        "/cross/video/tile.mp4"}));
    EXPECT_EQ(world.log.Count("HTTP/1.1 404 Not Found"), 4);  // three feeds and the missing video
    ASSERT_TRUE(c->Names());
    EXPECT_EQ(*c->Names(), std::vector<std::string>{"Tile Garden"});
    EXPECT_EQ(*c->VideoClipRemoteURL(), std::vector<std::string>{server.Url("/cross/video/tile.mp4")});
    // The local path is filled in although the download failed, so a path in this list does not
    // mean that the file is there.
    EXPECT_EQ(*c->VideoClipLocalURL(), std::vector<std::string>{(world.dataDir / "tile.mp4").string()});
    // One count line and three for the game; the final line break does not add an empty fifth
    // line.
    EXPECT_EQ(c->lines.size(), 4u);
}

TEST_F(CrossPromoTest, LanguageWithoutItsOwnFileAsksForThePlainFeedFirst) {
    // A valid feed without games, ended by a bare LF instead of CRLF. It counts as read, and the
    // show index stays 0.
    Serve("/cross/android/games.txt", {.body = "0\n"});
    auto* c = MakeController("Swedish");
    RunUntilIdle(c);
    EXPECT_EQ(AskedPaths(), std::vector<std::string>{"/cross/android/games.txt"});
    EXPECT_TRUE(c->feedRead());
    EXPECT_EQ(c->GetShowIndex(), 0);
}

TEST_F(CrossPromoTest, BadFeedsLeaveNoGameAndFetchNoVideo) {
    struct Case {
        const char* what;
        Reply feed;
        // Whether the feed is expected to count as read. A feed that breaks off still does, while
        // one whose first line is no number does not.
        bool read;
    };
    const Case cases[] = {
        {"every address fails", {.status = 500, .body = "down"}, false},
        {"first line not a number", {.body = "two\nA\na.id\na.mp4\n"}, false},
        {"garbage", {.body = std::string("\x00\xff\x10garbage\x7f", 12)}, false},
        {"announces more than it holds", {.body = "3\nA\na.id\na.mp4\nB\nb.id\n"}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Both bases get the same bad answer, so the fallback can't rescue the case.
        for (const char* path : {"/cross/android/games.txt", "/fallback/android/games.txt"})
            Serve(path, k.feed);
        // The video is available, so its absence afterwards shows that it was not asked for, not
        // that it could not be had.
        Serve("/cross/video/a.mp4", {.body = "video bytes"});
        auto* c = MakeController();
        RunUntilIdle(c);
        EXPECT_EQ(c->feedRead(), k.read);
        for (auto& p : AskedPaths()) EXPECT_EQ(p.find("/cross/video/"), std::string::npos) << p;
        EXPECT_FALSE(fs::exists(world.dataDir / "a.mp4"));
        if (k.read)
            EXPECT_EQ(*c->Names(), std::vector<std::string>{"A"});
        else
            EXPECT_EQ(c->GetShowIndex(), 0);
        Restart(c);
    }
}

TEST_F(CrossPromoTest, SlowFeedServerTimesOutAndTheFallbackIsAsked) {
    // Three seconds of delay against a limit of 0.3 leaves a wide margin, so a slow machine does
    // not change the outcome.
    Serve("/cross/android/games.txt", {.body = "0\n", .delayMs = 3000});
    Serve("/fallback/android/games.txt", {.body = Feed({{"Star Courier", "com.vimo.star", "star.mp4"}})});
    auto* c = MakeController("English", 0.3);
    // English has its own file name, which neither base has: two 404s, a timeout, then the fallback.
    RunUntilIdle(c);
    EXPECT_TRUE(world.log.Contains("Request timeout")) << world.log.Dump();
    ASSERT_TRUE(c->feedRead());
    // The game is listed even though star.mp4 is not served; a missing video does not remove its
    // game.
    EXPECT_EQ(*c->Names(), std::vector<std::string>{"Star Courier"});
}

TEST_F(CrossPromoTest, VideosArriveWholeAndVerifiedAndAreFetchedOnce) {
    if (!MakeClip()) GTEST_SKIP() << testing::kNoFfmpeg;
    Serve("/cross/android/games.txt", {.body = Feed({{"Tile Garden", "com.vimo.tile", "tile.mp4"},
                                                     {"Star Courier", "com.vimo.star", "star.mp4"}})});
    Serve("/cross/video/tile.mp4", {.body = clip});
    Serve("/cross/video/star.mp4", {.body = clip});
    auto* c = MakeController();
    RunUntilIdle(c);
    for (const char* name : {"tile.mp4", "star.mp4"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadAll(world.dataDir / name), clip);
        // The .part file holds a download in progress and must be gone once the video has its
        // final name.
        EXPECT_FALSE(fs::exists(world.dataDir / (std::string(name) + ".part")));
    }
    // The next run reads the feed again and asks for no video.
    Restart(c);
    c = MakeController();
    RunUntilIdle(c);
    // The whole list is compared, so a repeated video request would show up as an extra entry. The
    // plain feed answers on the first base, which is why its fallback is not asked.
    EXPECT_EQ(AskedPaths(),
              (std::vector<std::string>{"/cross/android/games_EN.txt", "/fallback/android/games_EN.txt",
                                        "/cross/android/games.txt"}));
}

TEST_F(CrossPromoTest, CutDownloadIsNeverPlayedAndResumesWhereItStopped) {
    if (!MakeClip()) GTEST_SKIP() << testing::kNoFfmpeg;
    Serve("/cross/android/games.txt", {.body = Feed({{"Tile Garden", "com.vimo.tile", "tile.mp4"}})});
    // A third of the clip, so there is both something to keep and a good deal left to fetch.
    const size_t cut = clip.size() / 3;
    Serve("/cross/video/tile.mp4", {.body = clip, .cutAfter = cut});
    auto* c = MakeController();
    RunUntilIdle(c);
    const fs::path final = world.dataDir / "tile.mp4", part = world.dataDir / "tile.mp4.part";
    EXPECT_FALSE(fs::exists(final));
    ASSERT_TRUE(fs::exists(part));
    const size_t kept = fs::file_size(part);
    EXPECT_GT(kept, 0u);
    // Bytes still in transit when the connection drops may be lost, so less than the cut can
    // arrive. The test goes on with the size actually found.
    EXPECT_LE(kept, cut);
    // What was kept must be an exact beginning of the video, or appending the rest would give a
    // damaged file.
    EXPECT_EQ(ReadAll(part), clip.substr(0, kept));

    Serve("/cross/video/tile.mp4", {.body = clip});
    Restart(c);
    c = MakeController();
    RunUntilIdle(c);
    {
        std::lock_guard lock(mutex);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().path, "/cross/video/tile.mp4");
        // An open-ended range from the first missing byte: with 1000 bytes kept, it asks for
        // bytes=1000-.
        EXPECT_EQ(asked.back().range, "bytes=" + std::to_string(kept) + "-");
    }
    // Equality with the clip shows that the rest was joined at the right place, with no byte
    // repeated or left out.
    EXPECT_EQ(ReadAll(final), clip);
    EXPECT_FALSE(fs::exists(part));
}

TEST_F(CrossPromoTest, MissingCorruptStalledOrHugeVideosNeverArriveUnderTheirName) {
    if (!MakeClip()) GTEST_SKIP() << testing::kNoFfmpeg;
    // The good video stands behind three that fail, so it arrives only if the controller carries
    // on after each failure.
    Serve("/cross/android/games.txt", {.body = Feed({{"A", "a.id", "missing.mp4"},
                                                     {"B", "b.id", "corrupt.mp4"},
                                                     {"C", "c.id", "slow.mp4"},
                                                     {"D", "d.id", "good.mp4"},
                                                     {"E", "e.id", "huge.mp4"}})});
    std::string corrupt = clip;
    // Flips bits in every third byte and keeps the length, so the transfer itself succeeds and the
    // file can be refused only for its content.
    for (size_t i = 0; i < corrupt.size(); i += 3) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5a);
    Serve("/cross/video/corrupt.mp4", {.body = corrupt});
    // Half the video, then nothing until the time limit ends the transfer.
    Serve("/cross/video/slow.mp4", {.body = clip, .cutAfter = clip.size() / 2, .stallMs = 4000});
    Serve("/cross/video/good.mp4", {.body = clip});
    // 4096 bytes more than the clip, against a limit set below at 100 more. The good clip fits
    // under that limit and this one does not.
    Serve("/cross/video/huge.mp4", {.body = clip + std::string(4096, '\0')});
    auto* c = MakeController();
    // Changed before the first frame, so it applies to every transfer. One second is well below
    // the 4 seconds of the stall.
    c->videoTimeoutSeconds = 1;
    c->videoMaxBytes = clip.size() + 100;
    RunUntilIdle(c);
    // The leftovers of the corrupt and the oversized video go too, so the next run does not resume
    // from them. slow.mp4.part is left out of this list on purpose and checked below.
    for (const char* name : {"missing.mp4", "missing.mp4.part", "corrupt.mp4", "corrupt.mp4.part", "slow.mp4",
                             "huge.mp4", "huge.mp4.part"})
        EXPECT_FALSE(fs::exists(world.dataDir / name)) << name;
    EXPECT_TRUE(fs::exists(world.dataDir / "good.mp4"));  // one bad video does not stop the others
    EXPECT_TRUE(world.log.Contains("corrupt.mp4 is not a playable video")) << world.log.Dump();
    EXPECT_TRUE(world.log.Contains("Request timeout")) << world.log.Dump();
    EXPECT_TRUE(world.log.Contains("Response too large")) << world.log.Dump();
    // What the stalled transfer delivered waits for the next run to be completed.
    EXPECT_EQ(ReadAll(world.dataDir / "slow.mp4.part"), clip.substr(0, clip.size() / 2));
}

// Elements drawn by the feed: a canvas, the owner with three games whose videos are on the device.
class CrossPromoElementTest : public CrossPromoTest {
  protected:
    CrossPromoController* c = nullptr;

    // Videos that should count as already downloaded must be written to the data folder before
    // this call, since it runs the controller until it has finished fetching. Turkish has no feed
    // of its own here, so the plain one is used, and it also sets the language of the play button.
    void Prepare(const std::vector<std::array<std::string, 3>>& games) {
        Serve("/cross/android/games.txt", {.body = Feed(games)});
        c = MakeController("Turkish");
        RunUntilIdle(c);
    }
    // Built as a scene builds it: the element wakes only once it is put away, so building it does not
    // count as an activation.
    CrossPromoScript* Element(const std::string& name) {
        world.runtime.BeginBuild();
        Node* n = world.runtime.CreateNode(name, world.canvas()->node());
        n->sizeDelta = {250, 250};
        CrossPromoBuilder::ElementLook look;
        // Each element gets its own event names, so shows and clicks can be counted separately.
        look.showEvent = name + "_show";
        look.clickEvent = name + "_click";
        auto* s = CrossPromoBuilder::BuildElement(world.runtime, n, look);
        s->videoPlayer->advanceUndrawn = true;
        // Must come before EndBuild: the element would otherwise wake active, use up a game and
        // shift the indices the tests expect.
        n->SetActive(false);
        world.runtime.EndBuild();
        return s;
    }
    void StepUntilShown(CrossPromoScript* s, float seconds = 3) {
        // Counts 60 frames to the second, so the default of 3 allows 180, with a short real sleep
        // in each. Running out of time is not a failure here; callers check bg themselves, and
        // some expect it to stay hidden.
        for (int i = 0; i < seconds * 60 && !s->bg->activeSelf(); ++i) {
            world.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(CrossPromoElementTest, ElementsRotateThroughTheGamesAndOpenTheirStorePages) {
    if (!MakeClip()) GTEST_SKIP() << testing::kNoFfmpeg;
    // Written before Prepare, so the controller finds the files and requests none of them.
    for (const char* f : {"a.mp4", "b.mp4", "c.mp4"}) ASSERT_TRUE(data.WriteAllBytes(f, clip));
    Prepare({{"Game A", "com.a", "a.mp4"}, {"Game B", "com.b", "b.mp4"}, {"Game C", "com.c", "c.mp4"}});
    for (auto& p : AskedPaths())
        EXPECT_EQ(p.find("/cross/video/"), std::string::npos) << p;  // all on the device
    CrossPromoScript* first = Element("menu");
    CrossPromoScript* second = Element("finish");
    struct Step {
        CrossPromoScript* element;
        int index;
        const char* name;
        std::string opened;
    };
    // The two elements share one rotation, which moves on at each activation and wraps after the
    // last game: 1, then 2, then 3 % 3 = 0. An element therefore does not simply get the game
    // after its own last one.
    for (const Step& step : {Step{first, 1, "Game B", "market://details?id=com.b"},
                             Step{second, 2, "Game C", "market://details?id=com.c"},
                             Step{first, 0, "Game A", "market://details?id=com.a"}}) {
        SCOPED_TRACE(step.name);
        // In the third step the first element is still active, and switching on an active node
        // would not be a new activation.
        step.element->node()->SetActive(false);
        step.element->node()->SetActive(true);
        EXPECT_FALSE(step.element->bg->activeSelf());  // nothing shows before the video is ready
        StepUntilShown(step.element);
        ASSERT_TRUE(step.element->bg->activeSelf()) << world.log.Dump();
        EXPECT_EQ(step.element->showIndex, step.index);
        EXPECT_EQ(step.element->nameText->text, step.name);
        EXPECT_EQ(step.element->buttonPlayText->text, "OYNA");
        // Compared by address: the image draws the player's own texture, so new frames appear
        // without being copied over.
        EXPECT_EQ(step.element->rawImage->texture, &step.element->videoPlayer->texture());
        EXPECT_TRUE(step.element->videoPlayer->isPlaying());
        // Emptied for each step, so the comparison below sees just the address opened by this
        // click.
        world.urls.Clear();
        step.element->ButtonDownload();
        EXPECT_EQ(world.urls.opened(), std::vector<std::string>{step.opened});
    }
    // The first element was shown and clicked twice, the second once, which matches the three
    // steps above.
    EXPECT_EQ(FirebaseController::CountOf("menu_show"), 2);
    EXPECT_EQ(FirebaseController::CountOf("finish_show"), 1);
    EXPECT_EQ(FirebaseController::CountOf("menu_click"), 2);
    EXPECT_EQ(FirebaseController::CountOf("finish_click"), 1);
}

TEST_F(CrossPromoElementTest, ElementWaitsForItsVideoAndStaysHiddenWhenItWillNotPlay) {
    if (!MakeClip()) GTEST_SKIP() << testing::kNoFfmpeg;
    // Already stored under its final name, so it is not downloaded and checked again; the fault
    // comes to light when the element tries to play it.
    ASSERT_TRUE(data.WriteAllBytes("broken.mp4", std::string(5000, '\x07')));
    Prepare({{"Later", "com.later", "later.mp4"}, {"Broken", "com.broken", "broken.mp4"}});
    CrossPromoScript* e = Element("menu");
    e->node()->SetActive(true);  // shows game 1: the broken file
    StepUntilShown(e, 1);
    EXPECT_FALSE(e->bg->activeSelf());
    // Exactly one message over a second of frames, so a file that will not play is not tried again
    // each frame.
    EXPECT_EQ(world.log.Count("VideoPlayer: cannot play"), 1);
    // The show event belongs to what the player really sees, so a failed attempt is not counted.
    EXPECT_EQ(FirebaseController::CountOf("menu_show"), 0);

    e->node()->SetActive(false);
    // The second activation moves on from index 1, and with two games 2 % 2 gives 0.
    e->node()->SetActive(true);  // game 0, whose video is not there yet
    world.Step(1);
    EXPECT_FALSE(e->bg->activeSelf());
    // The element is not activated again after this, so it has to notice the new file while it
    // waits.
    ASSERT_TRUE(data.WriteAllBytes("later.mp4", clip));  // the download finishes meanwhile
    StepUntilShown(e);
    EXPECT_TRUE(e->bg->activeSelf());
    EXPECT_EQ(e->nameText->text, "Later");
}

TEST_F(CrossPromoElementTest, WithoutAFeedAnElementStaysHidden) {
    c = MakeController();  // every address 404s
    RunUntilIdle(c);
    CrossPromoScript* e = Element("menu");
    e->node()->SetActive(true);
    world.Step(0.5f);
    EXPECT_FALSE(e->bg->activeSelf());
    // Activating an element without any games leaves the index at 0, as there is nothing to rotate
    // through.
    EXPECT_EQ(e->showIndex, 0);
}

}  // namespace
}  // namespace vimo
