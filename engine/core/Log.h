#pragma once
// The engine's log. Every line goes through spdlog's "vimo" logger; tests attach a capturing sink.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace vimo {

std::shared_ptr<spdlog::logger> Logger();

namespace Debug {
void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
}  // namespace Debug

// Collects log lines while alive (for tests and the automation mode).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        spdlog::level::level_enum level;
        std::string text;
    };
    std::vector<Line> lines() const;
    // Number of lines containing the text (at any level, or at least the given level).
    int Count(std::string_view text) const;
    int Count(std::string_view text, spdlog::level::level_enum minLevel) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear();
    std::string Dump() const;

  private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace vimo
