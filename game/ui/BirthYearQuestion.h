#pragma once
// BirthYearQuestion: at the first start, before anything else asks the player a question, a
// year picker asks for the birth year; the answer is stored once under `key` and the question
// never comes again. Other first-start questions wait for `answered()` (or listen to
// `onAnswered`, run once when the player confirms).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"

class ScrollingVerticalUI;

class BirthYearQuestion : public engine::Component {
public:
    ENGINE_COMPONENT(BirthYearQuestion)
    static constexpr const char* key = "BirthYear";
    static inline BirthYearQuestion* instance = nullptr;

    engine::Ref<engine::Node> panel;
    engine::Ref<ScrollingVerticalUI> picker;
    int defaultYear = 2000;  // where the list opens
    static inline engine::ActionList onAnswered;

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

    static bool answered();
    // The stored year, 0 before the answer.
    static int birthYear();
    // The button: stores the year on the marker and closes the question.
    void confirmBirthYear();
};
