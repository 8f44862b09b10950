#include "tests/support/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vimo {

HttpTestServer::HttpTestServer() : server_(std::make_unique<httplib::Server>()) {
    server_->set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests_; });
    // Short keep-alive so a stop does not wait for idle client connections.
    server_->set_keep_alive_timeout(1);
}

HttpTestServer::~HttpTestServer() { Stop(); }

void HttpTestServer::Get(const std::string& pattern, Handler handler) {
    server_->Get(pattern, std::move(handler));
}

void HttpTestServer::Post(const std::string& pattern, Handler handler) {
    server_->Post(pattern, std::move(handler));
}

bool HttpTestServer::Start() {
    if (thread_.joinable()) return true;
    // Binding also listens, so clients may connect before the accept loop runs.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the loop runs, so wait for it here rather than in Stop().
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
}

void HttpTestServer::Stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    server_->stop();
    thread_.join();
}

std::string HttpTestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + (path.empty() || path[0] != '/' ? "/" : "") + path;
}

void HttpTestServer::SleepUnlessStopping(std::chrono::milliseconds duration) const {
    auto end = std::chrono::steady_clock::now() + duration;
    while (!stopping_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

int UnusedLocalPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

}  // namespace vimo
