// Vimo on the desktop: the game's three scenes in a window, or offscreen / headless for
// automation, with input scripts and recorded sessions.
#include <CLI/CLI.hpp>

#if defined(__linux__)
#include <malloc.h>
#endif
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Scenes.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/backend/App.h"
#include "engine/backend/InputScript.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/DataFolder.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/HttpClient.h"
#include "engine/services/InstallLayout.h"
#include "engine/services/PreferenceFile.h"
#include "engine/services/SqlitePreferenceStore.h"
#include "engine/services/UrlOpener.h"
#include "game/common/LocalizationController.h"
#include "game/common/Theme.h"
#include "libs/storage/Crypto.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/ads_admob/DesktopMobileAds.h"
#include "platform/ads_max/DesktopMaxSdk.h"
#include "platform/analytics/DesktopEventLog.h"
#include "platform/attribution/DesktopAttributionPlatform.h"
#include "platform/common/Settings.h"
#include "platform/consent/DesktopConsentPlatform.h"
#include "platform/games/DesktopGamesPlatform.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/reachability/DesktopReachability.h"
#include "platform/remote_config/DesktopRemoteConfigPlatform.h"
#include "platform/social/DesktopSocialPlatform.h"

using namespace vimo;

int main(int argc, char** argv) {
#ifdef M_MMAP_THRESHOLD
    // Pictures, texts and the software renderer's temporary surfaces are pixel buffers of a few
    // hundred kilobytes that come and go. Mapped one by one they go back to the system when freed;
    // glibc's sliding threshold would move them into the heap after the first free, where they
    // fragment it and stay resident.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    CLI::App cli{"Vimo, a number-merge puzzle"};
    cli.set_version_flag("--version", std::string("vimo ") + VIMO_VERSION);
    bool headless = false, offscreen = false, software = false;
    std::string screenshot, dataDir, script, assets, lang, record, servicesUrl;
    long frames = 0;
    uint32_t seed = 12345;
    int width = 540, height = 960;
    auto* headlessFlag = cli.add_flag("--headless", headless, "Run without drawing anything (automation)");
    auto* offscreenFlag =
        cli.add_flag("--offscreen", offscreen, "Draw into memory with the software renderer, no window")
            ->excludes(headlessFlag);
    cli.add_option("--screenshot", screenshot, "Save the last frame as PNG (window or offscreen)");
    cli.add_option("--frames", frames, "Stop after this many frames (offscreen/headless default: 120)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", dataDir, "Folder for the stored preferences");
    auto* scriptOption = cli.add_option(
        "--script", script,
        "Input script, one command a line: wait S, frame N, tap X Y, tap NAME, press X Y, move X Y, "
        "release, drag R,C R,C ..., back, key NAME, pause, resume, screenshot FILE, quit, try LINE (see "
        "README)");
    cli.add_option("--record", record, "Window mode: write what you do as an input script to FILE")
        ->excludes(headlessFlag)
        ->excludes(offscreenFlag)
        ->excludes(scriptOption);
    auto* seedOption = cli.add_option("--seed", seed,
                                      "Seed of the game's random source (default: the "
                                      "script's seed line, else 12345)");
    cli.add_option("--width", width, "Window width in points (offscreen/headless: pixels)")
        ->check(CLI::Range(64, 8192));
    cli.add_option("--height", height, "Window height in points (offscreen/headless: pixels)")
        ->check(CLI::Range(64, 8192));
    cli.add_option("--assets", assets,
                   "Folder of the game's data (default: the installed data beside the binary, else the "
                   "build's source tree)");
    cli.add_option("--lang", lang, "The device language the game sees, e.g. de, ar, pt_BR, zh_TW")
        ->check([](const std::string& v) -> std::string {
            bool ok = v.size() >= 2 && v.size() <= 10;
            for (char c : v) ok = ok && (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '-');
            return ok ? "" : "a language identifier such as de, pt_BR or zh_TW";
        });
    cli.add_flag("--software", software, "Window mode: use the software renderer");
    bool fullRedraw = false;
    cli.add_flag("--full-redraw", fullRedraw,
                 "Draw every frame in full instead of only what changed (also VIMO_FULL_REDRAW=1)");
    bool sound = false;
    cli.add_flag("--sound", sound, "Offscreen/headless: play sound on the machine's device (default: none)");
    cli.add_option("--services", servicesUrl,
                   "Base address of a local game service (tools/vimo-services): remote configuration from "
                   "URL/config, analytics to URL/events, instead of the addresses in settings");
    CLI11_PARSE(cli, argc, argv);

    // An installed game reads the data installed beside it; a developer's binary the source tree it
    // was built from. The libraries that read shipped data (the stored-value pass phrase, the ad
    // and consent settings) look at VIMO_ASSETS, so they are pointed at the same folder.
    std::filesystem::path assetsRoot = ResolveAssetsDir(assets, ExecutableDir(), VIMO_SOURCE_ASSETS_DIR);
    setenv("VIMO_ASSETS", assetsRoot.c_str(), 1);
    Debug::Log("Assets: " + assetsRoot.string());

    // A recorded session names its seed; an explicit --seed still wins.
    if (!script.empty() && seedOption->count() == 0)
        if (auto s = InputScript::ReadSeed(script)) seed = *s;

    // The settings owner: the stored-value pipeline gets its pass phrase from here, and a missing or
    // unreadable settings file stops the start now, naming the file, instead of every stored value
    // failing later.
    try {
        Crypto::SetPassPhrase(
            storage_settings::LoadPassPhrase(std::getenv(Crypto::kPassPhraseEnvironment), assetsRoot));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Cannot start: ") + e.what());
        return 1;
    }

    std::string themeError;
    auto theme = Theme::Load(assetsRoot / "themes" / "default.json", themeError);
    if (!theme) {
        std::fprintf(stderr, "vimo: %s\n", themeError.c_str());
        return 1;
    }

    // Declared before the runtime so that they outlive it: its teardown may still save.
    DataFolder data = dataDir.empty() ? DataFolder() : DataFolder(dataDir);
    DeviceInfo device = DeviceInfo::Detect();
    if (!lang.empty()) device.SetLocale(lang);
    Debug::Log("Device language: " + device.language + " (" + device.systemLanguage + ")");
    SqlitePreferenceStore prefs(PreferenceFilePath(data.path()));

    Runtime runtime(seed);
    runtime.SetService<DataFolder>(&data);
    runtime.SetService<DeviceInfo>(&device);
    runtime.SetService<PreferenceStore>(&prefs);

    App::Options o;
    o.mode = headless ? App::Mode::Headless : offscreen ? App::Mode::Offscreen : App::Mode::Window;
    o.width = width;
    o.height = height;
    o.maxFrames = frames;
    o.screenshot = screenshot;
    o.script = script;
    o.record = record;
    o.seed = seed;
    o.forceSoftware = software;
    // The window opens where, as large and as full as the player left it; a size given on the
    // command line wins for this run.
    o.windowStateFile = data.path() / "window.json";
    o.keepSize = cli.count("--width") > 0 || cli.count("--height") > 0;
    o.fullRedraw = fullRedraw;
    o.assetsDir = assetsRoot;
    o.windowIcon = assetsRoot / "icons" / "vimo_app.svg";

    // Automation makes no noise: its device only answers the game as a real one would (clips found
    // or not, channels playing, volumes), without loading the sound stack. The window, or --sound,
    // opens the machine's device after the first frame, so the first frame does not wait for it.
    std::unique_ptr<SdlAudioDevice> speakers;
    std::unique_ptr<RecordingAudioDevice> automationAudio;
    if ((headless || offscreen) && !sound) {
        automationAudio = std::make_unique<RecordingAudioDevice>(assetsRoot);
        automationAudio->KeepEvents(false);  // nobody reads them; a long session would only grow
        automationAudio->Attach(runtime);
    } else {
        SdlAudioDevice::Options audioOptions;
        audioOptions.openInBackground = true;
        speakers = std::make_unique<SdlAudioDevice>(assetsRoot, audioOptions);
        speakers->Attach(runtime);
    }

    App app(runtime, o);
    if (!app.ok()) return 1;

    // The game's language for this run; "qps" is the layout check's long pseudo-language.
    if (!lang.empty() && !LocalizationController::SetCommandLineLanguage(lang))
        Debug::LogWarning("--lang " + lang +
                          " is not one of the game's languages; the stored or device language is used");

    // Links (the house ads' store pages, the consent dialog's terms) open in the desktop's browser;
    // automation keeps to itself and only logs them.
    DesktopUrlOpener browser;
    RecordingUrlOpener automationLinks;
    runtime.SetService<UrlOpener>(headless || offscreen ? static_cast<UrlOpener*>(&automationLinks)
                                                        : &browser);
    // The ad networks and the consent platform of the desktop: house ads and our own dialogs. Their
    // callbacks reach the game through the main-thread dispatcher (made once the first scene is in).
    platform::DesktopMaxSdk maxSdk(runtime);
    platform::DesktopMobileAds mobileAds(runtime);
    platform::DesktopConsentPlatform consent(runtime);
    consent.SetLanguage([] {
        auto* loc = LocalizationController::instance.get();
        return loc ? loc->language : std::string("en");
    });
    runtime.SetService<platform::MaxSdk>(&maxSdk);
    runtime.SetService<platform::MobileAds>(&mobileAds);
    runtime.SetService<platform::ConsentPlatform>(&consent);
    // The come-back notice through the desktop's notification and timer services; the notice
    // program is built next to this binary.
    platform::DesktopNotificationOptions noticeOptions;
    noticeOptions.stateFile = data.path() / "notifications.json";
    std::error_code exeError;
    noticeOptions.noticeProgram =
        std::filesystem::read_symlink("/proc/self/exe", exeError).parent_path() / "vimo-notify";
    noticeOptions.iconFolder = assetsRoot / "icons";
    platform::DesktopNotifications notices(noticeOptions);
    runtime.SetService<platform::NotificationPlatform>(&notices);
    // Whether the device has a network: NetworkManager where it runs, else the interfaces that are up.
    const auto connectivity = platform::SettingsSection("connectivity");
    platform::DesktopReachabilityOptions reachabilityOptions;
    if (connectivity.is_object())
        reachabilityOptions.networkManagerBus =
            connectivity.value("networkManagerBus", std::string("system"));
    platform::DesktopReachability reachability(reachabilityOptions);
    runtime.SetService<platform::Reachability>(&reachability);
    // The games service: a local profile and leaderboards in the data folder, our own dialogs.
    platform::DesktopGamesPlatform games(runtime, platform::DesktopGamesOptions::Load(data.path()));
    HttpClient http(runtime);  // the daily gift's clock, the consent region lookup, the connectivity probe,
                               // remote values and analytics
    runtime.SetService<HttpClient>(&http);
    // Remote values and analytics over HTTP to the addresses in settings (or --services); every
    // event waits in a queue file in the data folder until the server has taken it.
    auto remoteOptions = platform::DesktopRemoteConfigPlatform::FromSettings();
    auto analyticsOptions = platform::DesktopEventLog::FromSettings();
    if (!servicesUrl.empty()) {
        while (servicesUrl.ends_with('/')) servicesUrl.pop_back();
        remoteOptions.url = servicesUrl + "/config";
        analyticsOptions.url = servicesUrl + "/events";
    }
    platform::DesktopRemoteConfigPlatform remoteConfig(http, remoteOptions);
    platform::DesktopEventLog eventLog(runtime, http, data.path() / platform::DesktopEventLog::kFileName,
                                       analyticsOptions);
    platform::DesktopAnalyticsPlatform analytics(eventLog);
    platform::DesktopAttributionPlatform attribution(eventLog);
    runtime.SetService<platform::RemoteConfigPlatform>(&remoteConfig);
    runtime.SetService<platform::AnalyticsPlatform>(&analytics);
    runtime.SetService<platform::AttributionPlatform>(&attribution);
    platform::DesktopSocialPlatform social(eventLog);
    runtime.SetService<platform::SocialPlatform>(&social);
    RegisterGameScenes(runtime, *theme);
    runtime.LoadSceneNow(kStartScene);
    ThreadDispatcher::Init();
    int rc = app.Run();
    prefs.Save();
    if (speakers)
        speakers->AbandonAtExit();  // after the last save: exit without waiting for SDL's audio thread
    return rc;
}
