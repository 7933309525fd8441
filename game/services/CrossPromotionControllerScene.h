#pragma once
// CrossPromotionControllerScene: the promotion views of the game scene: the start video (on
// the menu), the end-game videos (with the win and lose panels), the icon and the banner. Each
// video view is a RawImage with an engine::VideoPlayer and a button that opens the promoted
// game (onclickCrossPromotion). What shows, and where, is the loader's switches; the loader is
// CrossPromotionController.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Brindle::CrossPromotion {

class CrossPromotionControllerScene : public engine::Component {
public:
    ENGINE_COMPONENT(CrossPromotionControllerScene)
    using NodeRef = engine::Ref<engine::Node>;

    static inline CrossPromotionControllerScene* instance = nullptr;

    NodeRef icon, banner;
    NodeRef video, videoStart;
    std::vector<NodeRef> videos;

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

    void init();
    void showVideoCrossPromotionStart();
    void showVideoCrossPromotion();
    void showBannerCrossPromotion();
    void showIconCrossPromotion();
    void hideBannerCrossPromotion();
    void hideIconCrossPromotion();
    void hideVideoCrossPromotion();
    void hideVideoCrossPromotionStart();
    void onclickCrossPromotion();

private:
    // Plays the current promotion video on `view` once its file is at hand.
    void playOn(engine::Node* view, const std::string& url);
    void hideAll();
};

}  // namespace Brindle::CrossPromotion

using Brindle::CrossPromotion::CrossPromotionControllerScene;
