/*
 * Runs the promotional feed as one coroutine chain: ReadFeed tries the addresses in turn, TakeFeed
 * fills parallel lists, and DownloadVideos fetches the missing videos one after another. Each
 * download goes through StoreVideo, which writes and measures the .part file, then a decoding
 * probe on another thread, then PutInPlace, which renames it. The existence of the final file name
 * is the only record that a video is done, so nothing may create that name earlier. An index means
 * the same game in the name, id, address and file lists.
 */
#include "game/crosspromo/CrossPromoController.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/services/DataFolder.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/HttpClient.h"
#include "engine/video/VideoDecoder.h"

namespace vimo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPartSuffix = ".part";

// The first byte and full size from a Content-Range header; total means something only when
// totalKnown is set.
struct ContentRange {
    uintmax_t first = 0, total = 0;
    bool totalKnown = false;
};

// "bytes 100-199/1000" (or ".../*"); none when the header is missing or not of that shape.
std::optional<ContentRange> ParseContentRange(const std::optional<std::string>& header) {
    if (!header) return std::nullopt;
    std::string_view s = *header;
    if (s.substr(0, 6) != "bytes ") return std::nullopt;
    s.remove_prefix(6);
    ContentRange r;
    uintmax_t last = 0;
    auto [p1, e1] = std::from_chars(s.data(), s.data() + s.size(), r.first);
    if (e1 != std::errc() || p1 == s.data() + s.size() || *p1 != '-') return std::nullopt;
    auto [p2, e2] = std::from_chars(p1 + 1, s.data() + s.size(), last);
    // The end check comes before *p2 is read, so a header that stops after the second number is
    // rejected without reading past it.
    if (e2 != std::errc() || p2 == s.data() + s.size() || *p2 != '/' || last < r.first) return std::nullopt;
    std::string_view total(p2 + 1, s.data() + s.size() - (p2 + 1));
    if (total == "*") return r;
    auto [p3, e3] = std::from_chars(total.data(), total.data() + total.size(), r.total);
    // Positions are zero-based and inclusive, so the total must exceed the last one: "bytes
    // 100-199/200" passes and "bytes 100-199/199" does not.
    if (e3 != std::errc() || p3 != total.data() + total.size() || r.total <= last) return std::nullopt;
    r.totalKnown = true;
    return r;
}

// The whole header must be a number: "1000" gives 1000, while "1000x" or a missing header gives
// nothing, and StoreVideo then has no size to compare with.
std::optional<uintmax_t> ParseLength(const std::optional<std::string>& header) {
    if (!header) return std::nullopt;
    uintmax_t v = 0;
    auto [p, e] = std::from_chars(header->data(), header->data() + header->size(), v);
    if (e != std::errc() || p != header->data() + header->size()) return std::nullopt;
    return v;
}

// The error_code overload does not throw on a filesystem failure, and a file that is already
// absent is no error.
void RemoveQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

}  // namespace

CrossPromoController::CrossPromoController() : languageIDs(crosspromo::DefaultLanguageIDs()) {}

void CrossPromoController::Configure(const CrossPromoSettings& s) {
    serverURLHttps = s.serverURLHttps;
    serverURLHttp = s.serverURLHttp;
    serverVideoURLHttps = s.serverVideoURLHttps;
    serverVideoURLHttp = s.serverVideoURLHttp;
    remoteGameFilename = s.remoteGameFilename;
    feedTimeoutSeconds = s.feedTimeoutSeconds;
    videoTimeoutSeconds = s.videoTimeoutSeconds;
    // Megabytes become bytes, capped at 4096 before the cast: 32 gives 33554432.
    videoMaxBytes = static_cast<size_t>(std::min(s.videoMaxMegabytes, 4096.0) * 1024 * 1024);
}

void CrossPromoController::Awake() {
    SingletonBehaviour<CrossPromoController>::Awake();
    // Only the instance that holds the singleton is kept across scene loads, and only when its
    // node is a root.
    if (instance.get() == this && !node()->parent()) runtime().DontDestroyOnLoad(node());
}

void CrossPromoController::Start() {
    // A duplicate must not read the feed too: two routines would write to the same .part files.
    if (instance.get() != this) return;
    StartCoroutine(ReadFeed());
}

HttpClient* CrossPromoController::Http() const { return http ? http : runtime().GetService<HttpClient>(); }
DataFolder* CrossPromoController::Data() const {
    return dataFolder ? dataFolder : runtime().GetService<DataFolder>();
}

std::string CrossPromoController::SystemLanguage() const {
    if (systemLanguage) return *systemLanguage;
    if (auto* device = runtime().GetService<DeviceInfo>()) return device->systemLanguage;
    return "English";
}

