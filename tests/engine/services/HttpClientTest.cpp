#include "engine/services/HttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/services/HttpClientTesting.h"
#include "tests/support/HttpTestServer.h"

namespace vimo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Where and when a callback ran.
struct Delivery {
    bool called = false;
    // Counted beside the flag so that a second delivery of the same reply would show.
    int calls = 0;
    HttpResult result;
    std::thread::id thread;
    bool insideStep = false;
    // Stays at -1 until the callback has run.
    long long frame = -1;
};

// Holds back the loader of every client's first request made while it lives, until Release(), and
// then ends loading with `verdict` (empty: the real library). The hold gives up after a few seconds,
// so that a client that waited for the loader inside Send fails the test instead of hanging it. The
// loaders it held are through before the next test's are held.
class HeldLoader {
  public:
    explicit HeldLoader(std::string verdict = {}) {
        // Hook takes the same mutex, so a loader that starts while this resets the state sees
        // either none of it or all of it.
        std::lock_guard lock(mutex_);
        verdict_ = std::move(verdict);
        open_ = false;
        calls_ = 0;
        done_ = 0;
        detail::curlLoadHookForTests = &Hook;
    }
    ~HeldLoader() {
        // Taken away first, so that no further loader picks up the hook while the held ones are
        // let go and waited for.
        detail::curlLoadHookForTests = nullptr;
        Release();
        // Locked only after Release, which takes this mutex itself: std::mutex is not recursive,
        // and holding it across that call would deadlock.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 5s, [] { return done_ == calls_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int calls() const { return calls_; }  // loaders started
    int done() const { return done_; }    // loaders past the hold

  private:
    // Counts itself as started, waits for the gate and counts itself as through, whether it was
    // released or the wait ran out. Waiting gives up the mutex, so Release can get in meanwhile.
    static std::string Hook() {
        std::unique_lock lock(mutex_);
        ++calls_;
        changed_.wait_for(lock, 3s, [] { return open_; });
        ++done_;
        changed_.notify_all();
        return verdict_;
    }
    // The state is static because Hook has no object to reach it through. So one HeldLoader may
    // live at a time: a second would reset the gate and the counters of the first.
    static inline std::mutex mutex_;
    static inline std::condition_variable changed_;
    static inline bool open_ = false;
    static inline std::string verdict_;
    // Atomic because calls() and done() read them without the mutex.
    static inline std::atomic<int> calls_{0}, done_{0};
};

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Custom", "custom value");
            res.set_content("hello body", "text/plain");
        });
        server.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                "X-Ok=" + req.get_header_value("X-Ok") + ";X-Bad=" + req.get_header_value("X-Bad"),
                "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.SleepUnlessStopping(3000ms);
            res.set_content("late", "text/plain");
        });
        server.Get("/dated", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", "Wed, 23 Dec 2026 04:27:00 GMT");
            res.set_content("", "text/plain");
        });
        server.Get("/old",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'b'), "application/octet-stream");
        });
        // 3000 bytes; without a Range header the connection drops after the first 1000.
        server.Get("/cut", [](const httplib::Request& req, httplib::Response& res) {
            static const std::string whole(3000, 'w');
            if (req.has_header("Range")) {
                res.set_content(whole, "application/octet-stream");  // the server answers the range (206)
                return;
            }
            res.set_content_provider(whole.size(), "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= 1000) return false;
                                         sink.write(whole.data(), 1000);
                                         return true;
                                     });
        });
        // Echoes what was posted, so a test sees the body arrive byte for byte.
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Type", req.get_header_value("Content-Type"));
            res.set_header("X-Expect", req.get_header_value("Expect"));
            res.set_content(req.body, "application/octet-stream");
        });
        server.Post("/moved",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        ASSERT_TRUE(server.Start());
    }

    // The callback writes through references to d and to the fixture, and copies the result so
    // that the test can read it after the callback has returned.
    HttpCallback Record(Delivery& d) {
        return [this, &d](const HttpResult& r) {
            d.called = true;
            ++d.calls;
            d.result = r;
            d.thread = std::this_thread::get_id();
            // Set by StepUntil around its call of runtime.Step, so it is true just for callbacks
            // run from inside that step; a test that calls Step directly does not set it.
            d.insideStep = stepping;
            d.frame = runtime.time.frameCount;
        };
    }

    // Steps 1/60 s frames (sleeping a little between them, like a real frame loop) until `done`
    // holds or `limit` of real time has passed.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
        auto end = Clock::now() + limit;
        // The condition is tested before the first step, so one that already holds runs no frame.
        while (!done() && Clock::now() < end) {
            stepping = true;
            runtime.Step(1.f / 60.f);
            stepping = false;
            std::this_thread::sleep_for(2ms);
        }
        // Asked once more, so that a condition met in the last frame counts even though the time
        // is up. With a condition that is never true, the function simply runs frames for the
        // whole limit; several tests use it so, to give an unwanted callback time to show.
        return done();
    }

    // Members are destroyed in reverse order: the client goes before the runtime it was made with,
    // and the server stays up until both are gone.
    HttpTestServer server;
    Runtime runtime;
    HttpClient client{runtime};
    bool stepping = false;
};

