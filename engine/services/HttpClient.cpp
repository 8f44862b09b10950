#include "engine/services/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/services/HttpClientTesting.h"

namespace vimo {

namespace {
struct CurlApi;
}

namespace detail {
CurlLoadHook curlLoadHookForTests = nullptr;

struct HttpRequestState {
    enum class Phase { Running, Finished, Done };
    Phase phase = Phase::Running;
    HttpResult result;
    HttpCallback callback;
    std::weak_ptr<HttpClient::Impl> client;

    // Transfer, touched only by the client on the main thread.
    const CurlApi* curl = nullptr;  // the loaded library, once the transfer has started
    CURL* easy = nullptr;
    curl_slist* requestHeaders = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    size_t maxBody = 0;
    bool tooLarge = false;
    bool undecodable = false;
    bool head = false;
    bool post = false;
    std::string postBody;      // libcurl reads it in place while the transfer runs
    bool dropBody = false;     // the caller wants no body: the transfer ends where it starts
    bool bodyDropped = false;  // and it did, which is no failure

    // The body as it arrives. With a known length (and no content coding) it goes straight into
    // result.body, reserved once; otherwise into blocks joined at the end, so that a growing body is
    // never copied to a larger buffer inside one frame.
    bool bodyStarted = false;
    bool reserved = false;
    std::vector<std::string> blocks;
    size_t blockLimit = 0;  // the size at which the last block is full
    size_t received = 0;    // decoded bytes kept so far

    // Content coding done here rather than in libcurl, so that inflating is paced like copying.
    bool inflating = false;
    z_stream zs{};
    std::string compressed;  // input accepted from libcurl but not yet inflated
    size_t compressedPos = 0;

    // Pacing: bytes taken in this frame, this frame's share of the client's time and the end of it
    // (opened by the first work of the frame); a paused transfer resumes in the next frame.
    size_t frameBytes = 0;
    std::chrono::microseconds slice{50};
    bool sliceOpen = false;
    std::chrono::steady_clock::time_point sliceEnd;
    bool paused = false;

    // After libcurl is done: its verdict, kept while the last input is inflated and blocks joined.
    CURLcode code = CURLE_OK;
    size_t joined = 0;       // blocks already moved into result.body
    size_t joinedBytes = 0;  // of the next block

    ~HttpRequestState() {
        if (inflating) inflateEnd(&zs);
    }
};
}  // namespace detail

using State = detail::HttpRequestState;

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

// A header name is a token: letters, digits and a few marks, nothing else.
bool IsToken(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c));
    });
}

// libcurl is loaded by hand, on a thread of its own started by the process's first request: with its
// TLS, LDAP and SSH libraries it is some 25 shared objects, whose loading would otherwise compete
// with the first frames for the process's memory map (a client is made at start, its first request
// comes a few frames later). A request made while the library is still loading waits in its
// client's queue and starts in the first Poll after the loader is done; nothing on the main thread
// waits for the loader. Missing, the client answers every request with an error that says so.
struct CurlApi {
    std::string error;  // why libcurl could not be loaded; empty when it was
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    CURLcode (*easy_pause)(CURL*, int) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
    CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
};

CurlApi LoadCurl() {
    CurlApi api;
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        api.error = std::string("libcurl could not be loaded: ") + (why ? why : "libcurl.so.4 not found");
        return api;
    }
    bool complete = true;
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        if (!fn && complete) {
            complete = false;
            api.error = std::string("libcurl lacks ") + name;
        }
    };
    CURLcode (*global_init)(long) = nullptr;
    bind(global_init, "curl_global_init");
    bind(api.easy_init, "curl_easy_init");
    bind(api.easy_setopt, "curl_easy_setopt");
    bind(api.easy_getinfo, "curl_easy_getinfo");
    bind(api.easy_pause, "curl_easy_pause");
    bind(api.easy_cleanup, "curl_easy_cleanup");
    bind(api.easy_strerror, "curl_easy_strerror");
    bind(api.multi_init, "curl_multi_init");
    bind(api.multi_add_handle, "curl_multi_add_handle");
    bind(api.multi_remove_handle, "curl_multi_remove_handle");
    bind(api.multi_perform, "curl_multi_perform");
    bind(api.multi_info_read, "curl_multi_info_read");
    bind(api.multi_cleanup, "curl_multi_cleanup");
    bind(api.slist_append, "curl_slist_append");
    bind(api.slist_free_all, "curl_slist_free_all");
    if (complete && global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        complete = false;
        api.error = "libcurl could not start";
    }
    return api;  // the library stays loaded for the rest of the process
}

