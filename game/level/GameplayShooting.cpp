// Level controller: taps, throws, the weapon in hand, the rocket shot, the gas box and the
// pooled hit effects.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/actors/Enemy.h"
#include "game/actors/GloveBulletController.h"
#include "game/actors/KnifeController.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/TNTBulletController.h"
#include "game/contracts/Hazards.h"
#include "game/contracts/Map.h"
#include "game/contracts/Weapons.h"
#include "game/data/DevKeys.h"
#include "game/data/JsonRead.h"
#include "game/data/SaveGame.h"
#include "game/data/TemplateList.h"
#include "game/level/GameplayController.h"
#include "game/level/HandControll.h"
#include "game/ui/HitEffects.h"
#include "game/ui/UIController.h"

using engine::Node;
using engine::Routine;
using engine::vec3;
using superWeapon = StaticVar::superWeapon;
using keySound = StaticVar::keySound;

namespace {

// Aiming: throws leave 110 units in front of the camera; a tap that meets nothing aims 200 out.
constexpr float kSpawnDistance = 110.f;
constexpr float kMissDistance = 200.f;
// Reach of the aiming cast, separate from the miss distance: a surface 5000 units away is still
// aimed at exactly, while a tap that meets nothing aims 200 units out.
constexpr float kCastReach = 10000.f;
constexpr float kKnifeSpeed = 200.f;
constexpr float kHeadShotSpeed = 300.f;
constexpr float kBulletSpeed = 170.f;
// Compared with the distance between node positions, not collider edges, and exactly 60 is already
// out of reach.
constexpr float kGasBlastRadius = 60.f;

void vibrate(int ms) {
    if (UIController::instance) UIController::instance->onVibrate(ms);
}

// A throw clip once, then back to idle.
void handThrow(const char* clip) {
    if (HandControll* hand = HandControll::instance) hand->play(clip, false, 0.f, true, "Idle", true, 0.f);
}

// A missing collider counts as disabled. gasBoxExplosion() relies on this twice: a broken crate or
// pane has its box switched off, so a second blast passes over it, and a true result means the
// collider can be dereferenced.
bool boxColliderEnabled(Node& n) {
    auto* box = n.getComponent<engine::BoxCollider>();
    return box && box->enabled();
}

}  // namespace

// ---------------------------------------------------------------- every frame

void GameplayController::update() {
    // A controller that is not the registered instance does nothing, so two of them can't both
    // answer one tap.
    if (instance != this) return;
    // A paused game takes no taps, whatever catches the pointer.
    const bool paused = UIController::instance && UIController::instance->isPaused();
    // At -1 the next tap starts the level, and at 0 taps only throw. With any other value taps are
    // ignored.
    if ((isPlaying == -1 || isPlaying == 0) && isCanShoot && !paused) checkShoot();

    auto* input = world().findService<engine::Input>();
    if (!input || !devkeys::enabled()) return;
    if (input->keyDown("P")) {
        const float scale = world().time().timeScale;
        // Toggles between stopped and normal time. The gap between the two limits leaves slow
        // motion alone: at a scale of 0.5 the key does nothing.
        if (scale < 0.05f)
            world().setTimeScale(1.f);
        else if (scale > 0.95f)
            world().setTimeScale(0.f);
    }
    if (input->keyDown("W")) win();
    if (input->keyDown("B")) changeBank(100);
    if (input->keyDown("M")) replay(false);
    if (input->keyDown("N")) nextLevel(false);
}

// Gates only the taps read in update(). throwWeapon() does not look at it, nor do bullets already
// waiting on a delay.
void GameplayController::IsCanShoot(bool value) { isCanShoot = value; }

// ---------------------------------------------------------------- a tap

