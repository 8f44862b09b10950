#pragma once
// Probes a web page that is always there every `interval` seconds of real time and reports each
// change between online and offline to analytics. A probe runs on the web client and completes in
// a later frame; a slow one runs on beside the next, and results count in the order they arrive.
// Survives scene loads; a second copy removes itself.
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

struct HttpResult;

class InternetConnectionChecker
    : public Cloneable<InternetConnectionChecker, SingletonBehaviour<InternetConnectionChecker>> {
  public:
    // The probe's address; empty: "connectivity" -> "probeUrl" of the settings.
    std::string URL;
    int timeOutInSeconds = 5;
    float interval = 10;

    bool InternetConnection = false;
    Event<> OnInternetConnectionChanged;

    void Awake() override;
    void Start() override;

    // One probe now (the loop calls it; tests may too).
    void CheckInternet();

  private:
    Routine ProbeLoop();
    void OnProbed(const HttpResult& result);
    void Report(bool connected);

    std::optional<bool> _preStatus;
};

}  // namespace vimo
