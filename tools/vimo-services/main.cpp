// vimo-services: the game's remote configuration, analytics intake and connectivity probe on
// 127.0.0.1, for trying the game by hand or from a test. Run it, then start the game with
// --services http://127.0.0.1:8787 (see README.md).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "tools/vimo-services/LocalService.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
// Only sets a flag, since little else is allowed in a signal handler; the loop in main polls it
// and does the actual shutdown.
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"A local game service: remote configuration, analytics uploads, connectivity probe"};
    int port = 8787;
    std::string config = VIMO_SERVICES_DEFAULT_CONFIG;
    std::string portFile;
    double seconds = 0;
    int failUploads = 0;
    cli.add_option("--port", port, "Port on 127.0.0.1 (0: any free one)")->capture_default_str();
    cli.add_option("--config", config, "JSON object of remote key -> text value to serve")
        ->capture_default_str();
    cli.add_option("--seconds", seconds, "Stop by itself after this many seconds (0: on Ctrl-C only)");
    cli.add_option("--fail-uploads", failUploads, "Answer the first N uploads with 503");
    cli.add_option("--port-file", portFile, "Write the port served on to this file once listening");
    CLI11_PARSE(cli, argc, argv);

    std::ifstream in(config, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    // A file that could not be opened leaves the stream failed, while an empty or malformed one
    // parses to a discarded value; both end here with status 2, before any port is bound.
    if (!in || !doc.is_object()) {
        std::fprintf(stderr, "vimo-services: %s is not a JSON object of remote values\n", config.c_str());
        return 2;
    }
    for (const auto& [key, value] : doc.items())
        if (!value.is_string()) {
            std::fprintf(stderr, "vimo-services: %s: the value of '%s' is not a text\n", config.c_str(),
                         key.c_str());
            return 2;
        }

    vimo::tools::LocalService::Options o;
    o.port = port;
    // Serves the parsed document written out again in compact form, so later edits to the file
    // have no effect on a running service.
    o.configDocument = doc.dump();
    o.failUploads = failUploads;
    // std::endl flushes each line, so a program reading this output through a pipe sees an event
    // as soon as it is taken.
    o.onEvent = [](const std::string& line) { std::cout << "event " << line << std::endl; };
    vimo::tools::LocalService service(o);
    if (!service.Start()) {
        std::fprintf(stderr, "vimo-services: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    if (!portFile.empty()) {
        // The temporary stream is closed at the end of this statement, so the rename puts a
        // complete file under the final name and a script waiting for it does not read a
        // half-written port. The number comes from the service because the requested port may be
        // 0.
        std::ofstream(portFile + ".tmp") << service.port() << "\n";
        std::rename((portFile + ".tmp").c_str(), portFile.c_str());
    }
    std::cout << "vimo-services on " << service.Url("/") << " (config, events, probe)" << std::endl;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // With seconds at 0 the deadline is ignored and only a signal ends the loop. With 2.5 it ends
    // at the first check after 2.5 seconds, roughly 50 ms late at most.
    while (!g_stop && (seconds <= 0 || std::chrono::steady_clock::now() < end))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Stopping first joins the server thread, so the totals printed next no longer change.
    service.Stop();
    std::cout << "vimo-services: " << service.uploadCount() << " uploads, " << service.events().size()
              << " events taken" << std::endl;
    return 0;
}
