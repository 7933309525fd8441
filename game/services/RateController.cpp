/*
 * Runs one review prompt at a time and records what the player sends. Rate() builds the prompt and
 * hooks its two answers; a sent one goes through keep(), which writes it to disk and reports it,
 * before the caller's onDone runs. Whether a prompt is up is read from prompt_, which nothing here
 * resets: it counts as empty once the prompt's node is destroyed.
 */
#include "game/services/RateController.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/data/Preferences.h"
#include "game/services/BridgeController.h"
#include "game/services/CommunityController.h"
#include "game/services/ReviewPrompt.h"

void RateController::awake() {
    // The first controller stays the instance; a later duplicate removes itself.
    if (instance && instance != this) {
        world().destroy(this);
        return;
    }
    instance = this;
}

void RateController::onDestroy() {
    // A destroyed duplicate must not clear the pointer to the controller that is in use.
    if (instance == this) instance = nullptr;
    if (engine::Node* p = prompt_.get()) world().destroy(p);
}

bool RateController::prompting() const { return prompt_.get() != nullptr; }

bool RateController::Rate(std::function<void(bool sent)> onDone) {
    if (prompting()) return false;
    ReviewPrompt& prompt = ReviewPrompt::build(world());
    prompt_ = engine::Ref<engine::Node>(&prompt.node());
    // The prompt sits on its own root node, so the callback checks this reference before it
    // touches the controller; onDone runs either way.
    engine::Ref<engine::Component> self(this);
    prompt.onSent = [this, self, onDone](int stars, const std::string& comment) {
        if (self) keep(stars, comment);
        if (onDone) onDone(true);
    };
    prompt.onDismissed = [onDone] {
        engine::log::debug("Rate: the player closed the review prompt");
        if (onDone) onDone(false);
    };
    return true;
}

void RateController::keep(int stars, const std::string& comment) {
    using namespace std::chrono;
    // ordered_json keeps the keys in this order, and dump() escapes line breaks, so each review
    // stays on one line: {"time":1700000000.5,"stars":4,"comment":"nice"}.
    const nlohmann::ordered_json line = {{"time", duration<double>(system_clock::now().time_since_epoch()).count()},
                                         {"stars", stars},
                                         {"comment", comment}};
    const auto file = Preferences::dataFolder() / reviewsFileName;
    std::ofstream out(file, std::ios::app);
    if (out)
        out << line.dump() << '\n';
    else
        engine::log::warn("Rate: cannot keep the review in {}", file.string());
    if (BridgeController::instance)
        BridgeController::instance->TrackingDataGame("review",
                                                     {Parameter("stars", stars), Parameter("comment", comment)});
}