void GameplayController::checkShoot() {
    auto* input = world().findService<engine::Input>();
    if (!input || !input->pointerDown()) return;
    // A press on a button (or anything else of the UI that catches the pointer) is the UI's:
    // it must neither start the level nor throw.
    if (input->pointerOverUi()) return;
    // Leaving here comes before startLevel(), so without a camera a tap neither starts the level
    // nor throws.
    engine::Camera* cam = mainCam.get();
    if (!cam) return;

    const engine::Ray ray = cam->screenPointToRay(input->screenPosition());
    const vec3 origin = cam->node().position();
    const vec3 dir = engine::safeNormalize(ray.direction);
    // Only the place where the new object is created. The throw then moves it to its hand point
    // before giving it a velocity.
    const vec3 spawn = origin + dir * kSpawnDistance;
    vec3 destination = spawn;

    engine::RaycastHit hit;
    // Sweeps a small box instead of a thin ray, so a tap that narrowly misses an edge can still
    // hit. Only layers in layerMaskKnife count.
    if (engine::Physics::boxCast(origin, vec3(1.f), engine::quat(1, 0, 0, 0), dir, hit, kCastReach, layerMaskKnife))
        destination = hit.point;
    else
        destination = origin + dir * kMissDistance;
    lastAimDestination = destination;

    // The tap that starts a level also throws.
    if (isPlaying == -1) startLevel();
    // Runs after startLevel(), so the first throw uses the weapon state as that call leaves it.
    throwWeapon(spawn, destination);
}

// destination is taken by value because the head shot replaces it. The lambda below captures by
// reference, so it throws at the replaced point and not at the tapped one.
void GameplayController::throwWeapon(const vec3& spawn, vec3 destination) {
    TemplateList* templates = TemplateList::instance;
    auto throwKnife = [&](Node* from, float speed) {
        // With no knife template or no hand point nothing is thrown, counted or played.
        if (!knifeCurrent || !from) return;
        Node* knife = engine::instantiate(knifeCurrent, spawn, engine::quat(1, 0, 0, 0), mapLevelCurrent.get());
        if (!knife) return;
        // Counted only once the knife exists, so a failed instantiate does not use up a throw.
        ++knivesThrown;
        // The direction is measured from the hand point, not the camera, so the line of flight
        // passes through the aimed point. With the hand at (0,0,0), the target at (0,0,50) and
        // speed 200, the velocity is (0,0,200) whatever the distance.
        knife->setPosition(from->position());
        handThrow("ThrowKnife");
        if (auto* k = knife->getComponent<KnifeController>())
            k->shoot(engine::safeNormalize(destination - from->position()) * speed);
        if (auto* fx = HitEffects::instance) fx->trail(*knife);
        UIController::playSound(keySound::Shoot);
    };

    switch (isSuperWeapon) {
        case superWeapon::None:
            throwKnife(pointCreateKnife.get(), kKnifeSpeed);
            break;
        case superWeapon::Glove:
            handThrow("Skill");
            if (UIController* ui = UIController::instance; ui && templates) {
                // The bullet leaves 0.1 s after the hand clip starts. The lambda outlives this
                // call, so it copies its values and looks up the controller through instance
                // again, doing nothing if that is gone by then.
                engine::ActionList later;
                Template bullet = templates->gloveBullet;
                later += [bullet, spawn, destination] {
                    if (instance) instance->throwSuperWeaponBullet(bullet, spawn, destination);
                };
                ui->delayInvoke(std::move(later), 0.1f);
            }
            // Plays at the tap, ahead of the delayed bullet.
            UIController::playSound(keySound::Shoot);
            break;
        case superWeapon::TNT:
            handThrow("ThrowBomb");
            if (UIController* ui = UIController::instance; ui && templates) {
                engine::ActionList later;
                Template bullet = templates->TNTBullet;
                later += [bullet, spawn, destination] {
                    if (instance) instance->throwSuperWeaponBullet(bullet, spawn, destination);
                };
                // Twice the glove's delay before the bullet leaves the hand.
                ui->delayInvoke(std::move(later), 0.2f);
            }
            UIController::playSound(keySound::Shoot);
            break;
        case superWeapon::HeadShot: {
            // The knife finds the nearest head by itself; with nothing alive it goes where tapped.
            // It aims at the middle of the head's hit zone: a fixed lift over the head bone only
            // fits one character scale, and over ours it flies above the heads.
            Node* cam = camFollowPos.get();
            // Also the search limit: a target 10000 units or more from the camera point is never
            // picked, and the tapped destination stays.
            float best = 10000.f;
            if (cam) {
                for (auto& e : enemyChapter) {
                    if (!e || e->isDead || !e->headPart) continue;
                    // Nearness is measured to the head part, but the throw goes to headCentre().
                    const float d = glm::distance(e->headPart->position(), cam->position());
                    if (d < best) best = d, destination = e->headCentre();
                }
                // Shares best with the loop above, so the nearest target of both lists wins: an
                // enemy at 80 loses to a mini boss at 60. A mini boss is aimed at by its node
                // position, with no head lookup.
                for (auto& b : miniBossChapter) {
                    if (!b || b->isDead) continue;
                    const float d = glm::distance(b->node().position(), cam->position());
                    if (d < best) best = d, destination = b->node().position();
                }
            }
            // Replaces the tapped point that checkShoot() stored, so the field holds where the
            // knife really goes.
            lastAimDestination = destination;
            // Needs setKnifeCurrent() to have run for this weapon, since that is where this point
            // is set to the knife's own hand point.
            throwKnife(pointCreatBulletSuperWeapon.get(), kHeadShotSpeed);
            break;
        }
        default:
            UIController::playSound(keySound::Shoot);
            break;
    }
}

