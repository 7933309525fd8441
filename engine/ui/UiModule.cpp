/*
 * Adds the UI component types to the shared component registry and then the sprite loader, so that
 * content can name them. A new UI component that content should create needs its own line here.
 */
#include "engine/ui/UiModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LandscapeLayout.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

void registerUiComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<RectTransform>();
    r.add<Canvas>();
    r.add<CanvasScaler>();
    r.add<CanvasGroup>();
    r.add<Image>();
    r.add<RawImage>();
    r.add<Text>();
    r.add<Button>();
    r.add<HorizontalLayoutGroup>();
    r.add<LandscapeLayout>();
    r.add<EventTrigger>();
    r.add<Scrollbar>();
    r.add<RectMask2D>();
    // This registers the texture loader as well, since a sprite is loaded by way of its texture.
    Sprite::registerLoader();
}

}  // namespace engine
