#pragma once
// ReviewPrompt: our own review screen: five stars, an optional comment typed on the keyboard,
// "SEND" (once a star is chosen) and "NOT NOW". It answers once, through onSent or
// onDismissed, and then destroys itself.
//
// Shape (built by build()): a canvas over the game, child "Blocker" (swallows every touch)
// with child "Panel": "Title", "Stars" (children "Star_0" .. "Star_4", buttons), "Comment"
// (child "Text"), "Send" and "NotNow" (buttons).
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class World;
}

class ReviewPrompt : public engine::Component {
public:
    ENGINE_COMPONENT(ReviewPrompt)
    static constexpr int kSortingOrder = 31500;
    static constexpr size_t kMaxComment = 280;

    static ReviewPrompt& build(engine::World& world);

    int stars = 0;
    std::string comment;
    std::function<void(int stars, const std::string& comment)> onSent;
    std::function<void()> onDismissed;

    void update() override;
    void choose(int starCount);  // what star button i does, with i + 1
    void send();
    void dismiss();

private:
    void refresh();
    void finish();
    bool answered_ = false;
};
