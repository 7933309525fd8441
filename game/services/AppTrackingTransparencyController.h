#pragma once
// AppTrackingTransparencyController: on a phone, the platform's tracking-consent question; on
// this desktop build, the consent question of our privacy page: may the game keep anonymous
// play statistics (the analytics log)? Asked once per installation, at the first start that
// draws a screen (a headless run has nobody to answer, and keeps the "analyticsEnabled"
// setting; so does a build with the setting "askAnalyticsConsent" off), after the birth-year
// question (BirthYearQuestion): it waits for that answer, or for a game scene without it.
// The answer is the player's analytics switch (AnalyticsService::setEnabled), stored at once;
// "AnalyticsConsentAsked" records that it was asked.
//
// Shape of the question (ConsentPrompt, built by ask()): a canvas over the game, child
// "Blocker" (the popup Prefabs/UI/ConsentPrompt, in the look of the game's own popups) with
// child "Panel": "Title", "Body", "Allow", "Deny", "Policy" (buttons, bound here).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class AppTrackingTransparencyController : public engine::Component {
public:
    ENGINE_COMPONENT(AppTrackingTransparencyController)

    static inline AppTrackingTransparencyController* instance = nullptr;
    static constexpr const char* askedKey = "AnalyticsConsentAsked";
    static constexpr int kSortingOrder = 31600;
    static constexpr const char* kPromptPrefab = "Prefabs/UI/ConsentPrompt";

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Shows the question now (once it was answered, never again by start()).
    void ask();
    void answer(bool allow);
    bool asking() const { return prompt_.get() != nullptr; }

private:
    engine::Routine waitToAsk();
    engine::Ref<engine::Node> prompt_;
};
