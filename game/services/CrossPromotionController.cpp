/*
 * Chooses which promotion to show and brings its pictures, texts and videos to local files. SetUrl
 * comes first: it stores the view switches, fills the address lists and starts loading the icon
 * and banner. GetVideoURL then picks the day's entry, keeping the position and last day in the
 * preference store. GetImage, GetText and GetVideo share fetch, which answers from the content or
 * the cache at once and otherwise starts a download routine that first makes room in the cache.
 */
#include "game/services/CrossPromotionController.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Desktop.h"
#include "engine/render/Texture.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Sprite.h"
#include "game/data/CalendarClock.h"
#include "game/data/HttpDownload.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"

namespace Brindle::CrossPromotion {

namespace {

constexpr const char* kLastCheck = "last_check_cross";
constexpr const char* kIndex = "indexVideoOnList";

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, at)) out.push_back(piece);
    return out;
}

// Days from 1970-01-01 of a civil date (Howard Hinnant's algorithm).
long long daysFromCivil(int y, int m, int d) {
    // Years run from March here, so January and February count with the year before and a leap day
    // falls at the year's end, where it shifts no later month.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Days since 1 March: for 1 August the month term is (153 * 5 + 2) / 5 = 153, the length of
    // March to July.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years. For 1970-01-01 the first two terms make 584388 +
    // 135080 = 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

bool isRemote(const std::string& url) { return url.find("://") != std::string::npos; }

std::filesystem::path contentFile(const std::string& path) { return engine::Assets::contentRoot() / path; }

struct Catalogue {
    std::string icon, banner;
    std::vector<std::string> videos, apps;
};

Catalogue readCatalogue() {
    Catalogue c;
    std::ifstream in(contentFile(CrossPromotionController::catalogueFile));
    // With exceptions off, a missing or malformed file gives a discarded value instead of a throw,
    // and the caller gets an empty Catalogue.
    const auto tree = nlohmann::json::parse(in, nullptr, false);
    if (tree.is_discarded() || !tree.is_object()) {
        engine::log::warn("CrossPromotion: no readable catalogue at {}", CrossPromotionController::catalogueFile);
        return c;
    }
    auto text = [&](const char* key) {
        auto it = tree.find(key);
        return it != tree.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto list = [&](const char* key) {
        std::vector<std::string> out;
        if (auto it = tree.find(key); it != tree.end() && it->is_array())
            for (const auto& v : *it)
                if (v.is_string()) out.push_back(v.get<std::string>());
        return out;
    };
    c.icon = text("icon");
    c.banner = text("banner");
    c.videos = list("videos");
    c.apps = list("apps");
    return c;
}

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& s : list) out += (out.empty() ? "" : "-") + s;
    return out;
}

}  // namespace

void CrossPromotionController::awake() {
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(&node());
}

void CrossPromotionController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void CrossPromotionController::SetUrl(const std::string& icon, const std::string& banner, const std::string& videoList,
                                      const std::string& androidList, const std::string&, int startVideo, int endVideo,
                                      int menuIcon, int endIcon, int settingBanner, int endgameBanner, int enable) {
    auto& store = Preferences::store();
    store.setInt("EnableVideoOnStart", startVideo);
    store.setInt("EnableVideoOnEndgame", endVideo);
    store.setInt("EnableIconOnMenu", menuIcon);
    store.setInt("EnableIconOnEndgame", endIcon);
    store.setInt("EnableBannerOnSetting", settingBanner);
    store.setInt("EnableBannerOnEndGame", endgameBanner);
    EnableCrossPromotion = enable == 1;
    // What the remote settings leave empty, the shipped catalogue fills.
    const bool needCatalogue = icon.empty() || banner.empty() || videoList.empty();
    const Catalogue local = needCatalogue ? readCatalogue() : Catalogue{};
    iconURL = icon.empty() ? local.icon : icon;
    bannerURL = banner.empty() ? local.banner : banner;
    const std::string videos = videoList.empty() ? joined(local.videos) : videoList;
    // Shipped apps are used only along with shipped videos, because GetVideoURL pairs the two
    // lists by index; remote videos without an app list get no apps rather than unrelated ones.
    const std::string apps = videoList.empty() && androidList.empty() ? joined(local.apps) : androidList;
    if (!videos.empty())
        for (auto& v : split(videos, '-')) videoURLList.push_back(v);
    if (!apps.empty())
        for (auto& a : split(apps, '-')) AndroidAppPackageList.push_back(a);
    // A download may finish after this component is gone, so the callbacks test this reference
    // before they touch a member.
    engine::Ref<engine::Component> self(this);
    GetImage(iconURL, [this, self](std::shared_ptr<engine::Sprite> s) {
        if (self) appIcon = std::move(s);
    });
    GetImage(bannerURL, [this, self](std::shared_ptr<engine::Sprite> s) {
        if (self) appBanner = std::move(s);
    });
}