void GameplayController::throwSuperWeaponBullet(const Template& bullet, const vec3& spawn, const vec3& destination) {
    // Read when the delayed call fires, not at the tap, so the bullet starts from where the hand
    // point is now. If the point has gone, nothing is thrown or counted.
    Node* from = pointCreatBulletSuperWeapon.get();
    if (!bullet || !from) return;
    Node* n = engine::instantiate(bullet, spawn, engine::quat(1, 0, 0, 0), mapLevelCurrent.get());
    if (!n) return;
    ++knivesThrown;
    n->setPosition(from->position());
    const engine::vec3 velocity = engine::safeNormalize(destination - from->position()) * kBulletSpeed;
    if (auto* glove = n->getComponent<GloveBulletController>())
        glove->shoot(velocity);
    else if (auto* tnt = n->getComponent<TNTBulletController>())
        tnt->shoot(velocity);
}

// ---------------------------------------------------------------- the weapon in hand

void GameplayController::setKnifeCurrent() {
    const auto record = SaveGame::readRecord();
    const std::string choose = jsonread::text(record, "KnifeChoose").value_or("");
    // Cleared first so an earlier choice can't survive. Without a template list it stays null and
    // throwKnife does nothing.
    knifeCurrent = nullptr;
    if (TemplateList* templates = TemplateList::instance) {
        for (auto& k : templates->knifes)
            if (k && k->name() == choose) {
                knifeCurrent = k;
                break;
            }
        if (!knifeCurrent && !templates->knifes.empty()) {
            engine::log::warn("GameplayController: no knife template named \"{}\"; using the first one", choose);
            knifeCurrent = templates->knifes.front();
        }
    }

    Node* weapons = weaponsPoint.get();
    // knifeCurrent is already set at this point, so throws use the new knife even when there are
    // no hand models to switch.
    if (!weapons) return;
    Node* knives = contracts::weapons::knives(weapons);
    if (knives)
        for (int i = 0; i < knives->childCount(); ++i) knives->child(i)->setActive(knives->child(i)->name() == choose);

    Node* launcher = contracts::weapons::launcher(weapons);
    Node* supers = contracts::weapons::supers(weapons);
    switch (isSuperWeapon) {
        case superWeapon::None:
            setActive(knives, true);
            setActive(launcher, false);
            setActive(supers, false);
            break;
        case superWeapon::Glove:
        case superWeapon::TNT: {
            const bool glove = isSuperWeapon == superWeapon::Glove;
            // The bullet starts from the model shown in the hand, so the point has to follow the
            // chosen super weapon.
            pointCreatBulletSuperWeapon =
                childAt(supers, glove ? contracts::weapons::kGloves : contracts::weapons::kTnt);
            setActive(knives, false);
            setActive(launcher, false);
            setActive(supers, true);
            setActive(childAt(supers, contracts::weapons::kGloves), glove);
            setActive(childAt(supers, contracts::weapons::kTnt), !glove);
            break;
        }
        case superWeapon::HeadShot:
            // The head shot throws the ordinary knife, so the knife models stay visible and both
            // points are the same.
            pointCreatBulletSuperWeapon = pointCreateKnife;
            setActive(knives, true);
            setActive(launcher, false);
            setActive(supers, false);
            break;
    }
}

// ---------------------------------------------------------------- camera drift while shooting

