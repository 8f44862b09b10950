// vimo-store: the save inspector for player support and QA. It opens the game's own preference
// store (the data folder's preferences.db) and shows or changes its entries, decoding the ones the
// game keeps through the stored-value pipeline.
//
//     vimo-store [--data-dir DIR] list
//     vimo-store [--data-dir DIR] get KEY
//     vimo-store [--data-dir DIR] get-secure NAME
//     vimo-store [--data-dir DIR] set KEY (--int|--float|--string) VALUE
//     vimo-store [--data-dir DIR] set-secure NAME --json VALUE
//     vimo-store encode JSON_TEXT
//     vimo-store decode STORED_TEXT
//
// Results go alone to stdout; any failure is one line on stderr and exit status 1 (2 for bad
// arguments), with nothing written, created or moved. The game should not be running while entries are
// changed: it keeps its own copy in memory and would write it back.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/services/DataFolder.h"
#include "engine/services/PreferenceFile.h"
#include "engine/services/SqlitePreferenceStore.h"
#include "libs/storage/StorageErrors.h"
#include "tools/vimo-store/StoreCommands.h"

namespace fs = std::filesystem;
using namespace vimo;
using namespace vimo::store_tool;

namespace {

int Fail(const std::string& message) {
    std::cerr << "vimo-store: " << message << "\n";
    return 1;
}

// The file is first opened for reading only: a damaged, locked or unreadable file is reported and
// left exactly as it is (a support tool never moves or rewrites a player's file). Only a file that
// read whole, or none at all, is then opened for writing, and even that store never sets a file aside.
std::unique_ptr<SqlitePreferenceStore> OpenStore(const fs::path& dataDir, bool forWriting) {
    const fs::path file = PreferenceFilePath(dataDir);
    std::error_code ec;
    const bool there = fs::exists(file, ec);
    if (ec) throw InspectorError("cannot look for " + file.string() + " (" + ec.message() + ")");
    if (there) {
        auto reader = std::make_unique<SqlitePreferenceStore>(file, SqliteStoreOptions{true, false});
        if (!reader->problem().empty()) throw InspectorError(reader->problem());
        if (!forWriting) return reader;
    } else if (!forWriting) {
        throw InspectorError("no preference store at " + file.string());
    } else {
        fs::create_directories(dataDir, ec);
        if (ec) throw InspectorError("cannot create " + dataDir.string() + " (" + ec.message() + ")");
    }
    auto store = std::make_unique<SqlitePreferenceStore>(file, SqliteStoreOptions{false, false});
    if (!store->persistent())
        throw InspectorError(store->problem().empty() ? "cannot open " + file.string() : store->problem());
    return store;
}

void Commit(SqlitePreferenceStore& store) {
    const int failedBefore = store.failedCommits();
    store.Save();
    store.WaitIdle();
    if (store.failedCommits() > failedBefore)
        throw InspectorError("saving " + store.path().string() + " failed (" + store.lastError() + ")");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Inspect and edit Vimo's stored preferences.", "vimo-store"};
    app.require_subcommand(1);
    std::string dataDir;
    bool verbose = false;
    app.add_option("--data-dir", dataDir, "data folder (default: the game's own)");
    app.add_flag("-v,--verbose", verbose, "show the engine's log lines");

    auto* list = app.add_subcommand("list", "every entry, pipeline entries decoded");
    std::string key, text;
    auto* get = app.add_subcommand("get", "the value of a plain entry");
    get->add_option("KEY", key)->required();
    auto* getSecure = app.add_subcommand("get-secure", "the JSON value of a pipeline entry");
    getSecure->add_option("NAME", key)->required();

    auto* set = app.add_subcommand("set", "write a plain entry and save");
    set->add_option("KEY", key)->required();
    std::string intValue, floatValue, stringValue;
    auto* asInt = set->add_option("--int", intValue, "32-bit integer");
    auto* asFloat = set->add_option("--float", floatValue, "float");
    auto* asString = set->add_option("--string", stringValue, "text");
    asInt->excludes(asFloat, asString);
    asFloat->excludes(asString);
    auto* setSecure = app.add_subcommand("set-secure", "write a pipeline entry and save");
    setSecure->add_option("NAME", key)->required();
    setSecure->add_option("--json", text, "JSON value")->required();

    auto* encode = app.add_subcommand("encode", "Encode(JSON text), as stored");
    encode->add_option("TEXT", text)->required();
    auto* decode = app.add_subcommand("decode", "the JSON text of a stored string");
    decode->add_option("STRING", text)->required();

    try {
        app.parse(argc, argv);
        if (set->parsed() && asInt->count() + asFloat->count() + asString->count() != 1)
            throw CLI::ValidationError("set needs exactly one of --int, --float, --string");
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string message = e.what();
        std::replace(message.begin(), message.end(), '\n', ' ');
        std::cerr << "vimo-store: " << message << " (see --help)\n";
        return 2;
    }

    // The engine's lines (store opened, saves) would mix with the results; errors are reported here.
    Logger()->set_level(verbose ? spdlog::level::info : spdlog::level::off);
    const fs::path folder = dataDir.empty() ? DataFolder::DefaultPath() : fs::path(dataDir);

    try {
        if (encode->parsed()) {
            std::cout << Encode(text) << "\n";
        } else if (decode->parsed()) {
            std::cout << Decode(text) << "\n";
        } else if (list->parsed()) {
            auto store = OpenStore(folder, false);
            for (const auto& e : List(*store))
                std::cout << e.kind << "\t" << e.key << "\t" << e.value << "\n";
        } else if (get->parsed()) {
            std::cout << GetPlain(*OpenStore(folder, false), key) << "\n";
        } else if (getSecure->parsed()) {
            std::cout << GetSecure(*OpenStore(folder, false), key) << "\n";
        } else if (set->parsed()) {
            auto store = OpenStore(folder, true);
            const PlainType type = asInt->count()     ? PlainType::Int
                                   : asFloat->count() ? PlainType::Float
                                                      : PlainType::String;
            SetPlain(*store, key, type,
                     type == PlainType::Int     ? intValue
                     : type == PlainType::Float ? floatValue
                                                : stringValue);
            Commit(*store);
        } else if (setSecure->parsed()) {
            auto store = OpenStore(folder, true);
            SetSecure(*store, key, text);
            Commit(*store);
        }
    } catch (const InspectorError& e) {
        return Fail(e.what());
    } catch (const StoredValueError& e) {
        return Fail(std::string(LayerName(e.layer())) + ": " + e.what());
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    std::cout.flush();
    return std::cout ? 0 : Fail("cannot write the result");
}
