#pragma once
// RateController: the review flow. On this desktop build there is no store's review service,
// so the game asks itself: Rate() shows the ReviewPrompt; a sent review (stars and comment) is
// appended to "reviews.jsonl" in the data folder and sent as the analytics event "review", and
// then the game's store page opens when one is set. onDone learns whether a review was sent.
//
// Sits on the "Services" node (the hub adds it).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class RateController : public engine::Component {
public:
    ENGINE_COMPONENT(RateController)

    static inline RateController* instance = nullptr;
    static constexpr const char* reviewsFileName = "reviews.jsonl";

    void awake() override;
    void onDestroy() override;

    // False (onDone not called) when a prompt is already up.
    bool Rate(std::function<void(bool sent)> onDone = {});
    bool prompting() const;

private:
    void keep(int stars, const std::string& comment);
    engine::Ref<engine::Node> prompt_;
};
