#pragma once
// PersistentState: the one object kept across scene loads; it carries the level to play.
#include "engine/core/Component.h"

class PersistentState : public engine::Component {
public:
    ENGINE_COMPONENT(PersistentState)
    static inline PersistentState* instance = nullptr;

    int level = 0;  // zero-based level to play; the save record's Level at the first frame

    static constexpr int vSyncCount = 0;
    static constexpr int targetFrameRate = 60;

    void awake() override;
    void start() override;
    void onDestroy() override;
};
