/*
 * Runs a small HTTP or HTTPS server on the loopback address for tests, and offers helpers for an
 * unused port and for compressed reply bodies. Handlers are registered first, then Start binds a
 * free port and runs the accept loop on its own thread, and Stop ends that loop and joins the
 * thread. Handlers run on the server's threads, so they share the request counter and the stop
 * flag with the test. Large bodies are generated or compressed piece by piece, so they need not be
 * held in memory whole.
 */
#include "tests/support/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace vimo {

namespace {

// Writes key.pem and cert.pem (self-signed, CN and SAN 127.0.0.1, valid one day) into `dir`.
bool MakeSelfSignedCertificate(const std::string& dir) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Validity starts a minute in the past, so a small clock difference does not make the
        // certificate look not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Using the subject as the issuer and signing with the certificate's own key is what makes
        // it self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // A client that connects by IP address checks it against an IP entry in this extension, so
        // the common name alone would not be enough.
        if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
            X509_add_ext(cert, san, -1);
            // X509_add_ext stores a copy, so the extension made here still has to be freed.
            X509_EXTENSION_free(san);
        }
        // Signing comes last because the signature covers all the fields set above, and a later
        // change would make it invalid.
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* k = std::fopen((dir + "/key.pem").c_str(), "wb");
        FILE* c = std::fopen((dir + "/cert.pem").c_str(), "wb");
        ok = k && c && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) &&
             PEM_write_X509(c, cert);
        if (k) std::fclose(k);
        if (c) std::fclose(c);
    }
    // Both free functions accept null, so this also cleans up when creating the key or the
    // certificate failed.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace

HttpTestServer::HttpTestServer() : server_(std::make_unique<httplib::Server>()) { Configure(); }

HttpTestServer::HttpTestServer(SelfSignedTls) {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vimo-tls-XXXXXX";
    if (const char* dir = ::mkdtemp(pattern)) certDir_ = dir;
    if (!certDir_.empty() && MakeSelfSignedCertificate(certDir_))
        server_ = std::make_unique<httplib::SSLServer>((certDir_ + "/cert.pem").c_str(),
                                                       (certDir_ + "/key.pem").c_str());
    else
        server_ = std::make_unique<httplib::Server>();  // Start() still works; the test sees http
    scheme_ = "https";
    Configure();
}

void HttpTestServer::Configure() {
    // The logger runs after a reply has been handled, so a request whose handler is still sleeping
    // is not counted yet.
    server_->set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests_; });
    // Short keep-alive so a stop does not wait for idle client connections.
    server_->set_keep_alive_timeout(1);
}

HttpTestServer::~HttpTestServer() {
    // The server thread must have ended before the certificate directory and the members are
    // removed.
    Stop();
    if (!certDir_.empty()) {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec, so a leftover directory
        // does not throw out of the destructor.
        std::filesystem::remove_all(certDir_, ec);
    }
}

void HttpTestServer::Get(const std::string& pattern, Handler handler) {
    server_->Get(pattern, std::move(handler));
}

// If given, served must stay valid as long as the server can send, because the handlers keep the
// pointer. It grows only after a piece has been written, so it shows how far a client that stopped
// early had read, give or take buffering.
void HttpTestServer::GetGenerated(const std::string& pattern, size_t bytes, bool chunked,
                                  std::atomic<size_t>* served) {
    auto write = [served](size_t offset, size_t length, httplib::DataSink& sink) {
        char piece[64 * 1024];
        // One call sends at most 64 KiB, and the library calls again with a higher offset for the
        // rest. A body of 150000 bytes goes out as 65536, 65536 and 18928. Each byte depends only
        // on its position, so the split does not change the content.
        const size_t n = std::min(length, sizeof piece);
        for (size_t i = 0; i < n; ++i) piece[i] = GeneratedByte(offset + i);
        if (!sink.write(piece, n)) return false;
        if (served) *served += n;
        return true;
    };
    server_->Get(pattern, [=](const httplib::Request&, httplib::Response& res) {
        if (chunked) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [=](size_t offset, httplib::DataSink& sink) {
                                                 // A chunked reply announces no length, so the
                                                 // provider itself has to end it with done() once the
                                                 // offset reaches the size. For a size of zero this
                                                 // happens on the first call.
                                                 if (offset >= bytes) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return write(offset, bytes - offset, sink);
                                             });
        } else {
            res.set_content_provider(bytes, "application/octet-stream",
                                     [=](size_t offset, size_t length, httplib::DataSink& sink) {
                                         return write(offset, length, sink);
                                     });
        }
    });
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
    // The flag is set before the server is stopped so that handlers in SleepUnlessStopping return
    // early. Otherwise the join below would wait for their full delay.
    stopping_ = true;
    server_->stop();
    // After the join the thread is no longer joinable, so a second Stop, such as the one in the
    // destructor, returns at once.
    thread_.join();
}

std::string HttpTestServer::Url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + (path.empty() || path[0] != '/' ? "/" : "") +
           path;
}

void HttpTestServer::SleepUnlessStopping(std::chrono::milliseconds duration) const {
    auto end = std::chrono::steady_clock::now() + duration;
    // Waiting in steps of 5 ms lets a stop cut a long delay short, and the steady clock keeps the
    // duration right if the system time changes.
    while (!stopping_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

int UnusedLocalPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel to pick a free port, which getsockname then reads back. The socket
    // never listens and is closed before returning, so a connection to that port should be
    // refused. If a step fails, port 1 is returned.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

namespace {

// Feeds `chunk` to deflate `times` times and returns the whole output.
std::string Compress(std::string_view chunk, size_t times, int windowBits) {
    // The zeroed structure leaves the allocator fields null, which makes zlib use its default
    // ones.
    z_stream z{};
    std::string out;
    if (deflateInit2(&z, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK) return out;
    std::vector<char> buffer(1 << 16);
    // There is one round more than there are chunks. With times equal to 1, round 0 feeds the data
    // and round 1 has no input and only finishes the stream.
    for (size_t round = 0; round <= times; ++round) {
        const bool last = round == times;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        z.avail_in = last ? 0 : static_cast<uInt>(chunk.size());
        int rc;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // A full output buffer means that deflate may hold more, so it is called again. In the
            // last round the loop goes on until zlib reports the end of the stream, as the trailer
            // would be missing otherwise.
            out.append(buffer.data(), buffer.size() - z.avail_out);
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
    }
    deflateEnd(&z);
    return out;
}

}  // namespace

// windowBits also picks the format, by zlib's rules: 15 gives a zlib stream, 31 gives gzip and -15
// gives raw deflate.
std::string CompressForReply(std::string_view data, int windowBits) { return Compress(data, 1, windowBits); }

std::string GzipOfZeros(size_t bytes) {
    const std::string mebibyte(1 << 20, '\0');
    // The division rounds down to whole mebibytes: 2.5 MiB gives two rounds of zeros, and less
    // than 1 MiB gives a valid gzip stream with no content.
    return Compress(mebibyte, bytes / mebibyte.size(), 31);
}

}  // namespace vimo

// cpp-httplib comes as a prebuilt library without thread-sanitizer instrumentation; its worker
// threads trip reports inside it that our code cannot cause or fix.
extern "C" const char* __tsan_default_suppressions() { return "race:libcpp-httplib.so\n"; }
