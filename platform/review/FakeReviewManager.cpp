/*
 * Counts each review call in a shared Record and answers it with the scripted code, either before
 * the call returns or, when deferred, once the test drains the queue. Install() puts a factory in
 * ReviewManager::Factory that hands the same record to each fake, so the test can hold on to it
 * whichever instance the game creates.
 */
#include "platform/review/FakeReviewManager.h"

namespace vimo::platform {

namespace {
void Request(ReviewErrorCode code, const ReviewManager::RequestCallback& cb) {
    if (code == ReviewErrorCode::NoError)
        cb(code, std::make_shared<PlayReviewInfo>());
    else
        cb(code, nullptr);
}
}  // namespace

void FakeReviewManager::RequestReviewFlow(RequestCallback onDone) {
    ++record_->requests;
    if (record_->script.deferred)
        record_->pendingRequests.push_back(std::move(onDone));
    else
        Request(record_->script.request, onDone);
}

void FakeReviewManager::LaunchReviewFlow(std::shared_ptr<PlayReviewInfo>, LaunchCallback onDone) {
    ++record_->launches;
    if (record_->script.deferred)
        record_->pendingLaunches.push_back(std::move(onDone));
    else
        onDone(record_->script.launch);
}

// The code is read from the script at answer time, so a test can change it after the request was
// made. Each callback leaves the queue before it runs; if it makes another deferred request, that
// one is answered in this same loop.
void FakeReviewManager::AnswerRequests(Record& r) {
    while (!r.pendingRequests.empty()) {
        auto cb = std::move(r.pendingRequests.front());
        r.pendingRequests.pop_front();
        Request(r.script.request, cb);
    }
}

void FakeReviewManager::AnswerLaunches(Record& r) {
    while (!r.pendingLaunches.empty()) {
        auto cb = std::move(r.pendingLaunches.front());
        r.pendingLaunches.pop_front();
        cb(r.script.launch);
    }
}

std::shared_ptr<FakeReviewManager::Record> FakeReviewManager::Install() {
    auto record = std::make_shared<Record>();
    ReviewManager::Factory = [record] { return std::make_unique<FakeReviewManager>(record); };
    return record;
}

}  // namespace vimo::platform
