#pragma once
// PeopleHelp: a hostage standing among the enemies of a chapter. It waves for help and must
// not be hit: any projectile hit kills it (and the hitter loses the level). It falls like an
// enemy, with stronger pushes, and has no hit points.
//
// Scene shape: the hostage sits in a container whose parent is the chapter node; the
// chapter's child 4, child 0 is the camera point it faces. Its own child 2 holds its signs
// (child 0 asks for help, child 1 thanks).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/actors/ClipTimingHelper.h"
#include "game/data/StaticVar.h"

namespace engine {
class Rigidbody;
}
class RagdollHelper;

class PeopleHelp : public ClipTimingHelper {
public:
    ENGINE_COMPONENT(PeopleHelp)
    using animationKeyPeople = StaticVar::animationKeyPeople;

    PeopleHelp() : ClipTimingHelper(ClipTimingStyle::peopleHelp()) {}

    engine::Ref<RagdollHelper> ragdollHelper;
    bool isDead = false;
    animationKeyPeople animationKeyHelp = animationKeyPeople::Help;
    animationKeyPeople animationKeyRun = animationKeyPeople::Run1;
    engine::Ref<engine::Rigidbody> bodyPart;

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void onDisable() override;

    // The push of a hit, at the end of this frame. Callers set `ragdolled` first.
    void forceIsShoot(engine::vec3 direction, engine::vec3 pos, engine::Rigidbody* partTargetShoot);
    // Once: the dead look, signs hidden. Losing the level is the caller's business.
    void dead();

    void setRagdolled(bool value);

private:
    engine::Routine forceIsShootRoutine(engine::vec3 direction, engine::vec3 pos,
                                        engine::Ref<engine::Rigidbody> partTargetShoot);
};
