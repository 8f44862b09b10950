#include "engine/services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"

namespace vimo {

namespace detail {
struct HttpRequestState {
    enum class Phase { Running, Finished, Done };
    Phase phase = Phase::Running;
    HttpResult result;
    HttpCallback callback;
    std::weak_ptr<HttpClient::Impl> client;

    // Transfer, touched only by the client on the main thread.
    CURL* easy = nullptr;
    curl_slist* requestHeaders = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    size_t maxBody = 0;
    bool tooLarge = false;
    bool head = false;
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

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    size_t n = size * count;
    if (s->result.body.size() + n > s->maxBody) {
        s->tooLarge = true;
        return 0;  // makes libcurl end the transfer with a write error
    }
    s->result.body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    std::string_view trimmed = Trim(line);
    if (line.substr(0, 5) == "HTTP/") {
        // Each reply of a redirect chain (and an interim 100) starts over.
        s->statusLine = std::string(trimmed);
        s->result.headers.Clear();
        return n;
    }
    if (trimmed.empty()) return n;
    if ((line.front() == ' ' || line.front() == '\t') && !s->result.headers.empty()) {
        // An old-style continuation line belongs to the header before it.
        s->result.headers.ExtendLast(trimmed);
        return n;
    }
    auto colon = trimmed.find(':');
    if (colon == std::string_view::npos || colon == 0) return n;
    s->result.headers.Add(std::string(Trim(trimmed.substr(0, colon))),
                          std::string(Trim(trimmed.substr(colon + 1))));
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

// The status line of the final reply, or a plain one when the server sent no reason phrase.
std::string ProtocolErrorText(const State& s) {
    if (!s.statusLine.empty() && s.statusLine.find(' ', s.statusLine.find(' ') + 1) != std::string::npos)
        return s.statusLine;
    return "HTTP/1.1 " + std::to_string(s.result.statusCode);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Headers and results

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
    if (list_.empty()) return;
    list_.back().second += ' ';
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
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<State>> active;    // in libcurl's hands
    std::vector<std::shared_ptr<State>> finished;  // waiting for delivery in the next Poll
    bool destroyed = false;

    Impl() {
        GlobalInit();
        multi = curl_multi_init();
    }
    ~Impl() {
        for (auto& s : active) Release(*s);
        if (multi) curl_multi_cleanup(multi);
    }

    void Release(State& s) {
        if (s.easy) {
            if (multi) curl_multi_remove_handle(multi, s.easy);
            curl_easy_cleanup(s.easy);
            s.easy = nullptr;
        }
        if (s.requestHeaders) curl_slist_free_all(s.requestHeaders);
        s.requestHeaders = nullptr;
    }

    void Fail(const std::shared_ptr<State>& s, HttpErrorKind kind, std::string text, std::string detail) {
        s->result.error = kind;
        s->result.errorText = std::move(text);
        s->result.detail = std::move(detail);
        s->phase = State::Phase::Finished;
        finished.push_back(s);
    }

    void Complete(const std::shared_ptr<State>& s, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &status);
        s->result.statusCode = status;
        std::string detail = s->errorBuffer[0] ? s->errorBuffer : curl_easy_strerror(code);
        if (code == CURLE_OK) {
            if (status >= 400) {
                s->result.error = HttpErrorKind::ProtocolError;
                s->result.errorText = ProtocolErrorText(*s);
            }
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            s->result.error = HttpErrorKind::Timeout;
            s->result.errorText = "Request timeout";
            s->result.detail = detail;
        } else if (code == CURLE_WRITE_ERROR && s->tooLarge) {
            s->result.error = HttpErrorKind::DataProcessingError;
            s->result.errorText = "Response too large";
            s->result.detail = "the reply exceeds " + std::to_string(s->maxBody) + " bytes";
            s->result.body.clear();
        } else {
            s->result.error = HttpErrorKind::ConnectionError;
            s->result.errorText = ConnectionErrorText(code);
            s->result.detail = detail;
        }
        Release(*s);
        s->phase = State::Phase::Finished;
        finished.push_back(s);
    }

    void Cancel(State& s) {
        if (s.phase == State::Phase::Done) return;
        if (s.phase == State::Phase::Running) {
            Release(s);
            s.result = HttpResult{};
            s.result.error = HttpErrorKind::ConnectionError;
            s.result.errorText = "Request aborted";
        }
        s.result.cancelled = true;
        s.callback = nullptr;
        s.phase = State::Phase::Done;
        active.erase(std::remove_if(active.begin(), active.end(), [&](auto& p) { return p.get() == &s; }),
                     active.end());
        finished.erase(
            std::remove_if(finished.begin(), finished.end(), [&](auto& p) { return p.get() == &s; }),
            finished.end());
    }

    void CancelAll() {
        auto all = active;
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

HttpRequest HttpClient::Send(HttpRequestOptions options, HttpCallback onDone) {
    auto s = std::make_shared<State>();
    s->callback = std::move(onDone);
    s->client = impl_;
    s->maxBody = maxBodyBytes_;

    if (options.method != "GET" && options.method != "HEAD") {
        impl_->Fail(s, HttpErrorKind::ConnectionError, "Unsupported method", "method " + options.method);
        return HttpRequest(s);
    }
    s->head = options.method == "HEAD";
    if (!impl_->multi || !(s->easy = curl_easy_init())) {
        impl_->Fail(s, HttpErrorKind::ConnectionError, "Unknown Error", "libcurl could not start a transfer");
        return HttpRequest(s);
    }
    CURL* e = s->easy;
    curl_easy_setopt(e, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, s.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Vimo/0.1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, s.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, s.get());
    if (s->head) curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    if (options.timeoutSeconds > 0 && std::isfinite(options.timeoutSeconds)) {
        long ms = static_cast<long>(std::min(options.timeoutSeconds * 1000.0, 24.0 * 3600 * 1000));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(ms, 1L));
    }
    for (auto& [name, value] : options.headers) {
        std::string line = name + ": " + value;
        if (line.find_first_of("\r\n") != std::string::npos) {
            Debug::LogError("HttpClient: dropped request header '" + name + "' that contains a line break.");
            continue;
        }
        s->requestHeaders = curl_slist_append(s->requestHeaders, line.c_str());
    }
    if (s->requestHeaders) curl_easy_setopt(e, CURLOPT_HTTPHEADER, s->requestHeaders);

    if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
        impl_->Release(*s);
        impl_->Fail(s, HttpErrorKind::ConnectionError, "Unknown Error", "libcurl refused the transfer");
        return HttpRequest(s);
    }
    impl_->active.push_back(s);
    return HttpRequest(s);
}

void HttpClient::CancelAll() { impl_->CancelAll(); }

int HttpClient::activeCount() const {
    return static_cast<int>(impl_->active.size() + impl_->finished.size());
}

void HttpClient::Poll() {
    // Callbacks may start, cancel or even destroy the client; keep the internals alive meanwhile.
    std::shared_ptr<Impl> impl = impl_;
    if (!impl->active.empty()) {
        int running = 0;
        curl_multi_perform(impl->multi, &running);
        CURLMsg* msg;
        int left = 0;
        while ((msg = curl_multi_info_read(impl->multi, &left))) {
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
    if (impl->finished.empty()) return;
    auto ready = std::exchange(impl->finished, {});
    for (auto& s : ready) {
        if (s->phase != State::Phase::Finished) continue;  // cancelled by an earlier callback
        s->phase = State::Phase::Done;
        auto callback = std::exchange(s->callback, nullptr);
        if (callback && !impl->destroyed) callback(s->result);
    }
}

}  // namespace vimo