int CrossPromotionController::daysSinceStart() {
    const auto now = CalendarClock::now();
    // Without a clock reading the day is 0, which is not above any stored day from 0 up, so
    // GetVideoURL leaves the rotation where it is.
    if (!now) return 0;
    return static_cast<int>(daysFromCivil(now->local.year, now->local.month, now->local.day) -
                            daysFromCivil(2021, 8, 1));
}

std::string CrossPromotionController::GetVideoURL() {
    if (videoURLList.empty()) return videoURL;
    auto& store = Preferences::store();
    const int days = daysSinceStart();
    // A stored text that is not a whole number reads as 0, as an absent one does.
    const std::string stored = store.getString(kLastCheck, "0");
    int last = 0;
    try {
        last = std::stoi(stored);
    } catch (...) {
        last = 0;
    }
    // The very first check only records the day: the first entry is the first day's, and
    // the rotation moves on from the next day that asks.
    const bool firstCheck = !store.hasKey(kLastCheck);
    // firstCheck is read before the key is written below, as afterwards the key would exist. The
    // index moves one step however many days went by: stored 10 and today 13 gives one step. A
    // clock set back moves nothing until it passes the stored day.
    if (last < days) {
        store.setString(kLastCheck, std::to_string(days));
        if (!firstCheck) SetIndexVideoOnList();
    }
    const int count = static_cast<int>(videoURLList.size());
    int i = store.getInt(kIndex, 0);
    if (i < 0 || i >= count) i = 0;  // a list shorter than last time
    videoURL = videoURLList[static_cast<size_t>(i)];
    // The same index selects the app that belongs to the video; the bound check covers an app list
    // shorter than the video list.
    if (!AndroidAppPackageList.empty() && i < static_cast<int>(AndroidAppPackageList.size()))
        AndroidAppPackage = AndroidAppPackageList[static_cast<size_t>(i)];
    if (!IOSAppIdList.empty() && i < static_cast<int>(IOSAppIdList.size()))
        IOSAppID = IOSAppIdList[static_cast<size_t>(i)];
    return videoURL;
}

void CrossPromotionController::SetIndexVideoOnList() {
    auto& store = Preferences::store();
    // At least 1, so an empty list sends the index to 0. With three videos the index runs 0, 1, 2,
    // 0.
    const int count = std::max<int>(1, static_cast<int>(videoURLList.size()));
    int next = store.getInt(kIndex, 0) + 1;
    if (next >= count || next < 0) next = 0;
    store.setInt(kIndex, next);
}

std::filesystem::path CrossPromotionController::cacheFolder() {
    return engine::desktop::cacheFolder("throwline") / "CrossPromotion";
}

std::string CrossPromotionController::cacheName(const std::string& url) {
    std::string name = url.substr(url.find_last_of('/') == std::string::npos ? 0 : url.find_last_of('/') + 1);
    // With no query, find_first_of gives npos and substr keeps the whole name. A url ending in
    // "/pic 1.png?v=2" becomes "pic_1.png".
    name = name.substr(0, name.find_first_of("?#"));
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) c = '_';
    // The loop above keeps dots, so "." and ".." get through it, yet they would point at a folder
    // and not at a file in the cache.
    if (name.empty() || name == "." || name == ".." || name.find(".part-") != std::string::npos) return {};
    return name;
}

bool CrossPromotionController::CheckAppInstallation(const std::string&) const { return false; }

