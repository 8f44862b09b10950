/*
 * Runs timed work and on-screen ads from one update step. Load queues an already decided answer
 * with a due time; Update runs what is due, then moves the open card along: countdown text,
 * reward, close button. SecondsUntilUpdateDue works from the same conditions to tell how long
 * Update can wait, so the two have to change together. A network's card and banner hang from one
 * canvas built on first use, and showing, hiding or closing either recomputes which banners are on
 * screen across all networks.
 */
#include "platform/house_ads/HouseAdNetwork.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "platform/common/Settings.h"

namespace vimo::platform {

HouseAdSettings HouseAdSettings::Load(const std::string& network) {
    return FromSettings(SettingsFile::Load(SettingsFile::DefaultPath()), network);
}

HouseAdSettings HouseAdSettings::FromSettings(std::shared_ptr<const SettingsFile> file,
                                              const std::string& network) {
    HouseAdSettings s;
    const auto house = SettingsFields::Section(std::move(file), "ads.houseAds", "HouseAds");
    constexpr double kHour = 3600;
    s.interstitialSkipSeconds = house.Number("interstitialSkipSeconds", s.interstitialSkipSeconds, 0, kHour);
    s.rewardedSeconds = house.Number("rewardedSeconds", s.rewardedSeconds, 0, kHour);
    s.rewardedSkipSeconds = house.Number("rewardedSkipSeconds", s.rewardedSkipSeconds, 0, kHour);
    const auto n = house.Object(network);
    s.loadSeconds = n.Number("loadSeconds", s.loadSeconds, 0, kHour);
    s.failureRate = n.Number("failureRate", s.failureRate, 0, 1);
    s.revenuePerImpression = n.Number("revenuePerImpression", s.revenuePerImpression, 0, 1e6);
    // The default of -1 lies below the allowed range and marks the value as missing. When given,
    // micros replace the amount read just before: 4000 micros become 0.004 per impression.
    if (double micros = n.Number("revenueMicrosPerImpression", -1, 0, 1e12); micros >= 0)
        s.revenuePerImpression = micros / 1e6;
    s.networkName = n.Text("networkName", s.networkName);
    for (size_t i = 0, count = house.ListSize("titles"); i < count; ++i) {
        const auto t = house.Element("titles", i);
        if (!t.ok()) continue;
        HouseAdTitle title;
        title.name = t.Text("name", "");
        title.tagline = t.Text("tagline", "");
        title.storeUrl = t.Text("storeUrl", "");
        const std::string color = t.Text("color", "#3D5AFE");
        // A colour that does not parse costs the title only its colour. The default is parsed in
        // explicitly, so the result does not rest on what the failed attempt left behind.
        if (!ParseHexColor(color, title.color)) {
            t.Problem("color", "must be a colour written #RRGGBB (it is \"" + color + "\"); #3D5AFE is used");
            ParseHexColor("#3D5AFE", title.color);
        }
        // A title without a name stays out of the rotation.
        if (!title.name.empty()) s.titles.push_back(title);
    }
    return s;
}

// Finds the network by root name and component, so each network name has its own object, timers
// and banner. Settings are read only when the object is created; later calls return it with the
// settings it has by then.
HouseAdNetwork& HouseAdNetwork::For(Runtime& runtime, const std::string& network) {
    const std::string name = "HouseAds." + network;
    for (Node* root : runtime.roots())
        if (root->name() == name)
            if (auto* n = root->GetComponent<HouseAdNetwork>()) return *n;
    Node* node = runtime.CreateNode(name);
    runtime.DontDestroyOnLoad(node);
    auto* n = node->AddComponent<HouseAdNetwork>();
    n->settings = HouseAdSettings::Load(network);
    return *n;
}

double HouseAdNetwork::NowSeconds() const { return runtime().time.realtimeSinceStartup; }

const HouseAdTitle& HouseAdNetwork::NextTitle() {
    static const HouseAdTitle fallback{"Vimo", "Merge your way up", "", Color::FromRGBA8(0x3D, 0x5A, 0xFE)};
    if (settings.titles.empty()) return fallback;
    // Cards and banners draw from the same counter: with two titles, a banner takes the first, the
    // next card the second, and the card after that the first again. The fallback above has no
    // store page, so a tap on it only logs a warning.
    return settings.titles[_nextTitle++ % settings.titles.size()];
}

void HouseAdNetwork::OpenStorePage(const HouseAdTitle& title) {
    auto* opener = runtime().GetService<UrlOpener>();
    if (title.storeUrl.empty() || !opener) {
        Debug::LogWarning("HouseAds: no store page to open for \"" + title.name + "\"");
        return;
    }
    // The opener refuses (and logs) anything but a store, web or mail link.
    if (opener->Open(title.storeUrl)) Debug::Log("HouseAds: store page of \"" + title.name + "\" opened");
}

void HouseAdNetwork::Load(std::function<void(bool)> done) {
    // The outcome is drawn here but delivered by Update, so done never runs inside this call, even
    // with a load time of 0. With a failure rate of 0.25, a draw of 0.3 fills and 0.2 does not; a
    // rate of 0 always fills.
    const bool filled = runtime().random.Range(0.f, 1.f) >= static_cast<float>(settings.failureRate);
    _pending.push_back({runtime().time.realtimeSinceStartup + settings.loadSeconds,
                        [done = std::move(done), filled] { done(filled); }});
}

double HouseAdNetwork::SecondsUntilUpdateDue() const {
    const double now = runtime().time.realtimeSinceStartup;
    double due = kNeverDue;
    for (const Pending& p : _pending) due = std::min(due, p.due - now);
    if (_card) {
        const double shown = now - _cardShownAt;
        const double total = _cardRewarded ? settings.rewardedSeconds : settings.interstitialSkipSeconds;
        const double skip = _cardRewarded ? settings.rewardedSkipSeconds : settings.interstitialSkipSeconds;
        // The countdown shows whole seconds: the next is due when the number would drop by one.
        const double left = total - shown;
        // With 3.7 seconds left the text reads 4, and it changes once 3.0 are left: 3.7 - (4 - 1)
        // = 0.7 seconds from now. At exactly 3.0 the next change is a full second away.
        if (left > 0) due = std::min(due, left - (std::ceil(left) - 1));
        if (_cardRewarded && !_rewardGiven) due = std::min(due, settings.rewardedSeconds - shown);
        if (_close && !_close->activeSelf()) due = std::min(due, skip - shown);
    }
    // Anything overdue comes out negative and is raised to 0, meaning an update is due now.
    return std::max(due, 0.0);
}

void HouseAdNetwork::Update() {
    const double now = runtime().time.realtimeSinceStartup;
    // Each entry is moved out and erased before it runs, because its callback may queue more work
    // and reallocate the vector. Going by index survives that, and the index stays put after an
    // erase since the next entry has slid into its place. Work added with no delay still runs in
    // this same pass.
    for (size_t i = 0; i < _pending.size();) {
        if (_pending[i].due <= now) {
            auto run = std::move(_pending[i].run);
            _pending.erase(_pending.begin() + static_cast<long>(i));
            run();
        } else {
            ++i;
        }
    }
    if (!_card) return;
    const double shown = now - _cardShownAt;
    const double total = _cardRewarded ? settings.rewardedSeconds : settings.interstitialSkipSeconds;
    const double skip = _cardRewarded ? settings.rewardedSkipSeconds : settings.interstitialSkipSeconds;
    const int left = static_cast<int>(std::ceil(std::max(0.0, total - shown)));
    if (_countdown)
        _countdown->text = _cardRewarded ? (left > 0 ? "Reward in " + std::to_string(left) : "Reward granted")
                                         : (left > 0 ? "Close in " + std::to_string(left) : "");
    // The flag goes up before the callback so that the reward is granted once per card, however
    // many updates follow while the card stays open.
    if (_cardRewarded && !_rewardGiven && shown >= settings.rewardedSeconds) {
        _rewardGiven = true;
        if (_onReward) _onReward();
    }
    // An interstitial's button appears as its countdown ends, since both use the skip time. A
    // rewarded card can offer it earlier: with the default times, after 5 of the 15 seconds.
    if (_close && shown >= skip) _close->SetActive(true);
}

namespace {
Node* Panel(Runtime& rt, const char* name, Node* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size,
            Color color) {
    Node* n = rt.CreateNode(name, parent);
    n->anchorMin = anchorMin;
    n->anchorMax = anchorMax;
    n->anchoredPosition = pos;
    n->sizeDelta = size;
    n->AddComponent<Image>()->color = color;
    return n;
}
Text* Label(Runtime& rt, const char* name, Node* parent, Vec2 pos, Vec2 size, const std::string& text,
            float fontSize) {
    Node* n = rt.CreateNode(name, parent);
    n->anchoredPosition = pos;
    n->sizeDelta = size;
    auto* t = n->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->fontRole = FontRole::Title;
    return t;
}
}  // namespace

void HouseAdNetwork::EnsureCanvas() {
    if (_canvas) return;
    // Above the game's canvases, so that an ad covers everything.
    Canvas* c = Canvas::Create(runtime(), "HouseAdsCanvas");
    c->sortingOrder = 1000;
    runtime().DontDestroyOnLoad(c->node());
    _canvas = c->node();
}

void HouseAdNetwork::ShowFullScreen(bool rewarded, std::function<void()> onReward,
                                    std::function<void()> onClosed) {
    Runtime& rt = runtime();
    EnsureCanvas();
    // A card still open is closed first, and its onClosed runs before the new card's state is set.
    CloseCard();
    const HouseAdTitle& title = NextTitle();
    // Anchors at opposite corners with no extra size stretch the card over the whole canvas.
    Node* card = Panel(rt, "HouseAdCard", _canvas.get(), {0, 0}, {1, 1}, {0, 0}, {0, 0},
                       Color{0.05f, 0.05f, 0.08f, 0.96f});
    Panel(rt, "Art", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250}, {860, 860}, title.color);
    Label(rt, "Title", card, {0, 250}, {800, 200}, title.name, 110);
    Label(rt, "Tagline", card, {0, -300}, {900, 120}, title.tagline, 52);
    Label(rt, "AdBadge", card, {-420, 880}, {200, 70}, "AD", 40);
    _countdown = Label(rt, "Countdown", card, {0, -500}, {900, 100}, "", 56);
    Node* install =
        Panel(rt, "Install", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -700}, {600, 140}, title.color);
    Ref<HouseAdNetwork> self(this);
    // The title is captured by value, so the button keeps opening the advertised page even if the
    // settings' list changes. The reference to this network is tested because the click may come
    // after it is gone.
    install->AddComponent<Button>()->onClick += [self, title] {
        if (self) self->OpenStorePage(title);
    };
    Label(rt, "InstallLabel", install, {0, 0}, {600, 140}, "PLAY NOW", 60);
    Node* close = Panel(rt, "Close", card, {1, 1}, {1, 1}, {-90, -90}, {120, 120}, Color{1, 1, 1, 0.9f});
    close->AddComponent<Button>()->onClick += [self] {
        if (self) self->CloseCard();
    };
    auto* x = Label(rt, "X", close, {0, 0}, {120, 120}, "X", 64);
    x->color = Color::black();
    close->SetActive(false);
    _card = card;
    _close = close;
    _cardShownAt = rt.time.realtimeSinceStartup;
    _cardRewarded = rewarded;
    _rewardGiven = false;
    _onReward = std::move(onReward);
    _onClosed = std::move(onClosed);
    // Has to follow the assignment of _card, which is what PlaceBanners looks at.
    PlaceBanners(rt);
}

