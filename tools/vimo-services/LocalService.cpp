/*
 * Runs an HTTP server on a background thread that serves a configuration text and collects batches
 * of analytics events in memory. Start() registers the handlers, binds the port and launches the
 * thread; Stop() ends the loop and joins it. Handlers run on the server's threads while the owner
 * calls the setters and snapshot getters, so the configuration, failure countdown, seen ids,
 * events and upload log share one mutex.
 */
#include "tools/vimo-services/LocalService.h"

#include <httplib.h>

#include <chrono>

namespace vimo::tools {

// config_ and failUploads_ read options_, not the moved-from parameter; this relies on options_
// being declared before them.
LocalService::LocalService(Options options)
    : options_(std::move(options)), config_(options_.configDocument), failUploads_(options_.failUploads) {}

// Destroying a joinable std::thread terminates the process, so the thread is joined before the
// members go.
LocalService::~LocalService() { Stop(); }

std::string LocalService::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalService::SetConfigDocument(std::string json) {
    std::lock_guard lock(mutex_);
    config_ = std::move(json);
}

void LocalService::FailNextUploads(int count) {
    std::lock_guard lock(mutex_);
    failUploads_ = count;
}

std::vector<LocalService::Upload> LocalService::uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
}

nlohmann::json LocalService::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

int LocalService::uploadCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(uploads_.size());
}

bool LocalService::Start() {
    server_ = std::make_unique<httplib::Server>();
    httplib::Server& s = *server_;
    s.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        res.set_content(config_, "application/json");
    });
    s.Get("/probe",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    s.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        res.set_content(events_.dump(2), "application/json");
    });
    s.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
        // With exceptions off, malformed JSON gives a discarded value, which fails is_object()
        // below and is answered with 400.
        const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        Upload upload;
        std::vector<std::string> lines;
        {
            std::lock_guard lock(mutex_);
            // Tested before the body, so a forced failure marks no id as seen and a retry of the
            // same batch still counts as new.
            if (failUploads_ > 0) {
                --failUploads_;
                upload.status = 503;
            } else if (!body.is_object() || !body.contains("installation") ||
                       !body["installation"].is_string() || !body.contains("events") ||
                       !body["events"].is_array()) {
                upload.status = 400;
            } else {
                upload.status = 200;
                const std::string installation = body["installation"].get<std::string>();
                for (const auto& e : body["events"]) {
                    // Events without an integer id are skipped and appear in neither count; the
                    // batch still gets 200.
                    if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer()) continue;
                    const int64_t id = e["id"].get<int64_t>();
                    upload.ids.push_back(id);
                    // A repeat within one batch counts too: new ids 7, 7, 8 give accepted 2 and
                    // duplicates 1.
                    if (!seen_.emplace(installation, id).second) {
                        upload.duplicateIds.push_back(id);
                        continue;
                    }
                    nlohmann::json kept = e;
                    kept["installation"] = installation;
                    events_.push_back(kept);
                    lines.push_back(kept.dump());
                }
            }
            uploads_.push_back(upload);
        }
        // Called after the lock is released, so the callback may itself use uploads() or events()
        // without deadlocking.
        if (options_.onEvent)
            for (const auto& line : lines) options_.onEvent(line);
        res.status = upload.status;
        if (upload.status == 200) {
            const nlohmann::json answer = {{"accepted", upload.ids.size() - upload.duplicateIds.size()},
                                           {"duplicates", upload.duplicateIds.size()}};
            res.set_content(answer.dump(), "application/json");
        } else {
            res.set_content(upload.status == 503 ? "busy" : "not an upload", "text/plain");
        }
    });
    if (options_.port == 0) {
        port_ = s.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
    } else {
        if (!s.bind_to_port("127.0.0.1", options_.port)) return false;
        port_ = options_.port;
    }
    // The lambda refers to the server owned by server_, which must outlive this thread.
    thread_ = std::thread([&s] { s.listen_after_bind(); });
    // Bound already, so a request made now waits in the backlog; this only keeps Stop() from racing
    // the start of the loop.
    for (int i = 0; i < 5000 && !s.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s.is_running();
}

// May be called before Start() or repeatedly, as when the destructor follows an explicit call.
void LocalService::Stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace vimo::tools
