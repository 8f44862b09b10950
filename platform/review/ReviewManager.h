#pragma once
// The store's in-app review: request a review flow, then launch it with what the request gave.
// Both calls answer through their callback on the main thread, in a later frame or at once; the
// player never learns whether a review was written.
//
// Implementations: DesktopReviewManager (below: the store page opened through the URL opener),
// FakeReviewManager for tests, and on a phone a bridge to the store's client library.
#include <functional>
#include <memory>
#include <string>

namespace vimo {
class UrlOpener;
}

namespace vimo::platform {

enum class ReviewErrorCode {
    NoError,
    ErrorRequestFlowFailed,
    ErrorLaunchFailed,
    PlayStoreNotFound,
    ErrorUnknown
};
const char* ToString(ReviewErrorCode code);

// What a successful request hands over for the launch.
struct PlayReviewInfo {
    int id = 0;
};

class ReviewManager {
  public:
    using RequestCallback = std::function<void(ReviewErrorCode, std::shared_ptr<PlayReviewInfo>)>;
    using LaunchCallback = std::function<void(ReviewErrorCode)>;

    virtual ~ReviewManager() = default;
    virtual void RequestReviewFlow(RequestCallback onDone) = 0;
    virtual void LaunchReviewFlow(std::shared_ptr<PlayReviewInfo> info, LaunchCallback onDone) = 0;

    // What the game uses to create its review client; tests install a fake here. Unset: the
    // desktop implementation.
    static inline std::function<std::unique_ptr<ReviewManager>()> Factory;
};

// The desktop has no review sheet: a launch opens the game's store page (an address from
// settings) through the URL opener, which is where a player would leave a review.
class DesktopReviewManager : public ReviewManager {
  public:
    DesktopReviewManager(std::string storePageUrl, UrlOpener* opener)
        : storePageUrl_(std::move(storePageUrl)), opener_(opener) {}
    void RequestReviewFlow(RequestCallback onDone) override;
    void LaunchReviewFlow(std::shared_ptr<PlayReviewInfo> info, LaunchCallback onDone) override;

  private:
    std::string storePageUrl_;
    UrlOpener* opener_;
};

}  // namespace vimo::platform
