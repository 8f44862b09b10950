#pragma once
// Asynchronous web requests (GET, HEAD and POST) over libcurl's multi interface. Nothing here blocks a
// frame: the client is a runtime System whose EarlyUpdate lets libcurl move every transfer along
// without waiting, and hands each finished request to its callback on the main thread inside
// Runtime::Step. A request never completes in the call that started it.
//
//     client.Get(url, 5, [](const HttpResult& r) { if (r.ok()) Parse(r.body); });
//
//     Routine Fetch() {                         // or, inside a routine:
//         HttpResult r = co_await client.Get(url, 5);
//     }
//
// TLS peers are verified; redirects are followed (http and https only). Destroying the client
// cancels every transfer and runs no callback.
//
// Making a client loads nothing: libcurl is loaded on a thread of its own at the process's first
// request, and the requests made meanwhile wait in their client (their timeouts running) and start
// in the first frame after it is in. Nothing here waits for the loader.
//
// Big replies never hold a frame: all transfers together take about half a millisecond per frame
// (and each at most about 1 MiB), copied or inflated (gzip and deflate are asked for and decoded
// here), then pause until the next frame; a finished body is joined and a dropped one given back to
// the system the same way. A reply declaring more than the limit is refused before its body is read. The body
// of a request nobody holds (no HttpRequest kept) is released after its callback, over a few frames;
// a caller that keeps a big body frees it itself.
#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/UpdateSchedule.h"

namespace vimo {

// How a request ended, in the terms the game checks: a connection error (nothing usable came
// back), a protocol error (the server answered with a status of 400 or more), or success. A timeout
// is its own kind here but counts as a connection error for connectionError().
enum class HttpErrorKind {
    None,
    ConnectionError,
    ProtocolError,
    Timeout,
    DataProcessingError,  // the reply could not be kept (larger than the client's limit)
};

const char* ToString(HttpErrorKind kind);

// Response headers in arrival order; names compare without regard to case.
class HttpHeaders {
  public:
    void Add(std::string name, std::string value);
    // Appends to the value of the last header (an old-style continuation line).
    void ExtendLast(std::string_view more);
    // The first header of that name.
    std::optional<std::string> Get(std::string_view name) const;
    bool Has(std::string_view name) const { return Get(name).has_value(); }
    const std::vector<std::pair<std::string, std::string>>& all() const { return list_; }
    bool empty() const { return list_.empty(); }
    size_t size() const { return list_.size(); }
    void Clear() { list_.clear(); }

  private:
    std::vector<std::pair<std::string, std::string>> list_;
};

struct HttpResult {
    long statusCode = 0;  // 0 when no reply arrived
    HttpHeaders headers;  // of the final reply, after redirects
    // Bytes as received (decompressed); empty for HEAD. After a connection error or a timeout it holds
    // what arrived before it, so a download can be resumed from there with a Range request.
    std::string body;
    HttpErrorKind error = HttpErrorKind::None;
    // A short text as the phone engine gives it ("Cannot connect to destination host",
    // "Request timeout", "HTTP/1.1 404 Not Found"); empty on success.
    std::string errorText;
    std::string detail;  // libcurl's own description of a failure, for the log
    bool cancelled = false;

