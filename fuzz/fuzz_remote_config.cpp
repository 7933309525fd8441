// The remote configuration document as the remote-configuration service parses it, and the ad
// settings it carries as the service hub reads them.
#include <nlohmann/json.hpp>

#include <chrono>

#include "fuzz/FuzzSupport.h"
#include "game/data/Settings.h"
#include "game/services/FileData.h"
#include "game/services/RemoteConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    const std::string input = fuzzsupport::text(data, size);

    // The ad settings text alone, as GetData hands it over.
    FileData direct;
    FileData::parse(input, direct);

    // The whole document, through fetch, activate and the typed reads.
    nlohmann::json settings = {{"remoteConfigUrl", ""}, {"remoteConfigDefault", input}};
    Settings::reset();
    if (!Settings::apply(settings.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) return 0;
    RemoteConfigService remote;
    remote.FetchAsync(std::chrono::seconds(0), [](const FetchTask&) {});
    remote.poll();
    remote.ActivateAsync();
    remote.poll();
    FileData fromDocument;
    FileData::parse(remote.GetString("ads_android"), fromDocument);
    (void)remote.GetLong("showads_aoa_android");
    (void)remote.GetLong("ads_android");
    return 0;
}
