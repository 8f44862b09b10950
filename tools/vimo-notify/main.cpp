// Posts one notice to the desktop's notification service and exits: the command a timer of the
// user's service manager runs for a notice due after the game has quit.
//
//     vimo-notify --title Vimo --body "2-4-8  ..." [--icon FILE] [--app-name Vimo] [--bus ADDRESS]
#include <CLI/CLI.hpp>

#include <cstdio>

#include "platform/notifications/DesktopBus.h"

int main(int argc, char** argv) {
    CLI::App cli{"Posts one desktop notice"};
    vimo::platform::desktopbus::Notice notice;
    notice.appName = "Vimo";
    std::string bus;
    cli.add_option("--title", notice.summary, "The notice's title")->required();
    cli.add_option("--body", notice.body, "Its text");
    cli.add_option("--icon", notice.icon, "An icon file or icon name");
    cli.add_option("--app-name", notice.appName, "The application the notice is from");
    cli.add_option("--bus", bus, "A D-Bus address (default: the session bus)");
    CLI11_PARSE(cli, argc, argv);

    std::string error;
    auto connection = vimo::platform::desktopbus::OpenSessionBus(bus, &error);
    if (!connection) {
        std::fprintf(stderr, "vimo-notify: no session bus: %s\n", error.c_str());
        return 1;
    }
    if (!vimo::platform::desktopbus::Notify(connection.get(), notice, &error)) {
        std::fprintf(stderr, "vimo-notify: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
