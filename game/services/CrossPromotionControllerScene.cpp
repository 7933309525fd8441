/*
 * Shows and hides the promotion views of a scene from what CrossPromotionController holds. start
 * runs init, which either begins the start video or hides every view; the other show methods are
 * left for callers. Each show method needs the loader present and enabled and its own switch at 1
 * in the preference store. Videos go through playOn, which waits for a local file, while pictures
 * use the sprite the loader has at that moment.
 */
#include "game/services/CrossPromotionControllerScene.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/data/Preferences.h"
#include "game/data/StaticVar.h"
#include "game/services/CommunityController.h"
#include "game/services/CrossPromotionController.h"
#include "game/services/ServicesUi.h"

namespace Brindle::CrossPromotion {

namespace {

CrossPromotionController* loader() { return CrossPromotionController::instance; }
bool on() { return loader() && loader()->EnableCrossPromotion; }
bool switchOn(const char* key) { return Preferences::store().getInt(key, 0) == 1; }

void hide(engine::Node* n) {
    if (!n) return;
    if (auto* player = n->getComponent<engine::VideoPlayer>()) player->Stop();
    n->setActive(false);
}

void showSprite(engine::Node* n, const std::shared_ptr<engine::Sprite>& sprite) {
    if (!n) return;
    // A picture that is not loaded counts as nothing to show, so the view is hidden rather than
    // left with an old image.
    if (!sprite) return hide(n);
    if (auto* image = n->getComponent<engine::Image>()) image->sprite = sprite;
    n->setActive(true);
}

}  // namespace

void CrossPromotionControllerScene::fields(engine::Fields& f) {
    f("icon", icon);
    f("banner", banner);
    f("video", video);
    f("videoStart", videoStart);
    f("videos", videos);
}

void CrossPromotionControllerScene::awake() {
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    bindInvoke("onclickCrossPromotion", [this] { onclickCrossPromotion(); });
}

void CrossPromotionControllerScene::start() {
    // This has to come before init, which tests the enable flag that the last 1 sets.
    if (StaticVar::IsTestMode && loader()) {
        // Test mode shows everything with the shipped catalogue.
        loader()->SetUrl("", "", "", "", "", 1, 1, 1, 1, 1, 1, 1);
    }
    init();
}

void CrossPromotionControllerScene::onDestroy() {
    if (instance == this) instance = nullptr;
}

void CrossPromotionControllerScene::init() {
    if (on())
        showVideoCrossPromotionStart();
    else
        hideAll();
}

void CrossPromotionControllerScene::hideAll() {
    hideBannerCrossPromotion();
    hideIconCrossPromotion();
    hideVideoCrossPromotion();
    hideVideoCrossPromotionStart();
}

void CrossPromotionControllerScene::playOn(engine::Node* view, const std::string& url) {
    if (!view) return;
    // The file may arrive after the view was destroyed, so the callback holds a reference it can
    // test, not the bare pointer.
    engine::Ref<engine::Node> target(view);
    loader()->GetVideo(url, [target](std::string path) {
        engine::Node* n = target.get();
        if (!n) return;
        auto* player = n->getComponent<engine::VideoPlayer>();
        if (path.empty() || !player) return hide(n);
        n->setActive(true);
        player->url = path;
        if (!player->Play()) hide(n);
    });
}

void CrossPromotionControllerScene::showVideoCrossPromotionStart() {
    // GetVideoURL records the day and may move the rotation on, so it is called only after the
    // checks before it have passed.
    const std::string url = on() && videoStart && switchOn("EnableVideoOnStart") ? loader()->GetVideoURL() : "";
    if (url.empty()) return hideVideoCrossPromotionStart();
    playOn(videoStart.get(), url);
}

void CrossPromotionControllerScene::showVideoCrossPromotion() {
    const std::string url = on() && switchOn("EnableVideoOnEndgame") ? loader()->GetVideoURL() : "";
    if (url.empty()) return hideVideoCrossPromotion();
    playOn(video.get(), url);
    // The address is asked for once and shared, so every end-game view shows the same promotion.
    for (auto& v : videos) playOn(v.get(), url);
}

void CrossPromotionControllerScene::showBannerCrossPromotion() {
    // Unlike the videos, a banner that is switched off is left as it is, not hidden.
    if (!on() || !banner || !switchOn("EnableBannerOnSetting")) return;
    showSprite(banner.get(), loader()->appBanner);
}

void CrossPromotionControllerScene::showIconCrossPromotion() {
    if (!on() || !icon || !switchOn("EnableIconOnEndgame")) return;
    showSprite(icon.get(), loader()->appIcon);
}

void CrossPromotionControllerScene::hideBannerCrossPromotion() { hide(banner.get()); }
void CrossPromotionControllerScene::hideIconCrossPromotion() { hide(icon.get()); }

void CrossPromotionControllerScene::hideVideoCrossPromotion() {
    hide(video.get());
    for (auto& v : videos) hide(v.get());
}

void CrossPromotionControllerScene::hideVideoCrossPromotionStart() { hide(videoStart.get()); }

void CrossPromotionControllerScene::onclickCrossPromotion() {
    if (ServicesUi* ui = ServicesUi::instance) ui->buttonMusic();
    // GetVideoURL fills in AndroidAppPackage along with the video, so the click follows the
    // promotion that was picked; while it is empty nothing opens.
    if (loader()) CommunityController::open(loader()->AndroidAppPackage);
}

}  // namespace Brindle::CrossPromotion