// The process's one loader, started by the first call. The future lives to the end of the process,
// so no client's destructor waits for the loader thread (only the exit does, if it comes while the
// library is still loading).
std::shared_future<CurlApi> ProcessCurlLoading() {
    static std::shared_future<CurlApi> loading = std::async(std::launch::async, LoadCurl).share();
    return loading;
}

// The loading a client's first request starts or joins.
std::shared_future<CurlApi> StartLoadingCurl() {
    detail::CurlLoadHook hook = detail::curlLoadHookForTests;
    if (!hook) return ProcessCurlLoading();
    auto loading = std::async(std::launch::async, [hook] {
                       CurlApi api;
                       api.error = hook();
                       return api.error.empty() ? ProcessCurlLoading().get() : api;
                   }).share();
    // Kept like the process's own, so that a client destroyed meanwhile does not wait for it.
    static std::mutex mutex;
    static std::vector<std::shared_future<CurlApi>> kept;
    std::lock_guard lock(mutex);
    kept.push_back(loading);
    return loading;
}

// A typed front for the variadic setter: each option takes one argument of its own kind.
template <class T>
CURLcode SetOption(const State& s, CURLoption option, T value) {
    return s.curl->easy_setopt(s.easy, option, value);
}

// Per transfer and frame: about this much body is taken before the transfer pauses until the next
// frame, so that copying and inflating a reply never holds a frame for long.
constexpr size_t kFrameBudget = 1u << 20;
constexpr size_t kBlockSize = 1u << 20;
// A body of unknown length starts in a block that grows as it fills, up to this size (most replies
// are small and stay in it); the blocks after it are reserved once each, doubling up to kBlockSize,
// so that no single append copies more than this.
constexpr size_t kFirstBlockSize = 64u << 10;
// Time all transfers together may take in one frame for copying, inflating or joining, whatever the
// bytes, shared out evenly between those with work (highly repetitive gzip input inflates several
// times slower per byte than ordinary content); no transfer gets less than kMinSlice. Then the time
// for giving memory back.
constexpr std::chrono::microseconds kFrameWork{500};
constexpr std::chrono::microseconds kMinSlice{50};
constexpr std::chrono::microseconds kReleaseTime{150};
// The steps between two looks at the clock. Touching memory for the first time is what costs (each
// fresh page is zeroed, and now and then one first touch stalls for half a millisecond while the
// system catches up), so the steps are a few pages each.
constexpr size_t kInflateStep = 16u << 10;
constexpr size_t kJoinStep = 16u << 10;
constexpr size_t kReleaseStep = 256u << 10;
// What libcurl reads from the connection at once, and so the most one body callback hands over.
constexpr size_t kReadSize = 64u << 10;

using SteadyClock = std::chrono::steady_clock;

// Buffers to give back a share per frame instead of all at once.
class Trash {
  public:
    void Add(std::string&& buffer) {
        if (buffer.capacity() <= kSmall) {
            std::string().swap(buffer);
            return;
        }
        pending_.push_back(std::move(buffer));
    }
    bool empty() const { return pending_.empty(); }
    // Releases what kReleaseTime allows: the pages of a big buffer are handed back a few at a time
    // (their content no longer matters), so that freeing it at the end is cheap.
    void Release() {
        const auto end = SteadyClock::now() + kReleaseTime;
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        while (!pending_.empty() && SteadyClock::now() < end) {
            std::string& front = pending_.front();
            const auto base = reinterpret_cast<uintptr_t>(front.data());
            const uintptr_t first = (base + page - 1) / page * page;
            const uintptr_t last = (base + front.capacity()) / page * page;
            const uintptr_t from = std::max(first, base + done_);
            if (from + page <= last) {
                // A step ends on a step boundary, so that a huge page, if the buffer has them, is
                // dropped whole rather than split.
                const uintptr_t next = std::min(last, (from / kReleaseStep + 1) * kReleaseStep);
                const size_t len = (next - from) / page * page;
                ::madvise(reinterpret_cast<void*>(from), len, MADV_DONTNEED);
                done_ = from + len - base;
                continue;
            }
            std::string().swap(front);
            pending_.erase(pending_.begin());
            done_ = 0;
        }
    }