    bool ok() const { return error == HttpErrorKind::None; }
    bool connectionError() const {
        return error == HttpErrorKind::ConnectionError || error == HttpErrorKind::Timeout;
    }
    bool protocolError() const { return error == HttpErrorKind::ProtocolError; }
};

using HttpCallback = std::function<void(const HttpResult&)>;

struct HttpRequestOptions {
    std::string method = "GET";  // "GET", "HEAD" or "POST"
    std::string url;
    double timeoutSeconds = 0;  // the whole transfer; 0 or less means no limit
    std::vector<std::pair<std::string, std::string>> headers;
    // A smaller body limit for this request than the client's (0: the client's), e.g. for a download
    // whose size the caller can bound.
    size_t maxBodyBytes = 0;
    // False for a caller that reads only the status and headers (a date from a time source): the
    // transfer ends as soon as the body begins, so a long or endless reply costs no memory or time.
    bool keepBody = true;
};

namespace detail {
struct HttpRequestState;

// One line of a reply's head as it arrives (a status line, a header, a continuation, the blank
// line): a status line starts the reply over, a header is added, anything else is ignored. The
// server's text is untrusted; this never fails.
void ReadHeaderLine(std::string_view line, std::string& statusLine, HttpHeaders& headers);
// The text of a failed reply: its status line when it has a reason phrase ("HTTP/1.1 404 Not
// Found"), else "HTTP/1.1 <code>".
std::string ProtocolErrorText(const std::string& statusLine, long statusCode);
}  // namespace detail

// A started request. Copies share the same request. Waiting on it in a routine resumes the routine
// in the frame in which it completes (or is cancelled).
class HttpRequest {
  public:
    HttpRequest() = default;
    explicit HttpRequest(std::shared_ptr<detail::HttpRequestState> state) : state_(std::move(state)) {}

    // True once the result is final: completed, failed or cancelled.
    bool isDone() const;
    // The result so far (final once isDone()).
    const HttpResult& result() const;
    // Stops the transfer; the callback does not run. The result reads as a cancelled connection
    // error ("Request aborted") so a waiting routine goes on.
    void Cancel();
    explicit operator bool() const { return state_ != nullptr; }

    struct Awaiter {
        std::shared_ptr<detail::HttpRequestState> state;
        WaitUntil wait;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> h) { wait.await_suspend(h); }
        HttpResult await_resume() const;
    };
    Awaiter operator co_await() const;

  private:
    std::shared_ptr<detail::HttpRequestState> state_;
};

class HttpClient : public System, public UpdateSchedule {
  public:
    // Joins the runtime's frame (AddSystem); leaves it when destroyed.
    explicit HttpClient(Runtime& runtime);
    // Without a runtime the owner calls Poll() itself.
    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The HttpClient service of the current runtime, or null.
    static HttpClient* Current();

    HttpRequest Get(const std::string& url, double timeoutSeconds, HttpCallback onDone = {});
    HttpRequest Head(const std::string& url, double timeoutSeconds, HttpCallback onDone = {});
    // `body` goes out as it is with the given Content-Type. A redirect is not followed for a POST:
    // a client that posts wants its own address's answer, and the 3xx arrives as the result.
    HttpRequest Post(const std::string& url, std::string body, const std::string& contentType,
                     double timeoutSeconds, HttpCallback onDone = {});
    HttpRequest Send(HttpRequestOptions options, HttpCallback onDone = {});
    // With a body, sent as it is for a POST (kept by the request until it ends), ignored otherwise.
    HttpRequest Send(HttpRequestOptions options, std::string body, HttpCallback onDone);

    // Cancels every request; no callback runs.
    void CancelAll();
    // Requests started and not yet delivered.
    int activeCount() const;

    // Replies larger than this (after decoding) end as DataProcessingError "Response too large"; a
    // reply whose content coding is broken ends as DataProcessingError too. The videos of the
    // promotion feed are the largest thing the game downloads. Applies to requests started after.
    void SetMaxBodyBytes(size_t bytes) { maxBodyBytes_ = bytes; }

    // Moves every transfer along without waiting and delivers what has finished.
    void Poll();
    void EarlyUpdate() override { Poll(); }
    // Transfers move only when polled: a tenth of a second apart while any is under way.
    double SecondsUntilUpdateDue() const override {
        return activeCount() > 0 ? kUpdatePollSeconds : kNeverDue;
    }

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
    Runtime* runtime_ = nullptr;
    std::shared_ptr<HttpClient*> teardownToken_;
    size_t maxBodyBytes_ = 256u << 20;
};

}  // namespace vimo