TEST_F(HttpClientTest, GetCompletesOnTheMainThreadInsideStep) {
    Delivery d;
    HttpRequest req = client.Get(server.Url("/hello"), 5, Record(d));
    std::this_thread::sleep_for(100ms);  // the reply is surely there, but no frame ran
    EXPECT_FALSE(d.called);
    EXPECT_FALSE(req.isDone());

    ASSERT_TRUE(StepUntil([&] { return d.called; }));
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.thread, std::this_thread::get_id());
    EXPECT_TRUE(d.insideStep);
    EXPECT_GE(d.frame, 1);
    EXPECT_TRUE(d.result.ok()) << d.result.errorText << " " << d.result.detail;
    EXPECT_EQ(d.result.statusCode, 200);
    EXPECT_EQ(d.result.body, "hello body");
    // The server sent X-Custom and the lookups use other spellings, so header names must be
    // matched without regard to case.
    EXPECT_EQ(d.result.headers.Get("x-custom"), "custom value");
    EXPECT_EQ(d.result.headers.Get("CONTENT-TYPE"), "text/plain");
    EXPECT_TRUE(req.isDone());
    EXPECT_EQ(req.result().body, "hello body");
    EXPECT_EQ(client.activeCount(), 0);
}

TEST_F(HttpClientTest, HeadGetsHeadersWithoutABody) {
    Delivery d;
    client.Head(server.Url("/hello"), 5, Record(d));
    ASSERT_TRUE(StepUntil([&] { return d.called; }));
    EXPECT_TRUE(d.result.ok());
    EXPECT_EQ(d.result.statusCode, 200);
    EXPECT_TRUE(d.result.body.empty());
    // The length is that of the body a GET would have brought, although a HEAD reply carries none.
    EXPECT_TRUE(d.result.headers.Has("Content-Length"));
    EXPECT_EQ(d.result.headers.Get("x-custom"), "custom value");
}

TEST_F(HttpClientTest, PostSendsItsBodyWhole) {
    // Small, with a NUL, and large enough that libcurl would otherwise ask for "100 Continue" first.
    const std::string bodies[] = {"", std::string("a\0b", 3), std::string(200000, 'p') + "end"};
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body.size());
        Delivery d;
        client.Post(server.Url("/echo"), body, "application/json", 5, Record(d));
        ASSERT_TRUE(StepUntil([&] { return d.called; }));
        EXPECT_TRUE(d.result.ok()) << d.result.errorText << " " << d.result.detail;
        EXPECT_EQ(d.result.statusCode, 200);
        EXPECT_EQ(d.result.body, body);
        EXPECT_EQ(d.result.headers.Get("X-Type"), "application/json");
        EXPECT_EQ(d.result.headers.Get("X-Expect"), "");
    }
}

TEST_F(HttpClientTest, APostIsNotCarriedOverARedirect) {
    Delivery d;
    client.Post(server.Url("/moved"), "{}", "application/json", 5, Record(d));
    ASSERT_TRUE(StepUntil([&] { return d.called; }));
    EXPECT_EQ(d.result.statusCode, 302);
    EXPECT_TRUE(d.result.body.empty());
}