  private:
    static constexpr size_t kSmall = 64 * 1024;
    std::vector<std::string> pending_;
    size_t done_ = 0;  // bytes of the front buffer already handed back
};

// Opens the transfer's time slice for this frame at its first work; true while it lasts.
bool InSlice(State& s) {
    const auto now = SteadyClock::now();
    if (!s.sliceOpen) {
        s.sliceOpen = true;
        s.sliceEnd = now + s.slice;
    }
    return now < s.sliceEnd;
}

// Keeps decoded bytes; false once the reply is over the limit.
bool Keep(State& s, const char* data, size_t n) {
    if (n > s.maxBody - s.received) {
        s.tooLarge = true;
        return false;
    }
    s.received += n;
    s.frameBytes += n;
    if (s.reserved) {
        s.result.body.append(data, n);
        return true;
    }
    while (n > 0) {
        if (s.blocks.empty() || s.blocks.back().size() == s.blockLimit) {
            s.blocks.emplace_back();
            if (s.blocks.size() == 1) {
                s.blockLimit = kFirstBlockSize;
            } else {
                s.blockLimit = std::min(kBlockSize, s.blockLimit * 2);
                s.blocks.back().reserve(s.blockLimit);
            }
        }
        std::string& block = s.blocks.back();
        const size_t take = std::min(n, s.blockLimit - block.size());
        block.append(data, take);
        data += take;
        n -= take;
    }
    return true;
}

// Inflates what is waiting, within this frame's budget; false when the content is not valid. Highly
// repetitive input (a gzip bomb) inflates several times slower per byte than ordinary content, so
// the time spent counts as well as the bytes made.
bool Inflate(State& s) {
    char out[kInflateStep];
    while (s.compressedPos < s.compressed.size() && s.frameBytes < kFrameBudget && InSlice(s)) {
        s.zs.next_in = reinterpret_cast<Bytef*>(s.compressed.data() + s.compressedPos);
        s.zs.avail_in = static_cast<uInt>(std::min<size_t>(s.compressed.size() - s.compressedPos, 1u << 30));
        s.zs.next_out = reinterpret_cast<Bytef*>(out);
        s.zs.avail_out = static_cast<uInt>(std::min(sizeof out, kFrameBudget - s.frameBytes));
        const uInt before = s.zs.avail_in;
        const int rc = inflate(&s.zs, Z_NO_FLUSH);
        s.compressedPos += before - s.zs.avail_in;
        const size_t produced = reinterpret_cast<char*>(s.zs.next_out) - out;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            s.undecodable = true;
            return false;
        }
        if (produced > 0 && !Keep(s, out, produced)) return false;
        // A gzip body may hold several members one after another.
        if (rc == Z_STREAM_END && s.compressedPos < s.compressed.size() && inflateReset(&s.zs) != Z_OK) {
            s.undecodable = true;
            return false;
        }
        if (rc == Z_BUF_ERROR && produced == 0) break;
    }
    if (s.compressedPos == s.compressed.size()) {
        s.compressed.clear();
        s.compressedPos = 0;
    }
    return true;
}

bool InflatePending(const State& s) { return s.compressedPos < s.compressed.size(); }

