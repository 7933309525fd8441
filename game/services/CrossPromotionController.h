#pragma once
// CrossPromotionController: promotions of our other games: an icon, a banner and promotion
// videos, each linking to that game's page. The addresses come from the remote ad settings
// (SetUrl, called by the service hub); any that the remote settings leave empty come from the
// local catalogue shipped in content/CrossPromotion/Catalogue.json, whose media are files of
// the content. The promoted video and game change at most once a day, in list order
// (GetVideoURL, with "last_check_cross" and "indexVideoOnList" in the preference store).
//
// http(s) media are downloaded with libcurl into the cache folder
// ($XDG_CACHE_HOME/throwline/CrossPromotion), each file at most "crossPromotionMaxFileBytes"
// (50 MB), the folder kept under "crossPromotionCacheBytes" (200 MB) by evicting the oldest
// files first. A download lands whole or not at all (see HttpDownload).
//
// Lives on the "Services" node (the hub adds it), kept across scene loads.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
struct Sprite;
}

namespace Brindle::CrossPromotion {

class CrossPromotionController : public engine::Component {
public:
    ENGINE_COMPONENT(CrossPromotionController)

    static inline CrossPromotionController* instance = nullptr;
    static constexpr const char* catalogueFile = "CrossPromotion/Catalogue.json";

    std::string iconURL, bannerURL;
    std::string videoURL;
    std::vector<std::string> videoURLList;
    std::vector<std::string> AndroidAppPackageList;
    std::vector<std::string> IOSAppIdList;
    std::string AndroidAppPackage, IOSAppID;
    std::shared_ptr<engine::Sprite> appIcon, appBanner;
    bool EnableCrossPromotion = false;

    void awake() override;
    void onDestroy() override;

    void SetUrl(const std::string& icon, const std::string& banner, const std::string& videoList,
                const std::string& androidList, const std::string& iosList, int startVideo, int endVideo, int menuIcon,
                int endIcon, int settingBanner, int endgameBanner, int enable);
    std::string GetVideoURL();
    void SetIndexVideoOnList();

    // Callbacks run on the main thread, on a later frame for downloads; a failure passes null
    // (images), an empty text or an empty path.
    void GetImage(const std::string& url, std::function<void(std::shared_ptr<engine::Sprite>)> callback);
    void GetText(const std::string& url, std::function<void(std::string)> callback);
    void GetVideo(const std::string& url, std::function<void(std::string path)> callback);
    // No package manager to ask on a desktop: the promoted games are never "installed".
    bool CheckAppInstallation(const std::string& bundleId) const;

    // Whole days from 1 August 2021 to the local date now.
    static int daysSinceStart();
    static std::filesystem::path cacheFolder();
    // The cache file name of a url: the part after the last "/", query dropped, unsafe
    // characters replaced; empty when nothing usable is left.
    static std::string cacheName(const std::string& url);

private:
    // Downloads url to the cache (or finds it there) and passes the local path, empty on failure.
    void fetch(const std::string& url, std::function<void(std::string path)> callback);
    engine::Routine loadFileFromURL(std::string url, std::filesystem::path destination,
                                    std::function<void(std::string path)> callback);
    void makeRoom(int64_t incoming) const;
};

}  // namespace Brindle::CrossPromotion

using Brindle::CrossPromotion::CrossPromotionController;