TEST_F(HttpClientTest, FailuresAreTold) {
    struct Case {
        const char* name;
        std::string method;
        std::string url;
        double timeout;
        HttpErrorKind kind;
        long status;
        const char* errorText;
    };
    // The status is 0 where no HTTP reply came in. With a 404 the server did answer, so the error
    // text is its status line and the kind is ProtocolError. The last two URLs must be refused as
    // invalid, the file URL among them.
    const Case cases[] = {
        {"missing page", "GET", server.Url("/nope"), 5, HttpErrorKind::ProtocolError, 404,
         "HTTP/1.1 404 Not Found"},
        {"missing page, HEAD", "HEAD", server.Url("/nope"), 5, HttpErrorKind::ProtocolError, 404,
         "HTTP/1.1 404 Not Found"},
        {"slow server", "GET", server.Url("/slow"), 0.3, HttpErrorKind::Timeout, 0, "Request timeout"},
        {"nobody listening", "HEAD", "http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/", 5,
         HttpErrorKind::ConnectionError, 0, "Cannot connect to destination host"},
        {"local file", "GET", "file:///etc/passwd", 5, HttpErrorKind::ConnectionError, 0, "Invalid URL"},
        {"garbage", "GET", "::not a url::", 5, HttpErrorKind::ConnectionError, 0, "Invalid URL"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Delivery d;
        auto started = Clock::now();
        // Goes through Send with the method as text, so GET and HEAD rows share one path; the
        // empty braces mean no extra headers.
        client.Send({c.method, c.url, c.timeout, {}}, Record(d));
        ASSERT_TRUE(StepUntil([&] { return d.called; }));
        auto took = Clock::now() - started;
        EXPECT_EQ(d.result.error, c.kind) << ToString(d.result.error) << ": " << d.result.detail;
        EXPECT_EQ(d.result.statusCode, c.status);
        EXPECT_EQ(d.result.errorText, c.errorText);
        EXPECT_TRUE(d.insideStep);
        EXPECT_FALSE(d.result.ok());
        // A timeout counts as a connection error here too. ProtocolError is the one kind in the
        // table for which it is false, since there a reply did arrive.
        EXPECT_EQ(d.result.connectionError(), c.kind != HttpErrorKind::ProtocolError);
        if (c.kind == HttpErrorKind::Timeout) {
            EXPECT_GE(took, 300ms);
            EXPECT_LT(took, 2500ms);  // well before the handler would have answered
        }
    }
}

TEST_F(HttpClientTest, TheDateHeaderArrivesOnlyWhenTheServerSendsOne) {
    Delivery dated, plain;
    client.Get(server.Url("/dated"), 5, Record(dated));
    client.Get(server.Url("/hello"), 5, Record(plain));
    ASSERT_TRUE(StepUntil([&] { return dated.called && plain.called; }));
    EXPECT_EQ(dated.result.headers.Get("date"), "Wed, 23 Dec 2026 04:27:00 GMT");
    EXPECT_FALSE(plain.result.headers.Has("Date"));
}

TEST_F(HttpClientTest, RedirectsAreFollowedAndOnlyTheLastReplyCounts) {
    Delivery d;
    client.Get(server.Url("/old"), 5, Record(d));
    ASSERT_TRUE(StepUntil([&] { return d.called; }));
    EXPECT_TRUE(d.result.ok());
    EXPECT_EQ(d.result.statusCode, 200);
    EXPECT_EQ(d.result.body, "hello body");
    // The redirect's own reply had a Location header, so finding it here would mean that headers
    // of the two replies had been mixed.
    EXPECT_FALSE(d.result.headers.Has("Location"));
}

TEST_F(HttpClientTest, AReplyOverTheLimitIsADataProcessingError) {
    // Below the 5000 bytes that /big sends, so the reply must fail, and without handing over the
    // part that fitted.
    client.SetMaxBodyBytes(1000);
    Delivery d;
    client.Get(server.Url("/big"), 5, Record(d));
    ASSERT_TRUE(StepUntil([&] { return d.called; }));
    EXPECT_EQ(d.result.error, HttpErrorKind::DataProcessingError);
    EXPECT_TRUE(d.result.body.empty());
}

// A request may ask for a lower limit than its client's; the other requests keep the client's.
TEST_F(HttpClientTest, ARequestMayLowerItsOwnBodyLimit) {
    Delivery capped, plain;
    client.Send({.url = server.Url("/big"), .timeoutSeconds = 5, .headers = {}, .maxBodyBytes = 1000},
                Record(capped));
    client.Get(server.Url("/big"), 5, Record(plain));
    ASSERT_TRUE(StepUntil([&] { return capped.called && plain.called; }));
    EXPECT_EQ(capped.result.error, HttpErrorKind::DataProcessingError);
    EXPECT_TRUE(capped.result.body.empty());
    EXPECT_TRUE(plain.result.ok());
    EXPECT_EQ(plain.result.body.size(), 5000u);
}

// A transfer cut short is a connection error that still hands over what arrived, and a Range request
// gets the rest: what a resumable download is built on.
TEST_F(HttpClientTest, ACutTransferKeepsWhatArrivedAndARangeAsksForTheRest) {
    const std::string whole(3000, 'w');
    Delivery cut, rest;
    client.Send(
        {.url = server.Url("/cut"), .timeoutSeconds = 5, .headers = {{"Accept-Encoding", "identity"}}},
        Record(cut));
    ASSERT_TRUE(StepUntil([&] { return cut.called; }));
    EXPECT_TRUE(cut.result.connectionError());
    EXPECT_EQ(cut.result.statusCode, 200);
    EXPECT_EQ(cut.result.body, whole.substr(0, 1000));
    client.Send({.url = server.Url("/cut"),
                 .timeoutSeconds = 5,
                 .headers = {{"Accept-Encoding", "identity"}, {"Range", "bytes=1000-"}}},
                Record(rest));
    ASSERT_TRUE(StepUntil([&] { return rest.called; }));
    EXPECT_TRUE(rest.result.ok());
    EXPECT_EQ(rest.result.statusCode, 206);
    EXPECT_EQ(rest.result.headers.Get("Content-Range"), "bytes 1000-2999/3000");
    EXPECT_EQ(rest.result.body, whole.substr(1000));
}

// Large replies arrive whole however they are sent, but at most about 1 MiB of each is taken per
// frame (copied or inflated), so a 5 MiB body needs several frames and never holds one for long.
TEST_F(HttpClientTest, LargeRepliesArriveWholeAFrameShareAtATime) {
    constexpr size_t kSize = 5u << 20;
    std::string expected(kSize, '\0');
    for (size_t i = 0; i < kSize; ++i) expected[i] = HttpTestServer::GeneratedByte(i);
    const std::string gzip = CompressForReply(expected, 31), zlib = CompressForReply(expected, 15);
    server.Stop();
    HttpTestServer large;
    large.GetGenerated("/length", kSize, false);
    large.GetGenerated("/chunked", kSize, true);
    // Each handler copies a pointer to its body, so gzip and zlib are declared before the server
    // and outlive it. The init captures are there because a lambda cannot capture structured
    // bindings by name before C++20. The deflate coding of HTTP is deflate data in a zlib wrapper,
    // hence zlib for that path.
    for (auto [path, body, coding] :
         {std::tuple{"/gzip", &gzip, "gzip"}, std::tuple{"/deflate", &zlib, "deflate"}})
        large.Get(path, [body = body, coding = coding](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", coding);
            res.set_content(*body, "application/octet-stream");
        });
    ASSERT_TRUE(large.Start());
    for (const char* path : {"/length", "/chunked", "/gzip", "/deflate"}) {
        SCOPED_TRACE(path);
        Delivery d;
        const long long started = runtime.time.frameCount;
        client.Get(large.Url(path), 20, Record(d));
        ASSERT_TRUE(StepUntil([&] { return d.called; }, 20000ms));
        EXPECT_TRUE(d.result.ok()) << d.result.errorText << ": " << d.result.detail;
        EXPECT_EQ(d.result.body.size(), kSize);
        // Compared inside EXPECT_TRUE, so a mismatch does not print two bodies of 5 MiB.
        EXPECT_TRUE(d.result.body == expected);
        // At about 1 MiB a frame, 5 MiB cannot be through in fewer than five frames, counted from
        // the frame in which the request was made.
        EXPECT_GE(d.frame - started, 5);
    }
}

// A body of unknown length is collected in blocks of growing size and joined at the end: sizes
// around the block edges, all arriving at once so that they share each frame's time.
TEST_F(HttpClientTest, ChunkedRepliesAroundTheBlockEdgesArriveWholeTogether) {
    constexpr size_t k = 1024;
    // Just below, at and just above 64 KiB (65535, 65536, 65537), then 192 KiB, which is 64 + 128,
    // with and without one more byte. The ends are a single byte and 3 MiB.
    const size_t sizes[] = {1, 64 * k - 1, 64 * k, 64 * k + 1, 192 * k, 192 * k + 1, 3 * 1024 * k};
    server.Stop();
    HttpTestServer chunked;
    for (size_t size : sizes) chunked.GetGenerated("/" + std::to_string(size), size, true);
    ASSERT_TRUE(chunked.Start());
    // Given its full size at once, because the callbacks hold references to the elements; a vector
    // that grew later would move them.
    std::vector<Delivery> deliveries(std::size(sizes));
    for (size_t i = 0; i < std::size(sizes); ++i)
        client.Get(chunked.Url("/" + std::to_string(sizes[i])), 20, Record(deliveries[i]));
    ASSERT_TRUE(StepUntil(
        [&] { return std::all_of(deliveries.begin(), deliveries.end(), [](auto& d) { return d.called; }); },
        20000ms));
    for (size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(sizes[i]);
        const HttpResult& r = deliveries[i].result;
        EXPECT_TRUE(r.ok()) << r.errorText << ": " << r.detail;
        ASSERT_EQ(r.body.size(), sizes[i]);
        // Counts equal bytes up to the first difference, so a failure gives its position and not
        // the whole body.
        size_t wrong = 0;
        while (wrong < r.body.size() && r.body[wrong] == HttpTestServer::GeneratedByte(wrong)) ++wrong;
        EXPECT_EQ(wrong, sizes[i]) << "first wrong byte";
    }
}

TEST_F(HttpClientTest, OversizeRepliesAreRefusedWithoutBeingKept) {
    // This counter and the compressed body below are declared before the server whose routes refer
    // to them, so they outlive it.
    std::atomic<size_t> served{0};
    const std::string bomb = GzipOfZeros(64u << 20);
    server.Stop();
    HttpTestServer large;
    large.GetGenerated("/declared", 1u << 30, false, &served);
    // 1 TiB in chunks, with no length announced. The cast comes first because shifting a 32-bit 1
    // by 40 would be undefined.
    large.GetGenerated("/endless", size_t(1) << 40, true);
    large.Get("/bomb", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(bomb, "application/octet-stream");
    });
    large.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        // Starts like a gzip header and goes on with text that cannot be inflated. The length is
        // explicit because the fourth byte is zero: 4 + 18 = 22.
        res.set_content(std::string("\x1f\x8b\x08\x00not deflate at all", 22), "application/octet-stream");
    });
    ASSERT_TRUE(large.Start());
    struct Case {
        const char* path;
        size_t limit;
        const char* errorText;
    };
    // Each reply gives itself away at another point: /declared by its Content-Length, /endless
    // only once more than 8 MiB have come in, /bomb by its inflated size, since its compressed
    // form is far below the limit, and /broken in decoding.
    const Case cases[] = {
        {"/declared", 256u << 20, "Response too large"},  // a Content-Length of 1 GiB, refused at once
        {"/endless", 8u << 20, "Response too large"},
        {"/bomb", 8u << 20, "Response too large"},  // 64 KiB that inflate to 64 MiB
        {"/broken", 8u << 20, "Response could not be decoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        client.SetMaxBodyBytes(c.limit);
        Delivery d;
        client.Get(large.Url(c.path), 20, Record(d));
        ASSERT_TRUE(StepUntil([&] { return d.called; }, 20000ms));
        EXPECT_EQ(d.result.error, HttpErrorKind::DataProcessingError) << ToString(d.result.error);
        EXPECT_EQ(d.result.errorText, c.errorText) << d.result.detail;
        EXPECT_TRUE(d.result.body.empty());
    }
    // What the server managed to push into the connection before it was dropped, not the gigabyte.
    EXPECT_LT(served.load(), 16u << 20);
}

