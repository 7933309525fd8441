/*
 * Loads the network plugin, looks up its entry point and lets that fill the result in place;
 * without either, the untouched result returns with only its error set.
 */
#include "game/data/HttpTransfer.h"

#include "engine/core/Plugin.h"

HttpTransferResult httpTransfer(const HttpTransferRequest& request) {
    HttpTransferResult result;
    const engine::Plugin* plugin = engine::Plugin::load(kHttpPlugin);
    auto* transfer = plugin ? plugin->entry<HttpTransferFunction>(kHttpTransferEntry) : nullptr;
    if (!transfer) {
        result.error = plugin ? plugin->path().string() + " is not this game's network plugin"
                              : "no network plugin (lib" + std::string(kHttpPlugin) + ".so)";
        return result;
    }
    transfer(request, result);
    return result;
}