int CrossPromoController::GetShowIndex() {
    // The index advances before it is returned, so with three games and a starting index of 0 the
    // calls give 1, 2, 0, 1.
    if (!feedRead()) return 0;
    showIndex = crosspromo::NextShowIndex(showIndex, names->size());
    return showIndex;
}

Routine CrossPromoController::ReadFeed() {
    // Set before the early exit below, so that idle() turns true even when nothing can be fetched.
    started_ = true;
    HttpClient* client = Http();
    if (!client || !Data() || remoteGameFilename.empty()) {
        Debug::LogWarning("CrossPromoController: no web client, data folder or feed name; no promotion");
        co_return;
    }
    busy_ = true;
    auto language = languageIDs.find(SystemLanguage());
    std::optional<std::string> code;
    // Without a code, FeedAddresses names just the plain feed file.
    if (language != languageIDs.end()) code = language->second;
    for (const std::string& url :
         crosspromo::FeedAddresses(serverURLHttps, serverURLHttp, remoteGameFilename, code)) {
        HttpResult reply = co_await client->Get(url, feedTimeoutSeconds);
        if (!reply.ok()) {
            Debug::Log(reply.errorText);
            continue;
        }
        auto feed = crosspromo::ParseFeed(reply.body, serverVideoURLHttps);
        TakeFeed(reply.body, feed);
        // The games of a truncated feed are still listed, but their videos are not fetched in this
        // run.
        if (feed.read && !feed.truncated) co_await DownloadVideos();
        // The first address that answers ends the search, even when its text could not be read as
        // a feed.
        break;
    }
    busy_ = false;
}

void CrossPromoController::TakeFeed(std::string_view text, const crosspromo::FeedParse& feed) {
    lines.clear();
    for (auto line : crosspromo::FeedLines(text)) lines.emplace_back(line);
    if (!feed.reason.empty()) Debug::LogWarning("CrossPromoController: " + feed.reason);
    // An unreadable feed leaves the lists untouched. They have no value until a feed is read,
    // which is what feedRead() tests.
    if (!feed.read) return;
    names.emplace();
    androidAppBundleID.emplace();
    videoClipRemoteURL.emplace();
    videoClipLocalURL.emplace();
    videoFileNames_.clear();
    DataFolder* data = Data();
    for (const auto& g : feed.games) {
        auto local = data ? data->File(g.videoFileName) : std::nullopt;
        // A game without a local path is left out of all the lists at once; skipping it in just
        // one would shift the indexes of the games after it.
        if (!local) continue;
        names->push_back(g.name);
        androidAppBundleID->push_back(g.androidAppBundleID);
        videoClipRemoteURL->push_back(g.videoClipRemoteURL);
        videoClipLocalURL->push_back(local->string());
        videoFileNames_.push_back(g.videoFileName);
    }
}

Routine CrossPromoController::DownloadVideos() {
    for (size_t i = 0; videoClipLocalURL && i < videoClipLocalURL->size(); ++i) {
        std::error_code ec;
        // Videos already on the device are never fetched again.
        if (fs::exists((*videoClipLocalURL)[i], ec)) continue;
        co_await DownloadVideo(i);
        // The pause follows only a video that was put in place; after a failure the next one is
        // tried at once.
        if (lastStored_) co_await WaitSeconds(0.3f);
    }
}