// A request that wants only the headers (a time source's Date) ends where the body begins: an
// endless or huge reply finishes at once, as a success with its status and headers and no body.
TEST_F(HttpClientTest, ARequestThatKeepsNoBodyEndsAtTheHeaders) {
    std::atomic<size_t> served{0};
    server.Stop();
    HttpTestServer large;
    large.Get("/dated", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "Fri, 01 Jan 2027 03:00:00 GMT");
        res.set_content("a small body", "text/plain");
    });
    large.GetGenerated("/endless", size_t(1) << 40, true, &served);
    large.GetGenerated("/declared", 1u << 30, false);
    ASSERT_TRUE(large.Start());
    for (const char* path : {"/dated", "/endless", "/declared"}) {
        SCOPED_TRACE(path);
        Delivery d;
        HttpRequestOptions options;
        options.url = large.Url(path);
        options.timeoutSeconds = 20;
        options.keepBody = false;
        client.Send(options, Record(d));
        ASSERT_TRUE(StepUntil([&] { return d.called; }, 20000ms));
        EXPECT_TRUE(d.result.ok()) << d.result.errorText << ": " << d.result.detail;
        EXPECT_EQ(d.result.statusCode, 200);
        EXPECT_TRUE(d.result.body.empty());
        if (std::string_view(path) == "/dated") {
            EXPECT_EQ(d.result.headers.Get("date"), "Fri, 01 Jan 2027 03:00:00 GMT");
        }
    }
    EXPECT_LT(served.load(), 16u << 20);
}