void HouseAdNetwork::CloseCard() {
    if (!_card) return;
    runtime().Destroy(_card.get(), true);
    _card.reset();
    _close.reset();
    // A plain pointer into the destroyed card, so it must be cleared along with it.
    _countdown = nullptr;
    PlaceBanners(runtime());
    // Closing before the countdown has run out forfeits the reward.
    _onReward = nullptr;
    // The callback is taken out and the member emptied before the call, with the card already
    // gone. It can therefore show another card at once without that card's own onClosed being
    // wiped afterwards.
    if (auto closed = std::move(_onClosed)) {
        _onClosed = nullptr;
        closed();
    }
}

void HouseAdNetwork::ShowBanner(HouseAdBannerPlace place, Color background, std::function<void()> onClicked) {
    Runtime& rt = runtime();
    EnsureCanvas();
    _onBannerClicked = std::move(onClicked);
    // The banner is built once. Later calls bring back the same one with its title and place, and
    // replace only the click callback.
    if (!_banner) {
        const HouseAdTitle& title = NextTitle();
        // The same value serves as anchor and pivot, which keeps the strip inside the canvas: at 1
        // its top edge sits on the canvas top and the 170 units reach down, at 0 they reach up
        // from the bottom.
        const float y = place == HouseAdBannerPlace::Top      ? 1.f
                        : place == HouseAdBannerPlace::Bottom ? 0.f
                                                              : 0.5f;
        Node* b = Panel(rt, "HouseAdBanner", _canvas.get(), {0, y}, {1, y}, {0, 0}, {0, 170}, background);
        b->pivot = {0.5f, y};
        Node* swatch = Panel(rt, "Swatch", b, {0, 0.5f}, {0, 0.5f}, {100, 0}, {130, 130}, title.color);
        // The title's initial stands in for its icon.
        Label(rt, "Initial", swatch, {0, 0}, {130, 130}, title.name.substr(0, 1), 80);
        auto* t = Label(rt, "Title", b, {60, 25}, {800, 70}, title.name, 52);
        t->color = Color::black();
        auto* g = Label(rt, "Tagline", b, {60, -35}, {800, 50}, title.tagline, 34);
        g->color = Color{0.25f, 0.25f, 0.25f, 1};
        Ref<HouseAdNetwork> self(this);
        b->AddComponent<Button>()->onClick += [self, title] {
            if (!self) return;
            self->OpenStorePage(title);
            // Read from the member at the time of the tap, so the callback of the latest
            // ShowBanner runs.
            if (self->_onBannerClicked) self->_onBannerClicked();
        };
        _banner = b;
    }
    _bannerShown = true;
    PlaceBanners(rt);
}

void HouseAdNetwork::HideBanner() {
    _bannerShown = false;
    PlaceBanners(runtime());
}

// On a phone a full-screen ad is a screen of its own above the game and its banner; here the card
// and the banners share the screen, so every network's banner leaves it while any card is up.
void HouseAdNetwork::PlaceBanners(Runtime& runtime) {
    // Two passes are needed: a card of one network hides the banners of all, so every network must
    // be asked about its card before any banner is switched. _bannerShown is left alone, which
    // lets a banner return once no card is up.
    bool covered = false;
    for (Node* root : runtime.roots())
        if (auto* n = root->GetComponent<HouseAdNetwork>()) covered = covered || n->_card;
    for (Node* root : runtime.roots())
        if (auto* n = root->GetComponent<HouseAdNetwork>(); n && n->_banner)
            n->_banner->SetActive(n->_bannerShown && !covered);
}

bool HouseAdNetwork::bannerVisible() const { return _banner && _bannerShown; }
bool HouseAdNetwork::fullScreenShowing() const { return static_cast<bool>(_card); }
Node* HouseAdNetwork::closeButton() const { return _close && _close->activeSelf() ? _close.get() : nullptr; }

}  // namespace vimo::platform