// At the first byte of the body the final reply's headers are all in: how to decode and where to keep.
void StartBody(State& s) {
    s.bodyStarted = true;
    auto coding = s.result.headers.Get("Content-Encoding");
    std::string_view c = coding ? Trim(*coding) : std::string_view();
    if (EqualsNoCase(c, "gzip") || EqualsNoCase(c, "x-gzip") || EqualsNoCase(c, "deflate")) {
        // 32 + 15: a gzip or zlib header, whichever comes.
        s.inflating = inflateInit2(&s.zs, 15 + 32) == Z_OK;
        if (!s.inflating) s.undecodable = true;
        return;
    }
    curl_off_t length = -1;
    if (s.curl->easy_getinfo(s.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0 &&
        static_cast<uint64_t>(length) <= s.maxBody) {
        s.result.body.reserve(static_cast<size_t>(length));
        s.reserved = true;
    }
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    const size_t n = size * count;
    if (s->dropBody) {
        s->bodyDropped = true;
        return 0;  // ends the transfer with a write error, which Finish takes as the end
    }
    if (s->frameBytes >= kFrameBudget || InflatePending(*s) || !InSlice(*s)) {
        s->paused = true;
        return CURL_WRITEFUNC_PAUSE;  // libcurl hands the same bytes again once resumed
    }
    if (!s->bodyStarted) StartBody(*s);
    if (s->undecodable) return 0;
    if (!s->inflating) return Keep(*s, data, n) ? n : 0;  // 0 makes libcurl end with a write error
    s->compressed.append(data, n);
    return Inflate(*s) ? n : 0;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    size_t n = size * count;
    detail::ReadHeaderLine(std::string_view(data, n), s->statusLine, s->result.headers);
    return n;
}

const char* ConnectionErrorText(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "Cannot resolve destination host";
        case CURLE_COULDNT_CONNECT:
            return "Cannot connect to destination host";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return "Unable to complete SSL connection";
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "Invalid URL";
        case CURLE_TOO_MANY_REDIRECTS:
            return "Redirect limit exceeded";
        case CURLE_GOT_NOTHING:
            return "Received no data in response";
        case CURLE_SEND_ERROR:
            return "Failed to transmit data";
        case CURLE_RECV_ERROR:
            return "Failed to receive data";
        default:
            return "Unknown Error";
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Headers and results

void detail::ReadHeaderLine(std::string_view line, std::string& statusLine, HttpHeaders& headers) {
    std::string_view trimmed = Trim(line);
    if (line.substr(0, 5) == "HTTP/") {
        // Each reply of a redirect chain (and an interim 100) starts over.
        statusLine = std::string(trimmed);
        headers.Clear();
        return;
    }
    if (trimmed.empty()) return;
    if ((line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
        // An old-style continuation line belongs to the header before it.
        headers.ExtendLast(trimmed);
        return;
    }
    auto colon = trimmed.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view name = Trim(trimmed.substr(0, colon));
    if (!IsToken(name)) return;  // not a header; a server's junk line
    headers.Add(std::string(name), std::string(Trim(trimmed.substr(colon + 1))));
}

std::string detail::ProtocolErrorText(const std::string& statusLine, long statusCode) {
    // "HTTP/1.1 404 Not Found": a version, a code and a reason phrase.
    const size_t first = statusLine.find(' ');
    if (first != std::string::npos && statusLine.find(' ', first + 1) != std::string::npos) return statusLine;
    return "HTTP/1.1 " + std::to_string(statusCode);
}

const char* ToString(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::None:
            return "Success";
        case HttpErrorKind::ConnectionError:
            return "ConnectionError";
        case HttpErrorKind::ProtocolError:
            return "ProtocolError";
        case HttpErrorKind::Timeout:
            return "Timeout";
        case HttpErrorKind::DataProcessingError:
            return "DataProcessingError";
    }
    return "Unknown";
}

void HttpHeaders::Add(std::string name, std::string value) {
    list_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::ExtendLast(std::string_view more) {
    if (list_.empty() || more.empty()) return;
    if (!list_.back().second.empty()) list_.back().second += ' ';
    list_.back().second += more;
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    for (auto& [k, v] : list_)
        if (EqualsNoCase(k, name)) return v;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Client internals

struct HttpClient::Impl {
    // A request made while libcurl is still loading: what it asked for, kept until it can start.
    struct Queued {
        std::shared_ptr<State> state;
        HttpRequestOptions options;
        SteadyClock::time_point sent;
    };

    std::shared_future<CurlApi> loading;  // started by the first request
    const CurlApi* curl = nullptr;        // set once loading is done (loaded or failed)
    CURLM* multi = nullptr;
    std::vector<Queued> queued;                    // waiting for the library
    std::vector<std::shared_ptr<State>> active;    // in libcurl's hands
    std::vector<std::shared_ptr<State>> settling;  // libcurl done; the body is still inflated or joined
    std::vector<std::shared_ptr<State>> finished;  // waiting for delivery in the next Poll
    Trash trash;
    bool destroyed = false;

    // Hands a request's buffers to the trash.
    void Discard(State& s) {
        for (auto& block : s.blocks) trash.Add(std::move(block));
        s.blocks.clear();
        trash.Add(std::move(s.result.body));
        s.result.body = std::string();
        trash.Add(std::move(s.compressed));
        s.compressed = std::string();
        s.compressedPos = 0;
    }

    ~Impl() {
        for (auto& s : active) Release(*s);
        if (multi) curl->multi_cleanup(multi);
    }

    // True once the library is loaded or known missing; starts loading at the first call. Never waits.
    bool Loaded() {
        if (curl) return true;
        if (!loading.valid()) loading = StartLoadingCurl();
        if (loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        curl = &loading.get();
        static std::once_flag told;
        if (!curl->error.empty())
            std::call_once(told, [&] { Debug::LogError("HttpClient: " + curl->error); });
        return true;
    }

    // The transfers' multi handle, made with the first transfer; null when libcurl is missing.
    CURLM* Multi() {
        if (!multi && curl->error.empty()) multi = curl->multi_init();
        return multi;
    }

    void Release(State& s) {
        if (s.easy) {
            if (multi) curl->multi_remove_handle(multi, s.easy);
            curl->easy_cleanup(s.easy);
            s.easy = nullptr;
        }
        if (s.requestHeaders) curl->slist_free_all(s.requestHeaders);
        s.requestHeaders = nullptr;
    }

    // Hands the request to libcurl (or fails it, told in the next Poll). `sent` is when the caller
    // made it: the timeout counts from there, since a caller's limit is on how long it waits for an
    // answer, and the wait for the library is part of that.
    void Start(const std::shared_ptr<State>& s, const HttpRequestOptions& options,
               SteadyClock::time_point sent) {
        if (!Multi()) {
            Fail(s, HttpErrorKind::ConnectionError, "Unknown Error", curl->error);
            return;
        }
        long timeoutMs = 0;
        if (options.timeoutSeconds > 0 && std::isfinite(options.timeoutSeconds)) {
            const double waited =
                std::chrono::duration<double, std::milli>(SteadyClock::now() - sent).count();
            if (waited >= options.timeoutSeconds * 1000.0) {
                TimeOut(s, options.timeoutSeconds);
                return;
            }
            const double left = std::min(options.timeoutSeconds * 1000.0, 24.0 * 3600 * 1000) - waited;
            timeoutMs = std::max(static_cast<long>(left), 1L);
        }
        s->curl = curl;
        if (!(s->easy = curl->easy_init())) {
            Fail(s, HttpErrorKind::ConnectionError, "Unknown Error", "libcurl could not start a transfer");
            return;
        }
        State& st = *s;
        SetOption(st, CURLOPT_URL, options.url.c_str());
        SetOption(st, CURLOPT_PRIVATE, s.get());
        SetOption(st, CURLOPT_NOSIGNAL, 1L);
        SetOption(st, CURLOPT_ERRORBUFFER, s->errorBuffer);
        SetOption(st, CURLOPT_PROTOCOLS_STR, "http,https");
        SetOption(st, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        SetOption(st, CURLOPT_FOLLOWLOCATION, s->post ? 0L : 1L);
        SetOption(st, CURLOPT_MAXREDIRS, 32L);
        // A reply declaring more than the limit is refused before its body is read.
        // A request that keeps no body refuses no length: it ends where the body begins.
        if (!s->dropBody) SetOption(st, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s->maxBody));
        SetOption(st, CURLOPT_USERAGENT, "Vimo/0.1");
        // Fewer, larger reads: each read may also run the system's pending network work on this thread.
        SetOption(st, CURLOPT_BUFFERSIZE, static_cast<long>(kReadSize));
        SetOption(st, CURLOPT_WRITEFUNCTION, &OnBody);
        SetOption(st, CURLOPT_WRITEDATA, s.get());
        SetOption(st, CURLOPT_HEADERFUNCTION, &OnHeader);
        SetOption(st, CURLOPT_HEADERDATA, s.get());
        if (s->head) SetOption(st, CURLOPT_NOBODY, 1L);
        if (s->post) {
            SetOption(st, CURLOPT_POST, 1L);
            SetOption(st, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s->postBody.size()));
            SetOption(st, CURLOPT_POSTFIELDS, s->postBody.data());
        }
        if (timeoutMs > 0) SetOption(st, CURLOPT_TIMEOUT_MS, timeoutMs);
        // Compressed replies are inflated here, a frame's share at a time (see OnBody), so only the
        // codings zlib reads are asked for.
        const bool ownEncoding = std::any_of(options.headers.begin(), options.headers.end(), [](auto& h) {
            return EqualsNoCase(h.first, "Accept-Encoding");
        });
        if (!ownEncoding)
            s->requestHeaders = curl->slist_append(s->requestHeaders, "Accept-Encoding: gzip, deflate");
        // libcurl would hold a larger body back for a "100 Continue" first, a round trip for nothing.
        if (s->post) s->requestHeaders = curl->slist_append(s->requestHeaders, "Expect:");
        for (auto& [name, value] : options.headers)
            s->requestHeaders = curl->slist_append(s->requestHeaders, (name + ": " + value).c_str());
        if (s->requestHeaders) SetOption(st, CURLOPT_HTTPHEADER, s->requestHeaders);

        if (curl->multi_add_handle(multi, s->easy) != CURLM_OK) {
            Release(*s);
            Fail(s, HttpErrorKind::ConnectionError, "Unknown Error", "libcurl refused the transfer");
            return;
        }
        active.push_back(s);
    }

    // A request whose time ran out before its transfer could start.
    void TimeOut(const std::shared_ptr<State>& s, double timeoutSeconds) {
        const long ms = static_cast<long>(timeoutSeconds * 1000.0);
        Fail(s, HttpErrorKind::Timeout, "Request timeout",
             "no transfer within " + std::to_string(ms) + " ms: the web library was still loading");
    }

    // Starts what waited for the library once it is there, else ends the requests whose time is up.
    void StartQueued() {
        if (!Loaded()) {
            const auto now = SteadyClock::now();
            std::erase_if(queued, [&](const Queued& q) {
                const double t = q.options.timeoutSeconds;
                if (!(t > 0 && std::isfinite(t)) || now - q.sent < std::chrono::duration<double>(t))
                    return false;
                TimeOut(q.state, t);
                return true;
            });
            return;
        }
        for (auto& q : std::exchange(queued, {})) Start(q.state, q.options, q.sent);
    }

    void Fail(const std::shared_ptr<State>& s, HttpErrorKind kind, std::string text, std::string detail) {
        s->result.error = kind;
        s->result.errorText = std::move(text);
        s->result.detail = std::move(detail);
        s->phase = State::Phase::Finished;
        finished.push_back(s);
    }

    // libcurl is done with the transfer; the body may still need frames of its own.
    void Complete(const std::shared_ptr<State>& s, CURLcode code) {
        long status = 0;
        curl->easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &status);
        s->result.statusCode = status;
        s->code = code;
        Release(*s);
        if (!s->tooLarge && !s->undecodable && (InflatePending(*s) || s->blocks.size() > 1))
            settling.push_back(s);
        else
            Finish(s);
    }

    // One frame's share of inflating the last input and joining the blocks; true when the body is whole.
    bool Settle(State& s) {
        if (InflatePending(s)) {
            if (!Inflate(s)) return true;
            if (InflatePending(s)) return false;
        }
        if (s.blocks.size() <= 1) return true;
        // One allocation of the final size (untouched pages cost nothing yet), then a share per frame.
        if (s.joined == 0 && s.joinedBytes == 0) s.result.body.reserve(s.received);
        while (s.joined < s.blocks.size() && InSlice(s)) {
            std::string& block = s.blocks[s.joined];
            const size_t take = std::min(block.size() - s.joinedBytes, kJoinStep);
            s.result.body.append(block, s.joinedBytes, take);
            s.joinedBytes += take;
            if (s.joinedBytes == block.size()) {
                trash.Add(std::move(block));
                ++s.joined;
                s.joinedBytes = 0;
            }
        }
        return s.joined == s.blocks.size();
    }

    void Finish(const std::shared_ptr<State>& s) {
        const bool refused = s->tooLarge || s->undecodable || s->code == CURLE_FILESIZE_EXCEEDED;
        if (refused) {
            Discard(*s);
        } else {
            if (!s->reserved && s->blocks.size() == 1) s->result.body = std::move(s->blocks[0]);
            s->blocks.clear();
            trash.Add(std::move(s->compressed));
            s->compressed = std::string();
        }
        const CURLcode code = s->bodyDropped && s->code == CURLE_WRITE_ERROR ? CURLE_OK : s->code;
        const long status = s->result.statusCode;
        std::string detail = s->errorBuffer[0] ? s->errorBuffer : curl->easy_strerror(code);
        if (s->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            s->result.error = HttpErrorKind::DataProcessingError;
            s->result.errorText = "Response too large";
            s->result.detail = "the reply exceeds " + std::to_string(s->maxBody) + " bytes";
        } else if (s->undecodable) {
            s->result.error = HttpErrorKind::DataProcessingError;
            s->result.errorText = "Response could not be decoded";
            s->result.detail = "the reply's content coding is not valid";
        } else if (code == CURLE_OK) {
            if (status >= 400) {
                s->result.error = HttpErrorKind::ProtocolError;
                s->result.errorText = detail::ProtocolErrorText(s->statusLine, s->result.statusCode);
            }
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            s->result.error = HttpErrorKind::Timeout;
            s->result.errorText = "Request timeout";
            s->result.detail = detail;
        } else {
            s->result.error = HttpErrorKind::ConnectionError;
            s->result.errorText = ConnectionErrorText(code);
            s->result.detail = detail;
        }
        s->phase = State::Phase::Finished;
        finished.push_back(s);
    }

    void Cancel(State& s) {
        if (s.phase == State::Phase::Done) return;
        if (s.phase == State::Phase::Running) {
            Release(s);
            Discard(s);
            s.result = HttpResult{};
            s.result.error = HttpErrorKind::ConnectionError;
            s.result.errorText = "Request aborted";
        }
        s.result.cancelled = true;
        s.callback = nullptr;
        s.phase = State::Phase::Done;
        std::erase_if(queued, [&](const Queued& q) { return q.state.get() == &s; });
        for (auto* list : {&active, &settling, &finished})
            std::erase_if(*list, [&](auto& p) { return p.get() == &s; });
    }

    void CancelAll() {
        auto all = active;
        for (auto& q : queued) all.push_back(q.state);
        all.insert(all.end(), settling.begin(), settling.end());
        all.insert(all.end(), finished.begin(), finished.end());
        for (auto& s : all) Cancel(*s);
    }
};

// ---------------------------------------------------------------------------------------------
// Request handle

bool HttpRequest::isDone() const { return !state_ || state_->phase == State::Phase::Done; }

const HttpResult& HttpRequest::result() const {
    static const HttpResult empty;
    return state_ ? state_->result : empty;
}

void HttpRequest::Cancel() {
    if (!state_) return;
    if (auto client = state_->client.lock()) client->Cancel(*state_);
}

bool HttpRequest::Awaiter::await_ready() const noexcept {
    return !state || state->phase == State::Phase::Done;
}

HttpResult HttpRequest::Awaiter::await_resume() const { return state ? state->result : HttpResult{}; }

HttpRequest::Awaiter HttpRequest::operator co_await() const {
    auto s = state_;
    return Awaiter{s, WaitUntil([s] { return !s || s->phase == State::Phase::Done; })};
}

// ---------------------------------------------------------------------------------------------
// Client

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {}

HttpClient::HttpClient(Runtime& runtime) : HttpClient() {
    runtime_ = &runtime;
    runtime.AddSystem(this);
    // A runtime torn down before us must not be touched by our destructor.
    teardownToken_ = std::make_shared<HttpClient*>(this);
    runtime.OnTeardown([token = std::weak_ptr<HttpClient*>(teardownToken_)] {
        if (auto t = token.lock()) (*t)->runtime_ = nullptr;
    });
}

HttpClient::~HttpClient() {
    impl_->destroyed = true;
    impl_->CancelAll();
    if (runtime_) {
        runtime_->RemoveSystem(this);
        if (runtime_->GetService<HttpClient>() == this) runtime_->SetService<HttpClient>(nullptr);
    }
}

HttpClient* HttpClient::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<HttpClient>() : nullptr;
}

HttpRequest HttpClient::Get(const std::string& url, double timeoutSeconds, HttpCallback onDone) {
    return Send(HttpRequestOptions{"GET", url, timeoutSeconds, {}}, std::move(onDone));
}

HttpRequest HttpClient::Head(const std::string& url, double timeoutSeconds, HttpCallback onDone) {
    return Send(HttpRequestOptions{"HEAD", url, timeoutSeconds, {}}, std::move(onDone));
}

HttpRequest HttpClient::Post(const std::string& url, std::string body, const std::string& contentType,
                             double timeoutSeconds, HttpCallback onDone) {
    HttpRequestOptions options{"POST", url, timeoutSeconds, {{"Content-Type", contentType}}};
    return Send(std::move(options), std::move(body), std::move(onDone));
}

HttpRequest HttpClient::Send(HttpRequestOptions options, HttpCallback onDone) {
    return Send(std::move(options), std::string(), std::move(onDone));
}

HttpRequest HttpClient::Send(HttpRequestOptions options, std::string body, HttpCallback onDone) {
    auto s = std::make_shared<State>();
    s->callback = std::move(onDone);
    s->client = impl_;
    s->maxBody = options.maxBodyBytes ? std::min(options.maxBodyBytes, maxBodyBytes_) : maxBodyBytes_;

    if (options.method != "GET" && options.method != "HEAD" && options.method != "POST") {
        impl_->Fail(s, HttpErrorKind::ConnectionError, "Unsupported method", "method " + options.method);
        return HttpRequest(s);
    }
    s->head = options.method == "HEAD";
    s->post = options.method == "POST";
    if (s->post) s->postBody = std::move(body);
    s->dropBody = !options.keepBody;
    // Told at the call that made it, not when a queued request starts.
    std::erase_if(options.headers, [](const auto& h) {
        if ((h.first + h.second).find_first_of("\r\n") == std::string::npos) return false;
        Debug::LogError("HttpClient: dropped request header '" + h.first + "' that contains a line break.");
        return true;
    });
    if (!impl_->Loaded()) {
        impl_->queued.push_back({s, std::move(options), SteadyClock::now()});
        return HttpRequest(s);
    }
    // The library may have come in since the last Poll: what waited for it starts first.
    if (!impl_->queued.empty()) impl_->StartQueued();
    impl_->Start(s, options, SteadyClock::now());
    return HttpRequest(s);
}

void HttpClient::CancelAll() { impl_->CancelAll(); }

int HttpClient::activeCount() const {
    return static_cast<int>(impl_->queued.size() + impl_->active.size() + impl_->settling.size() +
                            impl_->finished.size());
}

void HttpClient::Poll() {
    // Callbacks may start, cancel or even destroy the client; keep the internals alive meanwhile.
    std::shared_ptr<Impl> impl = impl_;
    if (!impl->queued.empty()) impl->StartQueued();
    // A new frame: every transfer gets its share of the frame's time again. A transfer that finishes in
    // this frame keeps what it has left of its share for settling.
    if (const size_t working = impl->active.size() + impl->settling.size()) {
        const auto share = std::max(kMinSlice, kFrameWork / static_cast<int>(working));
        for (auto* list : {&impl->active, &impl->settling})
            for (auto& s : *list) {
                s->frameBytes = 0;
                s->sliceOpen = false;
                s->slice = share;
            }
    }
    if (!impl->active.empty()) {
        // A paused transfer resumes once the input it already gave us is inflated.
        std::vector<std::shared_ptr<State>> broken;
        for (auto& s : impl->active) {
            if (!s->paused) continue;
            if (InflatePending(*s) && !Inflate(*s)) {
                broken.push_back(s);
                continue;
            }
            if (InflatePending(*s)) continue;
            s->paused = false;
            impl->curl->easy_pause(s->easy, CURLPAUSE_CONT);  // may hand over the held bytes right here
        }
        for (auto& s : broken) {
            impl->active.erase(std::find(impl->active.begin(), impl->active.end(), s));
            impl->Complete(s, CURLE_WRITE_ERROR);
        }
        int running = 0;
        impl->curl->multi_perform(impl->multi, &running);
        CURLMsg* msg;
        int left = 0;
        while ((msg = impl->curl->multi_info_read(impl->multi, &left))) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = std::find_if(impl->active.begin(), impl->active.end(),
                                   [&](auto& p) { return p->easy == easy; });
            if (it == impl->active.end()) continue;
            auto s = *it;
            impl->active.erase(it);
            impl->Complete(s, code);
        }
    }
    if (!impl->settling.empty()) {
        auto settling = std::exchange(impl->settling, {});
        for (auto& s : settling) {
            if (impl->Settle(*s))
                impl->Finish(s);
            else
                impl->settling.push_back(s);
        }
    }
    if (!impl->trash.empty()) impl->trash.Release();
    if (impl->finished.empty()) return;
    auto ready = std::exchange(impl->finished, {});
    for (auto& s : ready) {
        if (s->phase != State::Phase::Finished) continue;  // cancelled by an earlier callback
        s->phase = State::Phase::Done;
        auto callback = std::exchange(s->callback, nullptr);
        if (callback && !impl->destroyed) callback(s->result);
        // Nobody kept the request: its body goes back to the system over the next frames, not now.
        if (s.use_count() == 1 && !impl->destroyed) impl->Discard(*s);
    }
}

}  // namespace vimo
