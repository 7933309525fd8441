/*
 * Opens the pages that lie outside the game by handing their addresses to the desktop. awake reads
 * the addresses from Settings once and keeps them, so the button methods only choose one and pass
 * it to open, which runs it through resolve first. An empty result there stops the call before the
 * desktop is asked, and the caller gets false.
 */
#include "game/services/CommunityController.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Desktop.h"
#include "game/data/Settings.h"

namespace BrindleMobileAds {

void CommunityController::awake() {
    if (instance && instance != this) {
        world().destroy(this);
        return;
    }
    instance = this;
    url = storePage();
    urlFacebook = Settings::getString("facebookUrl");
    urlInstagram = Settings::getString("instagramUrl");
    urlMoregames = Settings::getString("moreGamesUrl");
}

void CommunityController::onDestroy() {
    // A duplicate that awake turned away also ends up here, and it must not clear the pointer to
    // the one in use.
    if (instance == this) instance = nullptr;
}

bool CommunityController::RateGame() { return open(url); }
bool CommunityController::ShareGame() { return open(url); }
bool CommunityController::OpenStoreGame() { return open(url); }
bool CommunityController::OpenFacebook() { return open(urlFacebook); }
bool CommunityController::OpenInstagram() { return open(urlInstagram); }
bool CommunityController::OpenMoreGames() { return open(urlMoregames); }

std::string CommunityController::storePage() {
    const std::string pattern = Settings::getString("storePagePattern");
    if (pattern.empty()) return {};
    // A pattern that already has a query is extended with "&id=", one without gets "?id=".
    return pattern + (pattern.find('?') == std::string::npos ? "?" : "&") +
           "id=" + Settings::getString("applicationId");
}

std::string CommunityController::resolve(const std::string& address) {
    if (address.empty()) return {};
    if (address.find("://") != std::string::npos) return address;
    const auto file = engine::Assets::contentRoot() / address;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        engine::log::error("Links: the page {} is not in the content ({}); nothing opened", address, file.string());
        return {};
    }
    return engine::desktop::fileUrl(file);
}

bool CommunityController::open(const std::string& address) {
    const std::string target = resolve(address);
    if (target.empty()) return false;
    return engine::desktop::openUrl(target);
}

}  // namespace BrindleMobileAds