Routine GameplayController::moveShootRoutine(engine::Ref<Node> t_Point) {
    // Moves the camera through the children of t_Point in order, one tween at a time. This first
    // wait also means the handle is never cleared in the frame the routine starts, even with no
    // points to visit.
    co_await engine::endOfFrame();
    // t_Point is tested on every pass because it can be destroyed while the routine waits.
    for (int i = 0; t_Point && i < t_Point->childCount(); ++i) {
        Node* cam = camFollowPos.get();
        if (!cam) break;
        const vec3 to = t_Point->child(i)->position();
        // Gives the same speed on every leg: 90 units at a speed of 30 take 3 seconds. The wait
        // below uses the same time, so the next tween starts as this one ends.
        const float seconds = glm::distance(cam->position(), to) / StaticVar::speedMoveShoot;
        engine::Tween::move(*cam, to, seconds);
        co_await engine::waitSeconds(seconds);
    }
    moveShootRoutineHandle = {};
}

// ---------------------------------------------------------------- the rocket at the boss

void GameplayController::shootToBoss() {
    setActive(shootBossPanel.get(), false);
    startRoutine(shootToBossRoutine());
}

// Timeline from the start: hand clip at 0.1 s, launch at 0.6, explosion at 2.6, boss sinking at
// 2.95 and win() at 3.7. The early exit also calls win(), so the level ends either way.
Routine GameplayController::shootToBossRoutine() {
    co_await engine::waitSeconds(0.1);
    if (HandControll* hand = HandControll::instance) hand->play("ShootRocket", false, 0.1f, true, "Idle", true, 0.f);
    co_await engine::waitSeconds(0.5);

    Node* map = mapLevelCurrent.get();
    Node* r = rocket.get();
    Node* bossTarget = contracts::bossCarrier::targetPoint(contracts::map::bossCarrier(map));
    if (!map || !r || !bossTarget) {
        engine::log::warn("GameplayController: the boss shot has no rocket or no boss target; the level is won");
        win();
        co_return;
    }
    r->setParent(map, true);
    const vec3 bossPos = bossTarget->position();
    // The arc grows with the height difference: a boss at y 12 and a camera at y 4 give 8 + 5 =
    // 13.
    const float peak = camFollowPos ? std::abs(bossPos.y - camFollowPos->position().y) + 5.f : 5.f;
    if (UIController* ui = UIController::instance) ui->Jump(r, bossPos, peak, 3.f, 0, {}, 0.f, false, true);
    setActive(contracts::rocket::flame(r), true);
    setActive(contracts::rocket::trail(r), true);
    co_await engine::waitSeconds(2.0);

    // Looked up again because the map may have changed during the flight. bossPos is a copy and
    // stays valid.
    bossTarget = contracts::bossCarrier::targetPoint(contracts::map::bossCarrier(mapLevelCurrent.get()));
    if (TemplateList* templates = TemplateList::instance; templates && templates->explosionBoss && bossTarget)
        engine::instantiate(templates->explosionBoss, bossPos, engine::quat(1, 0, 0, 0), bossTarget);
    vibrate(30);
    UIController::playSound(keySound::Bomb);
    co_await engine::waitSeconds(0.35);

    if (HandControll* hand = HandControll::instance) hand->play("Win", false, 0.1f, true, "Idle", true, 2.f);
    if (Node* boss = contracts::map::bossCarrier(mapLevelCurrent.get()))
        engine::Tween::move(*boss, boss->position() + vec3(0, -50, 0), 3.f).ease(engine::Ease::OutQuad);
    // Shorter than the 3 second sink, so win() comes while the boss is still going down.
    co_await engine::waitSeconds(0.75);
    win();
}

// ---------------------------------------------------------------- gas box

