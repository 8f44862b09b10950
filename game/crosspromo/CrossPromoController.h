#pragma once
// The promotional feed: at start it reads the list of promoted games from the first feed address
// that answers, downloads each game's video once into the data folder, and hands out the rotation
// position that the promotional elements (CrossPromoScript) show.
//
// A video is fetched into "<file>.part" and becomes "<file>" only once it is whole (the size the
// server announced) and its first frame decodes, so an element never finds half a file under the
// name it plays. A transfer cut short keeps its bytes in the .part file and the next run asks only for
// the rest (an HTTP Range request).
//
// Dependencies are the runtime's services (HttpClient, DataFolder, DeviceInfo) unless the builder
// sets them; without a web client or a data folder nothing is fetched and no promotion shows.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/crosspromo/CrossPromoFeed.h"
#include "game/crosspromo/CrossPromoSettings.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class DataFolder;
class HttpClient;
struct HttpResult;

class CrossPromoController
    : public Cloneable<CrossPromoController, SingletonBehaviour<CrossPromoController>> {
  public:
    using List = std::optional<std::vector<std::string>>;

    CrossPromoController();

    // ---- scene data
    std::string remoteGameFilename;
    std::map<std::string, std::string> languageIDs;  // system language -> feed file code
    std::string serverURLHttps, serverURLHttp;
    std::string serverVideoURLHttps, serverVideoURLHttp;
    double feedTimeoutSeconds = 10;
    double videoTimeoutSeconds = 120;
    size_t videoMaxBytes = 32u << 20;
    // Takes every address and time limit of the settings.
    void Configure(const CrossPromoSettings& settings);

    // ---- dependencies (null: the runtime's service)
    HttpClient* http = nullptr;
    DataFolder* dataFolder = nullptr;
    std::optional<std::string> systemLanguage;  // none: the device's

    // ---- state
    std::vector<std::string> lines;
    List names, androidAppBundleID, videoClipRemoteURL, videoClipLocalURL;
    int showIndex = 0;

    const List& Names() const { return names; }
    const List& AndroidAppBundleID() const { return androidAppBundleID; }
    const List& VideoClipRemoteURL() const { return videoClipRemoteURL; }
    const List& VideoClipLocalURL() const { return videoClipLocalURL; }

    // The next rotation position; 0 while no feed was read.
    int GetShowIndex();
    bool feedRead() const { return names.has_value(); }
    size_t gameCount() const { return names ? names->size() : 0; }
    // The feed was asked for and its requests are over (read or all failed), and so is the video
    // download.
    bool idle() const { return started_ && !busy_; }

    void Awake() override;
    void Start() override;

    // The system language the feed and the play label follow.
    std::string SystemLanguage() const;

  private:
    Routine ReadFeed();
    Routine DownloadVideos();
    Routine DownloadVideo(size_t index);
    // Takes the reply for the video `index` whose .part file held `had` bytes when asked into the .part
    // file; true when it now holds the whole file (the size the server announced).
    bool StoreVideo(size_t index, const HttpResult& reply, uintmax_t had);
    // Renames the whole .part file to the video's name when it decodes, else removes it.
    bool PutInPlace(size_t index, bool playable, const std::string& error);
    void TakeFeed(std::string_view text, const crosspromo::FeedParse& feed);
    HttpClient* Http() const;
    DataFolder* Data() const;

    std::vector<std::string> videoFileNames_;
    bool started_ = false;
    bool busy_ = false;
    bool lastStored_ = false;
};

}  // namespace vimo
