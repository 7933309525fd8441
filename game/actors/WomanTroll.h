#pragma once
// WomanTroll: the woman of a prank scene. She stands as child 0 of a chapter's hostages and
// waits for the man (ManAdsScript) to play a trick on her; the scene controllers
// (AnimAdsTroll_N_Controller) drive her animations, face and garments. A slap throws her
// like a hit hostage.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/actors/ClipTimingHelper.h"
#include "game/data/StaticVar.h"

namespace engine {
class Material;
class Rigidbody;
class Texture;
}  // namespace engine
class RagdollHelper;

class WomanTroll : public ClipTimingHelper {
public:
    ENGINE_COMPONENT(WomanTroll)
    using animationKeyWomanTroll = StaticVar::animationKeyWomanTroll;
    using TextureRef = std::shared_ptr<engine::Texture>;

    WomanTroll() : ClipTimingHelper(ClipTimingStyle::womanTroll()) {}

    engine::Ref<RagdollHelper> ragdollHelper;
    animationKeyWomanTroll animationKeyIdle = animationKeyWomanTroll::Idle;
    engine::Ref<engine::Rigidbody> bodyPart;
    engine::Ref<engine::Rigidbody> headPart;
    engine::Ref<engine::Node> statusEmojiTroll;  // child 1 holds her status marks
    std::vector<engine::Ref<engine::Node>> ropes;
    engine::Ref<engine::Node> T_Shirt;  // null on a model without one
    engine::Ref<engine::Node> Skirt;    // null on a model without one
    std::shared_ptr<engine::Material> faceMaterial;
    TextureRef defaultFaceTexture, trollFaceTexture, cryFaceTexture, ghostFaceTexture;

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void onDisable() override;

    // Plays one of her states (looping or once) at once.
    void play(animationKeyWomanTroll key, bool loop = false);
    void setFace(const TextureRef& texture);
    void setRagdolled(bool value);
    // The push of a hit, as a hostage takes it: at the end of this frame an impulse along
    // `direction` at `pos`, then 0.05 s later a lift on the torso. Callers set `ragdolled`.
    void forceIsShoot(engine::vec3 direction, engine::vec3 pos, engine::Rigidbody* partTargetShoot);

private:
    engine::Routine forceIsShootRoutine(engine::vec3 direction, engine::vec3 pos,
                                        engine::Ref<engine::Rigidbody> partTargetShoot);
};