Routine CrossPromoController::DownloadVideo(size_t index) {
    // Cleared first, so that each early exit below counts as not stored for DownloadVideos.
    lastStored_ = false;
    HttpClient* client = Http();
    if (!client) co_return;
    const fs::path part = (*videoClipLocalURL)[index] + kPartSuffix;
    std::error_code ec;
    uintmax_t had = fs::exists(part, ec) ? fs::file_size(part, ec) : 0;
    // If the size cannot be read, the download starts from byte 0 instead of asking for a range
    // from a meaningless offset.
    if (ec) had = 0;
    HttpRequestOptions request;
    request.url = (*videoClipRemoteURL)[index];
    request.timeoutSeconds = videoTimeoutSeconds;
    request.maxBodyBytes = videoMaxBytes;
    // Byte ranges count the file as stored, so the reply must not be compressed on the way.
    request.headers.emplace_back("Accept-Encoding", "identity");
    // With 1000 bytes on disk this asks for "bytes=1000-". A matching reply is a 206 with "bytes
    // 1000-4999/5000", whose 4000 bytes StoreVideo appends.
    if (had > 0) request.headers.emplace_back("Range", "bytes=" + std::to_string(had) + "-");
    HttpResult reply = co_await client->Send(request);
    if (!StoreVideo(index, reply, had)) co_return;
    // Opening the file and decoding its first frame takes milliseconds: not on the main thread. (A
    // routine ended early still waits for it as the future goes, which is brief.)
    auto verdict = std::async(std::launch::async, [part] {
        std::string error;
        bool playable = VideoDecoder::Probe(part, error);
        return std::pair{playable, error};
    });
    while (verdict.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_await NextFrame();
    // The future is ready by now, so get() returns without blocking the frame.
    auto [playable, error] = verdict.get();
    lastStored_ = PutInPlace(index, playable, error);
}

bool CrossPromoController::PutInPlace(size_t index, bool playable, const std::string& error) {
    const fs::path final = (*videoClipLocalURL)[index];
    const fs::path part = final.string() + kPartSuffix;
    const std::string& file = videoFileNames_[index];
    if (!playable) {
        // A whole but unplayable file has to go: if it stayed, the next run would try to resume it
        // from its end.
        RemoveQuietly(part);
        Debug::LogWarning("CrossPromoController: " + file + " is not a playable video (" + error + ")");
        return false;
    }
    std::error_code ec;
    fs::rename(part, final, ec);
    if (ec) {
        RemoveQuietly(part);
        Debug::LogError("CrossPromoController: cannot move " + file + " into place: " + ec.message());
        return false;
    }
    return true;
}

// Sorts the reply by outcome before touching the disk. HTTP errors and refused replies stop early,
// while a broken connection goes on, so that its partial body is saved. True means the .part file
// passed the size check; whether it plays is decided later.
bool CrossPromoController::StoreVideo(size_t index, const HttpResult& reply, uintmax_t had) {
    const fs::path final = (*videoClipLocalURL)[index];
    const fs::path part = final.string() + kPartSuffix;
    const std::string& file = videoFileNames_[index];
    const long status = reply.statusCode;
    if (reply.protocolError()) {
        // The part file already holds everything there is (or does not match the file any more).
        if (status == 416) RemoveQuietly(part);
        Debug::Log(reply.errorText);
        return false;
    }
    // A reply refused whole (too large) leaves the part file as it was.
    if (!reply.ok() && !reply.connectionError()) {
        Debug::Log(reply.errorText);
        return false;
    }
    // What arrived is kept, even from a transfer cut short: the next run asks for the rest.
    bool append = false;
    std::optional<uintmax_t> total;
    if (status == 206) {
        auto range = ParseContentRange(reply.headers.Get("Content-Range"));
        // Appending is right only if the reply starts exactly where the file ends. With 1000 bytes
        // held, a range starting at 900 would repeat 100 bytes in the middle of the video.
        if (!range || range->first != had) {
            RemoveQuietly(part);
            Debug::LogWarning("CrossPromoController: the server sent another part of " + file +
                              " than asked for; it starts over next time");
            if (!reply.ok()) Debug::Log(reply.errorText);
            return false;
        }
        append = true;
        if (range->totalKnown) total = range->total;
    } else if (status == 200) {
        // A 200 carries the file from its beginning, even if a range was asked for, so append
        // stays false and the old bytes are overwritten.
        total = ParseLength(reply.headers.Get("Content-Length"));
    } else {
        Debug::Log(reply.ok() ? "HTTP/1.1 " + std::to_string(status) : reply.errorText);
        return false;
    }
    // An empty 206 has nothing to add and leaves the file alone; a 200 opens it with truncation
    // even when the body is empty.
    if (!reply.body.empty() || !append) {
        std::ofstream out(part, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
        out.write(reply.body.data(), static_cast<std::streamsize>(reply.body.size()));
        // Flushing first makes a failed buffered write, such as on a full disk, show in the stream
        // state tested next.
        out.flush();
        if (!out) {
            out.close();
            RemoveQuietly(part);
            Debug::LogError("CrossPromoController: cannot write " + part.string());
            return false;
        }
    }
    // A transfer cut short must leave here, before the size check, which would delete the bytes
    // kept for resuming.
    if (!reply.ok()) {
        Debug::Log(reply.errorText);
        return false;
    }
    std::error_code ec;
    const uintmax_t size = fs::file_size(part, ec);
    // The size on disk covers old and new bytes together: 1000 held plus 4000 received must equal
    // a total of 5000. When the server gave no total, only an empty or unreadable file fails.
    if (ec || (total && size != *total) || size == 0) {
        RemoveQuietly(part);
        Debug::LogWarning("CrossPromoController: " + file + " arrived with " + std::to_string(ec ? 0 : size) +
                          " bytes" + (total ? " of " + std::to_string(*total) : std::string()) +
                          "; it is fetched again next time");
        return false;
    }
    return true;
}

}  // namespace vimo