TEST_F(HttpClientTest, ACancelledRequestRunsNoCallback) {
    Delivery slow, fast;
    HttpRequest req = client.Get(server.Url("/slow"), 5, Record(slow));
    client.Get(server.Url("/hello"), 5, Record(fast));
    // One frame runs before the cancel, so the request has been through a step and is not just
    // waiting to start.
    runtime.Step(1.f / 60.f);
    req.Cancel();
    // Cancel settles the handle at once, without a further frame.
    EXPECT_TRUE(req.isDone());
    EXPECT_TRUE(req.result().cancelled);
    ASSERT_TRUE(StepUntil([&] { return fast.called; }));
    // Goes on for 200 ms after the other reply, so that a callback from the cancelled request
    // would be noticed.
    StepUntil([] { return false; }, 200ms);
    EXPECT_FALSE(slow.called);
    EXPECT_EQ(client.activeCount(), 0);
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsEverythingSilently) {
    Delivery a, b;
    HttpRequest req;
    {
        HttpClient local(runtime);
        req = local.Get(server.Url("/slow"), 5, Record(a));
        local.Get(server.Url("/hello"), 5, Record(b));
        // Usually enough for /hello to be answered. As no frame runs in between, its reply is
        // still undelivered when the client is destroyed, while /slow is still open.
        std::this_thread::sleep_for(50ms);
    }
    StepUntil([] { return false; }, 300ms);  // the runtime goes on without the client
    EXPECT_FALSE(a.called);
    EXPECT_FALSE(b.called);
    // The handle outlives the client and must report the request as over, not as pending for ever.
    EXPECT_TRUE(req.isDone());
    req.Cancel();  // harmless once the client is gone
}

