#pragma once
// EvenADS: turns session, play and win milestones into analytics events, and counts the days
// of an installation for them ("Day", raised by the new-day hook of MyTime).
//
// Milestone pairs (day, count) stand for "the count-th time, while Day <= day". Every counter
// lives in the preference store except the plays of this run. Events go through the bridge,
// which drops them until the remote settings were read.
//
// Lives on the "Services" node (the hub adds one); a second EvenADS removes only itself.
#include "engine/core/Component.h"

class EvenADS : public engine::Component {
public:
    ENGINE_COMPONENT(EvenADS)

    struct Milestone {
        int day = 0;
        int count = 0;
    };

    static inline EvenADS* instance = nullptr;

    int num_PlayGame = 0;
    int num_playWin = 0;
    bool isSessionStart = false;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void Even_PlayGame(int valueCompare1, int valueCompare2, int valueCompare3);
    void Even_PlayGameWin(Milestone valueCompare1, Milestone valueCompare2);
    void Even_SessionStart(Milestone valueCompare1, Milestone valueCompare2);
    void Even_OpenApp();
};
