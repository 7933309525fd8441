#include "game/services/HouseBanner.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/contracts/UiWidgets.h"
#include "game/services/OverlayUi.h"

using namespace engine;

HouseBanner& HouseBanner::build(World& world) {
    Node& root = overlay::canvas(world, "HouseBanner", kSortingOrder);
    auto& strip = overlay::box(world, root, "Strip", vec2(0.5f, 0.f), vec2(0.f), vec2(0.f));
    strip.setAnchors(vec2(0.f, 0.f), vec2(1.f, 0.f));
    strip.setPivot(vec2(0.5f, 0.f));
    strip.node().addComponent<Image>().color = Color{0.05f, 0.06f, 0.12f, 1.f};
    auto& banner = overlay::box(world, strip.node(), "Banner", vec2(0.5f, 0.5f), vec2(0.f), vec2(0.f));
    banner.node().addComponent<Image>().color = Color{0.98f, 0.78f, 0.2f, 1.f};
    Text& t = overlay::label(world, banner.node(), "Text", "AD  Throwline: new levels every week", 30);
    t.color = Color{0.1f, 0.08f, 0.05f, 1.f};
    return root.addComponent<HouseBanner>();
}

// A phone's short side is 320 points; a banner is 50 points tall, or 32 where the screen is
// at most 400 points tall (a phone held sideways), as the standard banner sizes go.
float HouseBanner::heightFor(vec2 screen) {
    const float point = std::min(screen.x, screen.y) / 320.f;
    return (screen.y / point <= 400.f ? 32.f : 50.f) * point;
}

// Every frame: the screen may have been resized, and the game's canvases read the strip.
void HouseBanner::lateUpdate() {
    const vec2 screen = UiSystem::screenSize(world());
    const float pixels = heightFor(screen);
    UiSystem::of(world()).reservedBottom = pixels;
    const float sf = std::max(0.0001f, getComponent<Canvas>()->scaleFactor());
    Node* strip = contracts::houseAd::bannerStrip(&node());
    if (!strip) return;
    strip->getComponent<RectTransform>()->setSizeDelta(vec2(0.f, pixels / sf));
    if (Node* picture = contracts::houseAd::bannerPicture(strip))
        picture->getComponent<RectTransform>()->setSizeDelta(vec2(pixels * 6.4f / sf, pixels / sf));
}

void HouseBanner::onDestroy() {
    if (UiSystem* ui = world().findService<UiSystem>()) ui->reservedBottom = 0.f;
}