void GameplayController::gasBoxExplosion(Node* collision) {
    if (!collision) return;
    // Everything needed from the box is read before it is destroyed. Later its pointer is only
    // compared, never followed.
    Node* centre = contracts::gasBox::blastCentre(collision);
    const vec3 c = centre ? centre->position() : collision->position();
    const vec3 boxPos = collision->position();
    Node* parent = collision->parent();

    world().destroy(collision);
    vibrate(30);
    UIController::playSound(keySound::Bomb);
    if (TemplateList* templates = TemplateList::instance; templates && templates->gasBoxExplosion)
        engine::instantiate(templates->gasBoxExplosion, c, engine::quat(1, 0, 0, 0), mapLevelCurrent.get());

    // The blast reaches every enemy of the level, not only the current chapter.
    for (auto& ref : enemyLevel) {
        Enemy* e = ref.get();
        if (!e || e->isDead || glm::distance(e->node().position(), c) >= kGasBlastRadius) continue;
        // The enemy is made a ragdoll before the push, so the force acts on a loose body part and
        // throws it away from the blast.
        e->HP = 0;
        e->isMove = false;
        e->setRagdolled(true);
        if (engine::Rigidbody* part = e->bodyPart.get()) {
            const vec3 at = part->node().position();
            e->forceIsShoot(engine::safeNormalize(at - c), at, part);
        }
        // forceIsShoot() may already have killed the enemy, and this check keeps dead() from
        // running twice.
        if (!e->isDead) e->dead();
    }

    // Only siblings of the gas box are searched, so crates and glass under another parent are not
    // broken.
    if (parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            Node* s = parent->child(i);
            if (s == collision) continue;
            if (s->compareTag("Box") && boxColliderEnabled(*s) && glm::distance(s->position(), c) < kGasBlastRadius) {
                // The crate's own body goes, since each piece gets one of its own below.
                if (auto* rb = s->getComponent<engine::Rigidbody>()) {
                    rb->setEnabled(false);
                    world().destroy(rb);
                }
                if (auto* box = s->getComponent<engine::BoxCollider>()) box->setEnabled(false);
                if (Node* pieces = contracts::crate::pieces(s))
                    for (int p = 0; p < pieces->childCount(); ++p) {
                        Node* piece = pieces->child(p);
                        // Adds a lift, a push out from the crate's middle and half a push away
                        // from the blast. For a piece to the right of the middle with the blast in
                        // line on the left: (0,0.5,0) + (1,0,0) + (0.5,0,0) = (1.5,0.5,0), about
                        // (0.95,0.32,0) once normalised.
                        const vec3 dir = engine::safeNormalize(
                            vec3(0, 0.5f, 0) + engine::safeNormalize(piece->position() - pieces->position()) +
                            0.5f * engine::safeNormalize(piece->position() - c));
                        piece->addComponent<engine::Rigidbody>().addForce(dir * engine::Random::Range(30.f, 50.f),
                                                                          engine::ForceMode::Impulse);
                    }
            } else if ((s->compareTag("GlassWall") || s->compareTag("GlassGround")) && boxColliderEnabled(*s) &&
                       glm::distance(s->position(), c) < kGasBlastRadius) {
                s->getComponent<engine::BoxCollider>()->setEnabled(false);
                Node* pane = contracts::glass::whole(s);
                Node* shards = contracts::glass::shards(s);
                // Measured from the box position, not the blast centre, with a fixed push along z
                // added. It is not normalised again, so its length changes the force on the
                // shards.
                const vec3 away =
                    pane ? engine::safeNormalize(pane->position() - boxPos) + vec3(0, 0, 1) : vec3(0, 0, 1);
                setActive(pane, false);
                setActive(shards, true);
                for (int k = 0; shards && k < shards->childCount(); ++k) {
                    Node* shard = shards->child(k);
                    if (auto* mc = shard->getComponent<engine::MeshCollider>()) mc->setEnabled(true);
                    // The factor can be negative, so shards fly both ways along the same line.
                    shard->addComponent<engine::Rigidbody>().addForce(away * float(engine::Random::Range(-30, 30)),
                                                                      engine::ForceMode::Impulse);
                }
                if (auto* fx = HitEffects::instance) fx->glassBroken(*s);
            }
        }
    }
    // Called once after all the deaths, so the check sees the full result of the blast.
    checkNonEnemyAlive();
}

// ---------------------------------------------------------------- pooled effects

Node* GameplayController::setEffect(Node* pool, const std::string& nameEffect, const vec3& pos) {
    // Returns the effect it switched on, or null if the pool or the named group is missing or the
    // group has no free effect. Callers must allow for null.
    if (!pool) return nullptr;
    Node* group = nullptr;
    for (int i = 0; i < pool->childCount() && !group; ++i)
        if (pool->child(i)->name() == nameEffect) group = pool->child(i);
    if (!group) return nullptr;
    for (int i = 0; i < group->childCount(); ++i) {
        Node* fx = group->child(i);
        // Inactive means free. Nothing here switches an effect off again, so it can be reused only
        // after something else does.
        if (fx->activeSelf()) continue;
        // Placed before it is switched on, so it does not appear at its last position.
        fx->setPosition(pos);
        fx->setActive(true);
        return fx;
    }
    return nullptr;  // every effect of the group is in use: this hit shows none
}
