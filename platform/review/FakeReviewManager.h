#pragma once
// A review client for tests: answers each request and launch with the scripted code, at once or
// when the test calls Answer...(), and counts the calls.
#include <deque>

#include "platform/review/ReviewManager.h"

namespace vimo::platform {

class FakeReviewManager : public ReviewManager {
  public:
    struct Script {
        ReviewErrorCode request = ReviewErrorCode::NoError;
        ReviewErrorCode launch = ReviewErrorCode::NoError;
        bool deferred = false;  // true: calls wait for AnswerRequests() / AnswerLaunches()
    };
    // Shared by every fake the factory makes, so a test scripts and reads them all.
    struct Record {
        Script script;
        int requests = 0;
        int launches = 0;
        std::deque<RequestCallback> pendingRequests;
        std::deque<LaunchCallback> pendingLaunches;
    };

    explicit FakeReviewManager(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    void RequestReviewFlow(RequestCallback onDone) override;
    void LaunchReviewFlow(std::shared_ptr<PlayReviewInfo> info, LaunchCallback onDone) override;

    static void AnswerRequests(Record& record);
    static void AnswerLaunches(Record& record);
    // Installs a factory making fakes over one record.
    static std::shared_ptr<Record> Install();

  private:
    std::shared_ptr<Record> record_;
};

}  // namespace vimo::platform