void CrossPromotionController::GetImage(const std::string& url,
                                        std::function<void(std::shared_ptr<engine::Sprite>)> callback) {
    // An empty url ends here without calling back, so in SetUrl the picture member keeps its
    // value.
    if (url.empty()) return;
    fetch(url, [callback](std::string path) {
        std::shared_ptr<engine::Sprite> sprite;
        if (!path.empty()) sprite = engine::Sprite::fromTexture(engine::Texture::fromFile(path));
        if (!sprite) engine::log::warn("CrossPromotion: no picture from {}", path.empty() ? "the download" : path);
        callback(std::move(sprite));
    });
}

void CrossPromotionController::GetText(const std::string& url, std::function<void(std::string)> callback) {
    if (url.empty()) return;
    fetch(url, [callback](std::string path) {
        std::string text;
        if (!path.empty()) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream all;
            all << in.rdbuf();
            text = all.str();
        }
        callback(std::move(text));
    });
}

void CrossPromotionController::GetVideo(const std::string& url, std::function<void(std::string path)> callback) {
    if (url.empty()) return;
    fetch(url, std::move(callback));
}

void CrossPromotionController::fetch(const std::string& url, std::function<void(std::string path)> callback) {
    if (!isRemote(url)) {
        const auto file = contentFile(url);
        std::error_code ec;
        // Files at hand are passed on before fetch returns, so a callback must be ready to run
        // inside the caller's own call.
        if (std::filesystem::is_regular_file(file, ec)) return callback(file.string());
        engine::log::warn("CrossPromotion: {} is not in the content", url);
        return callback({});
    }
    if (!HttpDownload::isHttpUrl(url)) {
        engine::log::warn("CrossPromotion: {} is not an http(s) address; not fetched", url);
        return callback({});
    }
    const std::string name = cacheName(url);
    if (name.empty()) {
        engine::log::warn("CrossPromotion: {} names no file", url);
        return callback({});
    }
    const auto destination = cacheFolder() / name;
    std::error_code ec;
    // The name alone decides: a file already cached is used whatever its age, and a new download
    // under that name needs its eviction first.
    if (std::filesystem::is_regular_file(destination, ec)) return callback(destination.string());
    startRoutine(loadFileFromURL(url, destination, std::move(callback)));
}

// Parameters are taken by value because the routine outlives the call in fetch; references could
// dangle after the first suspension.
engine::Routine CrossPromotionController::loadFileFromURL(std::string url, std::filesystem::path destination,
                                                          std::function<void(std::string path)> callback) {
    if (url.empty()) co_return;
    DownloadOptions options;
    options.maxBytes = static_cast<int64_t>(Settings::getNumber("crossPromotionMaxFileBytes"));
    options.timeoutSeconds = Settings::getNumber("crossPromotionTimeoutSeconds");
    // The real size is not known yet, so room is made for the largest file allowed.
    makeRoom(options.maxBytes);
    auto download = std::make_unique<HttpDownload>(url, destination, options);
    // The coroutine frame owns the download while it waits, so the plain pointer in the lambda
    // stays valid until the routine ends.
    HttpDownload* pending = download.get();
    co_await engine::waitUntil([pending] { return pending->done(); });
    const DownloadResult& result = pending->result();
    if (!result.ok) {
        engine::log::warn("CrossPromotion: download of {} failed: {}", url, result.error);
        callback({});
        co_return;
    }
    callback(destination.string());
}

// Oldest first, until the folder and the incoming file fit under the cap.
void CrossPromotionController::makeRoom(int64_t incoming) const {
    const double cap = Settings::getNumber("crossPromotionCacheBytes");
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    int64_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cacheFolder(), ec)) {
        if (!entry.is_regular_file(ec)) continue;
        total += static_cast<int64_t>(entry.file_size(ec));
        files.emplace_back(entry.last_write_time(ec), entry.path());
    }
    // Pairs compare by write time first, which puts the oldest file in front; the path only
    // settles ties.
    std::sort(files.begin(), files.end());
    for (const auto& [when, path] : files) {
        if (static_cast<double>(total + incoming) <= cap) break;
        // The size is read before the removal, and total drops only if the file really went. With
        // a cap of 200 MB, 190 MB held and 50 MB incoming, files go until at most 150 MB is left.
        const auto size = static_cast<int64_t>(std::filesystem::file_size(path, ec));
        if (std::filesystem::remove(path, ec)) total -= size;
    }
}

}  // namespace Brindle::CrossPromotion
