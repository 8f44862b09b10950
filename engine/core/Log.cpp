/*
 * Sends the engine's messages to one shared spdlog logger and lets a capture listen in on it. A
 * capture adds its own sink to that logger when built and takes it out when destroyed; in between,
 * the sink stores copies of the lines, and queries work on a snapshot of them.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>

namespace vimo {

std::shared_ptr<spdlog::logger> Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        // spdlog refuses a second logger with the same name, so one that is already registered is
        // reused with its own settings.
        auto existing = spdlog::get("vimo");
        if (existing) return existing;
        auto l = spdlog::stderr_color_mt("vimo");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return logger;
}

namespace Debug {
// The message is passed as an argument, so braces in it are printed and not read as format fields.
void Log(std::string_view message) { Logger()->info("{}", message); }
void LogWarning(std::string_view message) { Logger()->warn("{}", message); }
void LogError(std::string_view message) { Logger()->error("{}", message); }
}  // namespace Debug

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    std::vector<Line> Snapshot() {
        // base_sink holds this same mutex while it calls sink_it_, so reading here cannot overlap
        // a write, and sink_it_ must not lock it again.
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload only views the logger's buffer, so the text is copied to outlive the call.
        lines_.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}

  private:
    std::vector<Line> lines_;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    // The sink accepts every level, but the logger's own level still filters first.
    sink_->set_level(spdlog::level::trace);
    Logger()->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = Logger()->sinks();
    // Removes just this capture's sink, so other captures keep collecting.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<LogCapture::Line> LogCapture::lines() const { return sink_->Snapshot(); }

// Trace is the lowest level, so no line is excluded by its level.
int LogCapture::Count(std::string_view text) const { return Count(text, spdlog::level::trace); }

int LogCapture::Count(std::string_view text, spdlog::level::level_enum minLevel) const {
    int n = 0;
    for (auto& l : sink_->Snapshot())
        if (l.level >= minLevel && l.text.find(text) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() { sink_->Reset(); }

std::string LogCapture::Dump() const {
    std::string out;
    for (auto& l : sink_->Snapshot()) {
        out += spdlog::level::to_string_view(l.level).data();
        out += ": ";
        out += l.text;
        out += '\n';
    }
    return out;
}

}  // namespace vimo