// Whichever reply is delivered first destroys the client; the other one, finished or not, is then
// never delivered.
TEST_F(HttpClientTest, ACallbackMayDestroyTheClient) {
    auto owned = std::make_unique<HttpClient>(runtime);
    int calls = 0;
    // Destroys the client while its own delivery is still on the call stack, so the client must
    // not touch its members once the callback returns.
    auto destroy = [&](const HttpResult&) {
        ++calls;
        owned.reset();
    };
    owned->Get(server.Url("/hello"), 5, destroy);
    owned->Get(server.Url("/hello"), 5, destroy);
    std::this_thread::sleep_for(100ms);  // usually both replies are in before the next frame
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    // More frames, in which the second reply would raise the count to 2 if it were still
    // delivered.
    StepUntil([] { return false; }, 100ms);
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, ACallbackMayStartTheNextRequest) {
    Delivery second;
    // Calls Get from inside a delivery, so the client takes on a new request while it is still
    // handing out the first reply.
    client.Get(server.Url("/hello"), 5,
               [&](const HttpResult&) { client.Get(server.Url("/dated"), 5, Record(second)); });
    ASSERT_TRUE(StepUntil([&] { return second.called; }));
    EXPECT_TRUE(second.result.headers.Has("Date"));
}

TEST_F(HttpClientTest, AnUntrustedCertificateIsRefused) {
    HttpTestServer tls(HttpTestServer::SelfSignedTls{});
    tls.Get("/hello",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    ASSERT_TRUE(tls.Start());
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix: 0 if the URL begins with https, npos otherwise.
    ASSERT_EQ(tls.Url().rfind("https://", 0), 0u);
    Delivery d;
    client.Get(tls.Url("/hello"), 5, Record(d));
    ASSERT_TRUE(StepUntil([&] { return d.called; }));
    EXPECT_EQ(d.result.error, HttpErrorKind::ConnectionError) << d.result.detail;
    EXPECT_EQ(d.result.errorText, "Unable to complete SSL connection") << d.result.detail;
    // The failure is the certificate, not a server that does not speak TLS.
    EXPECT_NE(d.result.detail.find("certificate"), std::string::npos) << d.result.detail;
    EXPECT_TRUE(d.result.body.empty());
}

// The library loads at the first request, not when a client is made; what is asked meanwhile waits
// without holding the caller and behaves like any other request once the library is in.
TEST_F(HttpClientTest, RequestsMadeWhileTheLibraryLoadsWaitForItWithoutBlocking) {
    // Must exist before the first request, which is what starts the loading. Declared before the
    // client, it is also destroyed after it.
    HeldLoader loader;
    HttpClient fresh(runtime);
    StepUntil([] { return false; }, 50ms);
    EXPECT_EQ(loader.calls(), 0);

    Delivery hello, cancelled, dropped;
    HttpRequest first =
        fresh.Send({"GET", server.Url("/headers"), 5, {{"X-Ok", "yes"}, {"X-Bad", "a\r\nb"}}}, Record(hello));
    HttpRequest second = fresh.Get(server.Url("/hello"), 5, Record(cancelled));
    fresh.Get(server.Url("/hello"), 5, Record(dropped));
    EXPECT_EQ(loader.done(), 0);  // Send did not wait for the loader
    EXPECT_EQ(fresh.activeCount(), 3);
    StepUntil([] { return false; }, 100ms);
    EXPECT_FALSE(hello.called);
    EXPECT_FALSE(first.isDone());

    second.Cancel();
    EXPECT_TRUE(second.isDone());
    EXPECT_TRUE(second.result().cancelled);
    // Cancelling a queued request takes it off the count at once, from 3 to 2, although the
    // library is still loading.
    EXPECT_EQ(fresh.activeCount(), 2);
    loader.Release();
    ASSERT_TRUE(StepUntil([&] { return hello.called; }));
    EXPECT_TRUE(hello.insideStep);
    EXPECT_TRUE(hello.result.ok()) << hello.result.errorText << " " << hello.result.detail;
    EXPECT_EQ(hello.result.body, "X-Ok=yes;X-Bad=");  // a header with a line break is dropped
    EXPECT_TRUE(first.isDone());
    // Waits for the last open request, without which the count of 0 below might come too early.
    StepUntil([&] { return dropped.called; });
    EXPECT_FALSE(cancelled.called);
    EXPECT_EQ(fresh.activeCount(), 0);
    // Three requests were queued, yet the library was loaded once.
    EXPECT_EQ(loader.calls(), 1);
}

// A request's timeout counts from the call that made it: the wait for the library is part of the
// caller's wait for an answer.
TEST_F(HttpClientTest, AQueuedRequestTimesOutWhileTheLibraryStillLoads) {
    HeldLoader loader;
    HttpClient fresh(runtime);
    Delivery d;
    const auto started = Clock::now();
    fresh.Get(server.Url("/hello"), 0.3, Record(d));
    // The limit of 2.5 s is shorter than the loader's hold of 3 s, and Release is not called, so
    // the timeout has to come from the queue; the count of loaders past the hold, still 0,
    // confirms it.
    ASSERT_TRUE(StepUntil([&] { return d.called; }, 2500ms));
    EXPECT_GE(Clock::now() - started, 300ms);
    EXPECT_EQ(loader.done(), 0);
    EXPECT_TRUE(d.insideStep);
    EXPECT_EQ(d.result.error, HttpErrorKind::Timeout);
    EXPECT_EQ(d.result.errorText, "Request timeout");
    EXPECT_EQ(fresh.activeCount(), 0);
}

TEST_F(HttpClientTest, AClientDestroyedOrClearedWithQueuedRequestsCallsNobody) {
    HeldLoader loader;
    Delivery a, b, c;
    HttpRequest req;
    {
        HttpClient local(runtime);
        req = local.Get(server.Url("/hello"), 5, Record(a));
        local.Head(server.Url("/hello"), 5, Record(b));
    }
    // Destroying the client settles its queued request even though the loader is still held.
    EXPECT_TRUE(req.isDone());
    HttpClient cleared(runtime);
    cleared.Get(server.Url("/hello"), 5, Record(c));
    // Here the client itself lives on and just its queue is emptied.
    cleared.CancelAll();
    EXPECT_EQ(cleared.activeCount(), 0);
    // Let go only now, so loading ends with one client gone and the other with nothing queued, and
    // neither may call back.
    loader.Release();
    StepUntil([] { return false; }, 300ms);
    EXPECT_FALSE(a.called);
    EXPECT_FALSE(b.called);
    EXPECT_FALSE(c.called);
    req.Cancel();  // harmless once the client is gone
}

// Without the library every request fails, the queued ones and the later ones alike, each told in
// a frame, never inside the call that made it.
TEST_F(HttpClientTest, WithoutTheLibraryEveryRequestFailsInAFrame) {
    const std::string why = "libcurl could not be loaded: libcurl.so.4: cannot open shared object file";
    // The hook returns this text as the outcome of loading; it must come back unchanged as the
    // detail of both results.
    HeldLoader loader(why);
    HttpClient fresh(runtime);
    Delivery queued, later;
    fresh.Get(server.Url("/hello"), 5, Record(queued));
    loader.Release();
    ASSERT_TRUE(StepUntil([&] { return queued.called; }));
    // Made after the failure is already known, and still it must be told in a later frame and not
    // from within Head.
    fresh.Head(server.Url("/hello"), 5, Record(later));
    EXPECT_FALSE(later.called);
    ASSERT_TRUE(StepUntil([&] { return later.called; }));
    for (const Delivery* d : {&queued, &later}) {
        EXPECT_TRUE(d->insideStep);
        EXPECT_EQ(d->result.error, HttpErrorKind::ConnectionError);
        EXPECT_EQ(d->result.errorText, "Unknown Error");
        EXPECT_EQ(d->result.detail, why);
    }
    EXPECT_EQ(fresh.activeCount(), 0);
}

// A component whose coroutine makes one request and keeps the outcome in its fields, where the
// test can read it after the coroutine has ended.
class Fetcher : public Component {
  public:
    HttpClient* client = nullptr;
    std::string url;
    // Empty until the reply is in, which tells a request still under way from one that came back
    // with an empty body.
    std::optional<HttpResult> result;
    long long resumedInFrame = -1;

    Routine Fetch() {
        // Suspends here until the request is done; the next line then records the frame in which
        // the coroutine went on.
        HttpResult r = co_await client->Get(url, 5);
        resumedInFrame = Time::Current().frameCount;
        result = std::move(r);
    }
};

TEST_F(HttpClientTest, ARoutineCanWaitForARequest) {
    auto* fetcher = runtime.CreateNode("Fetcher")->AddComponent<Fetcher>();
    // The client and the URL must be set before the coroutine starts, because Fetch reads both
    // through this object.
    fetcher->client = &client;
    fetcher->url = server.Url("/hello");
    fetcher->StartCoroutine(fetcher->Fetch());
    ASSERT_TRUE(StepUntil([&] { return fetcher->result.has_value(); }));
    EXPECT_EQ(fetcher->result->body, "hello body");
    EXPECT_GE(fetcher->resumedInFrame, 1);
}

}  // namespace
}  // namespace vimo
