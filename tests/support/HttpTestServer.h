#pragma once
// A real HTTP server on 127.0.0.1 with a port the system picks, for tests of web clients. Handlers
// are registered per test before Start(); the server runs in its own thread until Stop() or
// destruction.
//
//     HttpTestServer server;
//     server.Get("/ping", [](const httplib::Request&, httplib::Response& res) {
//         res.set_content("pong", "text/plain");
//     });
//     server.Start();
//     client.Get(server.Url("/ping"), 5, ...);
//
// cpp-httplib sends no Date header of its own: a handler that needs one sets it.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

namespace vimo {

class HttpTestServer {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    HttpTestServer();
    // Serves HTTPS with a freshly made self-signed certificate for 127.0.0.1, which no client
    // trusts: for checking that peers are verified.
    struct SelfSignedTls {};
    explicit HttpTestServer(SelfSignedTls);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // GET handlers also answer HEAD (without the body).
    void Get(const std::string& pattern, Handler handler);
    // Serves `bytes` bytes of GeneratedByte(0), GeneratedByte(1), ... made as they are sent (nothing of
    // that size is held), with a Content-Length or chunked. `served`, if given, counts the bytes
    // handed to the connection.
    void GetGenerated(const std::string& pattern, size_t bytes, bool chunked,
                      std::atomic<size_t>* served = nullptr);
    static char GeneratedByte(size_t i) { return static_cast<char>('a' + (i % 26) + (i / 4096 % 2) * 32); }
    void Post(const std::string& pattern, Handler handler);

    // Binds to an ephemeral port and starts serving; false when no port could be bound.
    bool Start();
    void Stop();

    int port() const { return port_; }
    std::string Url(const std::string& path = "/") const;
    // Requests served so far (any path).
    int requestCount() const { return requests_.load(); }

    // For slow handlers: sleeps up to `duration`, returning early once the server is stopping so
    // that Stop() never waits long for a handler.
    void SleepUnlessStopping(std::chrono::milliseconds duration) const;
    bool stopping() const { return stopping_.load(); }

    httplib::Server& server() { return *server_; }

  private:
    void Configure();

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_ = "http";
    std::string certDir_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
};

// A port on 127.0.0.1 on which nothing listens (bound once and released).
int UnusedLocalPort();

// `data` compressed as a gzip member (windowBits 31) or a zlib stream (15), for a reply with
// Content-Encoding gzip or deflate.
std::string CompressForReply(std::string_view data, int windowBits = 31);
// A gzip member of `bytes` (whole MiB) zero bytes, about a thousandth of that size: a "gzip bomb".
std::string GzipOfZeros(size_t bytes);

}  // namespace vimo
