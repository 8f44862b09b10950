#pragma once
// Our own ad network for the desktop, where no real one can be reached: banners, interstitials
// and rewarded videos for the game's promoted titles (from settings), drawn with the engine's UI
// on a canvas above everything else. Loads take a configured time and fail at a configured rate;
// a full-screen card counts down and shows its close button after the skip time; a rewarded card
// grants its reward only when its countdown has run out. "PLAY NOW" on a card, or a tap on the
// banner, opens the promoted title's store page through the runtime's UrlOpener. All of it runs on
// the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/UpdateSchedule.h"
#include "platform/common/Settings.h"

namespace vimo {
class Node;
class Runtime;
class Text;
}  // namespace vimo

namespace vimo::platform {

struct HouseAdTitle {
    std::string name, tagline;
    std::string storeUrl;  // the title's store page, opened by "PLAY NOW" and by a tap on the banner
    Color color = Color::FromRGBA8(0x3D, 0x5A, 0xFE);
};

struct HouseAdSettings {
    double loadSeconds = 1;
    double failureRate = 0;  // 0..1
    double interstitialSkipSeconds = 5;
    double rewardedSeconds = 15;
    double rewardedSkipSeconds = 5;
    std::string networkName = "HouseAds";
    double revenuePerImpression = 0.004;  // US dollars
    std::vector<HouseAdTitle> titles;
    // Reads assets' settings "ads" -> "houseAds", with `network` ("max" or "adMob") for the load
    // time, failure rate and network name. Missing values keep the defaults above, and a value of
    // the wrong type is logged and keeps its default too.
    static HouseAdSettings Load(const std::string& network);
    static HouseAdSettings FromSettings(std::shared_ptr<const SettingsFile> file, const std::string& network);
};

enum class HouseAdBannerPlace { Top, Bottom, Center };

class HouseAdNetwork : public Component, public UpdateSchedule {
  public:
    HouseAdSettings settings;

    // The network of this runtime, made on first use on a kept scene object "HouseAds".
    static HouseAdNetwork& For(Runtime& runtime, const std::string& network);

    // Runs `fn` on the main thread after `seconds` of real time.
    void After(double seconds, std::function<void()> fn) {
        _pending.push_back({NowSeconds() + seconds, std::move(fn)});
    }
    double NowSeconds() const;
    // Answers `done(filled)` after the load time.
    void Load(std::function<void(bool filled)> done);
    // Shows a full-screen card. onReward runs when a rewarded countdown ends; onClosed when the
    // player closes the card.
    void ShowFullScreen(bool rewarded, std::function<void()> onReward, std::function<void()> onClosed);
    // onClicked runs after a tap on the banner has opened the store page. A full-screen card of any
    // network covers the banner: it stays shown (bannerVisible) but off the screen until the last
    // card has closed.
    void ShowBanner(HouseAdBannerPlace place, Color background, std::function<void()> onClicked = {});
    void HideBanner();
    bool bannerVisible() const;
    bool fullScreenShowing() const;
    // The close button of the card on screen, once it is there (for scripts and tests).
    Node* closeButton() const;

    void Update() override;
    double SecondsUntilUpdateDue() const override;

  private:
    struct Pending {
        double due;
        std::function<void()> run;
    };
    const HouseAdTitle& NextTitle();
    void OpenStorePage(const HouseAdTitle& title);
    void CloseCard();
    void EnsureCanvas();
    static void PlaceBanners(Runtime& runtime);

    std::vector<Pending> _pending;
    Ref<Node> _canvas, _banner, _card, _close;
    Text* _countdown = nullptr;
    double _cardShownAt = 0;
    bool _cardRewarded = false, _rewardGiven = false, _bannerShown = false;
    std::function<void()> _onReward, _onClosed, _onBannerClicked;
    size_t _nextTitle = 0;
};

}  // namespace vimo::platform
