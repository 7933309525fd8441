// Level controller: chapter changes and the camera paths between chapters.
//
// Every routine here re-reads the map after each wait: a replay or the next level may have
// destroyed it in the meantime, and then there is nothing left to move.
#include <cmath>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/PeopleHelp.h"
#include "game/contracts/Chapter.h"
#include "game/contracts/Flag.h"
#include "game/contracts/Hostage.h"
#include "game/contracts/Map.h"
#include "game/contracts/PlayPanels.h"
#include "game/contracts/Weapons.h"
#include "game/data/TemplateList.h"
#include "game/level/BossFraming.h"
#include "game/level/GameplayController.h"
#include "game/level/HandControll.h"
#include "game/ui/UIController.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Tween;
using engine::vec3;

namespace {

void handLoop(const char* clip) {
    if (HandControll* hand = HandControll::instance) hand->play(clip, true, 0.f);
}

// "move": a straight, linear position tween.
void moveTo(Node* n, const vec3& to, float time) {
    if (n) Tween::move(*n, to, time);
}

// "look": turns about the vertical axis only, toward a point.
void lookAtOver(Node* n, const vec3& point, float time) {
    if (n) Tween::turnToward(*n, point, time);
}

// A hostage that has seen its chapter cleared: the help sign goes, one of the two thanks
// signs shows, chosen by a coin toss.
void thank(Node& hostage) {
    setActive(contracts::hostage::helpSign(&hostage), false);
    setActive(contracts::hostage::thanks(&hostage), true);
    const bool second = engine::Random::Range(0, 1000) % 2 == 1;
    setActive(contracts::hostage::thanksSign(&hostage, 1), second);
    setActive(contracts::hostage::thanksSign(&hostage, 0), !second);
}

// The camera's way from the old chapter's exit point to the next stand point: along the exit's
// "PointRun" waypoints when it has them, otherwise an arc jump.
struct Travel {
    bool ok = false;
    bool run = false;
    std::vector<vec3> waypoints;
    vec3 nextPos{0.f};
};

// Copies world positions out of the map into plain vectors. The routines wait between legs, and a
// map destroyed meanwhile would leave node pointers dangling, while the copied points stay usable.
Travel planTravel(const GameplayController& g, int oldChapter, int nextChapter) {
    Travel travel;
    Node* stand = contracts::flag::stand(g.chapterFlag(nextChapter));
    if (!stand || !g.camFollowPos) return travel;
    travel.ok = true;
    travel.nextPos = stand->position();
    Node* run = contracts::flag::runWaypoints(g.chapterFlag(oldChapter));
    // A waypoint node under another name leads to the jump. A "PointRun" without children still
    // counts as a run: the waypoint loop does nothing and the camera goes straight to nextPos.
    if (run && run->name() == "PointRun") {
        travel.run = true;
        for (int i = 0; i < run->childCount(); ++i) travel.waypoints.push_back(run->child(i)->position());
    }
    return travel;
}

void jumpCamera(Node* cam, const vec3& nextPos) {
    if (!cam) return;
    // The third argument grows with the height difference: from y 10 to y 30 it is 20 + 50 = 70,
    // and between equal heights 50. Without a UIController there is no jump, but the turn below
    // still runs.
    if (UIController* ui = UIController::instance)
        ui->Jump(cam, nextPos, std::abs(nextPos.y - cam->position().y) + 50.f, 1.5f, 0, {}, 0.f, true, false);
    lookAtOver(cam, nextPos, 0.5f);
}

// How long the camera takes to turn to the boss before the rocket is handed over.
constexpr float kBossTurnSeconds = 0.8f;

// Dividing by speedMoveCam gives the legs one common speed: 60 units at a speed of 30 take 2 s.
// The camera must not be null here.
float legTime(Node* cam, const vec3& to) { return glm::distance(cam->position(), to) / StaticVar::speedMoveCam; }

}  // namespace

// Inside the class this method hides the file-local function of the same name, so the leading ::
// is needed to reach it. Without it the C string would convert back to std::string and the method
// would call itself without end.
void GameplayController::handLoop(const std::string& clip) { ::handLoop(clip.c_str()); }

// Restarts the change with isCheckPointAds false, so the routine passes over the checkpoint call
// and the thanks and goes on with the travel. chapter is the one being left. Storing the handle
// keeps checkNonEnemyAlive from starting a second change.
void GameplayController::resumeChapterAfterPrank(engine::Component& runner, int chapter, bool finish) {
    jumpChapterRoutine =
        runner.startRoutine(finish ? jumpChapterFinishRoutine(chapter, false) : jumpNextChapterRoutine(chapter, false));
}

// References to destroyed enemies test false and so count as dead. Two empty lists therefore mean
// a cleared chapter, just like lists of dead entries.
void GameplayController::checkNonEnemyAlive() {
    for (const auto& e : enemyChapter)
        if (e && !e->isDead) return;
    for (const auto& b : miniBossChapter)
        if (b && !b->isDead) return;
    // nextJumpChapter raises chapterCurrent before its routine runs, so a second call for the same
    // cleared chapter would skip one.
    if (jumpChapterRoutine) return;  // a change is already under way
    nextJumpChapter();
}

void GameplayController::nextJumpChapter() {
    if (moveShootRoutineHandle) stopRoutine(moveShootRoutineHandle);
    const int oldChapter = chapterCurrent;
    chapterCurrent += 1;
    Node* chapters = chaptersContainer();
    if (!chapters) {
        engine::log::warn("GameplayController: no chapters container; the level cannot move on");
        return;
    }
    const int n = chapters->childCount();
    // On a boss level the last child is a chapter to play: with 3 children, leaving index 2 makes
    // chapterCurrent 3, equal to n, and the boss finish starts. On a normal level the last child
    // is the finish area: with 4 children, leaving index 2 makes chapterCurrent 3, and 3 + 1
    // equals n.
    if (typeLevel == StaticVar::TypeLevel::Boss) {
        jumpChapterRoutine = n == chapterCurrent ? startRoutine(jumpChapterFinishBossRoutine(oldChapter))
                                                 : startRoutine(jumpNextChapterRoutine(oldChapter, true));
    } else {
        jumpChapterRoutine = n == chapterCurrent + 1 ? startRoutine(jumpChapterFinishRoutine(oldChapter, true))
                                                     : startRoutine(jumpNextChapterRoutine(oldChapter, true));
    }
}

// Leads the camera on in a fixed order: thanks, walk to the exit, run or jump to the stand point,
// turn to the look point, then startChapter. nextJumpChapter has already raised chapterCurrent to
// oldChapter + 1.
Routine GameplayController::jumpNextChapterRoutine(int oldChapter, bool isCheckPointAds) {
    co_await engine::endOfFrame();
    if (isCheckPointAds) {
        // A true result ends this routine before the camera moves; resumeChapterAfterPrank can
        // start the change again from the part after this block.
        if (checkPointCameraMovePeopleAds_Troll(chapterFlag(oldChapter), oldChapter, false)) co_return;
        if (Node* hostages = contracts::chapter::hostages(chapterNode(oldChapter)))
            for (int i = 0; i < hostages->childCount(); ++i)
                if (Node* h = hostages->child(i); h->getComponent<PeopleHelp>()) thank(*h);
    } else {
        isPlaying = 1;
    }
    co_await engine::waitSeconds(1.0);

    handLoop("Run");
    {
        Node* exit = contracts::flag::exit(chapterFlag(oldChapter));
        Node* cam = camFollowPos.get();
        if (exit) {
            moveTo(cam, exit->position(), StaticVar::timeMovePosEnd);
            lookAtOver(cam, exit->position(), 0.5f);
        }
    }
    // Waits exactly as long as the move, so the first leg is measured from the exit point and not
    // from somewhere along the way.
    co_await engine::waitSeconds(StaticVar::timeMovePosEnd);

    {
        const Travel travel = planTravel(*this, oldChapter, oldChapter + 1);
        if (travel.ok && travel.run) {
            for (const vec3& waypoint : travel.waypoints) {
                Node* cam = camFollowPos.get();
                if (!cam) break;
                // Measured from where the camera stands now. A leg of 60 units at speed 30 takes 2
                // s and its turn 1 s, so the camera faces the waypoint for the second half.
                const float t = legTime(cam, waypoint);
                moveTo(cam, waypoint, t);
                lookAtOver(cam, waypoint, t / 2.f);
                co_await engine::waitSeconds(t);
            }
            if (Node* cam = camFollowPos.get()) {
                const float t = legTime(cam, travel.nextPos);
                moveTo(cam, travel.nextPos, t);
                co_await engine::waitSeconds(t);
            }
        } else if (travel.ok) {
            jumpCamera(camFollowPos.get(), travel.nextPos);
            co_await engine::waitSeconds(0.9);
        }
    }
    co_await engine::waitSeconds(0.1);

    if (Node* look = contracts::flag::look(chapterFlag(oldChapter + 1)))
        lookAtOver(camFollowPos.get(), look->position(), 0.5f);
    handLoop("Idle");
    co_await engine::waitSeconds(typeLevel == StaticVar::TypeLevel::Boss ? 0.25 : 1.0);

    // Has to follow the travel: startChapter aims the enemies at the camera's position of that
    // moment, and started earlier they would head for a point the camera leaves.
    startChapter(chapterCurrent);
    co_await engine::waitSeconds(0.1);

    if (isPlaying != 0) isPlaying = 0;
    if (Node* stand = contracts::flag::stand(chapterFlag(oldChapter + 1))) {
        for (int i = 0; i < stand->childCount(); ++i) {
            Node* point = stand->child(i);
            if (point->name() != "PointMoveShoot") continue;
            if (moveShootRoutineHandle) stopRoutine(moveShootRoutineHandle);
            moveShootRoutineHandle = startRoutine(moveShootRoutine(Ref<Node>(point)));
            break;
        }
    }
    co_await engine::waitSeconds(0.5);

    // Cleared before checkNonEnemyAlive below, which returns at once while a change is marked as
    // under way; a chapter with nothing alive would otherwise hold the level up.
    jumpChapterRoutine = {};
    co_await engine::waitSeconds(0.1);

    // A chapter with nothing alive in it is passed straight through.
    checkNonEnemyAlive();
}

// Takes the camera to the finish area, sends the hostages to the gathering point and then calls
// win. isPlaying becomes -2, a value at which startLevel does nothing.
Routine GameplayController::jumpChapterFinishRoutine(int oldChapter, bool isCheckPointAds) {
    const int finish = oldChapter + 1;
    isPlaying = -2;
    if (isCheckPointAds) {
        co_await engine::endOfFrame();
        if (checkPointCameraMovePeopleAds_Troll(chapterFlag(oldChapter), oldChapter, true)) co_return;
        co_await engine::endOfFrame();
        if (Node* hostages = contracts::chapter::hostages(chapterNode(oldChapter)))
            for (int i = 0; i < hostages->childCount(); ++i) thank(*hostages->child(i));
    }
    co_await engine::waitSeconds(1.0);

    handLoop("Run");
    if (Node* exit = contracts::flag::exit(chapterFlag(oldChapter))) {
        moveTo(camFollowPos.get(), exit->position(), StaticVar::timeMovePosEnd);
        lookAtOver(camFollowPos.get(), exit->position(), 0.5f);
    }
    co_await engine::waitSeconds(StaticVar::timeMovePosEnd);

    {
        const Travel travel = planTravel(*this, oldChapter, finish);
        if (travel.ok && travel.run) {
            for (const vec3& waypoint : travel.waypoints) {
                Node* cam = camFollowPos.get();
                if (!cam) break;
                const float t = legTime(cam, waypoint);
                moveTo(cam, waypoint, t);
                lookAtOver(cam, waypoint, t / 2.f);
                co_await engine::waitSeconds(t);
            }
            if (Node* cam = camFollowPos.get()) {
                const float t = legTime(cam, travel.nextPos);
                moveTo(cam, travel.nextPos, t);
                co_await engine::waitSeconds(t);
            }
        } else if (travel.ok) {
            jumpCamera(camFollowPos.get(), travel.nextPos);
            co_await engine::waitSeconds(0.9);
        }
    }
    co_await engine::waitSeconds(0.1);

    if (Node* end = contracts::flag::end(chapterFlag(finish))) lookAtOver(camFollowPos.get(), end->position(), 0.5f);
    co_await engine::waitSeconds(0.5);

    // Looked up again because the map may have gone during the wait. The move takes 1 s but the
    // wait after it 0.5 s, so the hostages set off while the camera is still moving.
    if (Node* end = contracts::flag::end(chapterFlag(finish))) {
        moveTo(camFollowPos.get(), end->position(), 1.f);
        lookAtOver(camFollowPos.get(), end->position(), 0.5f);
    }
    co_await engine::waitSeconds(0.5);

    // The rescued hostages run out to the gathering point, one after another.
    if (HandControll* hand = HandControll::instance) hand->play("Win", false, 1.f, true, "Idle", true, 2.f);
    {
        Node* gatherNode = contracts::flag::gathering(chapterFlag(finish));
        Ref<Node> starts = contracts::chapter::hostages(chapterNode(finish));
        const vec3 gather = gatherNode ? gatherNode->position() : vec3(0.f);
        float delay = 0.f;
        const size_t count = peopleChapter.size();
        for (size_t i = 0; i < count; ++i) {
            // init clears peopleChapter, and that can happen while this loop waits between two
            // hostages, so the index is checked against the present size as well as count.
            PeopleHelp* people = i < peopleChapter.size() ? peopleChapter[i].get() : nullptr;
            if (!people || !people->node().activeSelf() || people->isDead) continue;
            Node& h = people->node();
            setActive(contracts::hostage::thanks(&h), false);
            // Start points are shared in turn: with 5 hostages and 3 points, the points used are
            // 0, 1, 2, 0, 1.
            if (Node* s = starts.get(); s && s->childCount() > 0)
                h.setPosition(s->child(static_cast<int>(i % static_cast<size_t>(s->childCount())))->position());
            if (glm::distance(gather, h.position()) > 1e-4f) h.lookAt(gather);
            people->setAnim(people->anim.get(), std::string(enumName(people->animationKeyRun)), true, 0.f, false, "",
                            false);
            Tween::move(h, gather, 4.f);
            // Owned by the hostage: a hostage destroyed on the way cancels its own hiding.
            Ref<Node> hRef = &h;
            Tween::value(&h, 0.f, 1.f, 4.1f).onComplete([hRef] { setActive(hRef.get(), false); });
            if (i + 1 != count) {
                const float w = engine::Random::Range(0.2f, 0.75f);
                delay += w;
                co_await engine::waitSeconds(w);
            }
        }
        // With gaps of 0.3 s and 0.5 s this waits 0.8 + 4 = 4.8 s after the last hostage, which
        // covers its run of 4 s.
        co_await engine::waitSeconds(delay + 4.f);
    }

    handLoop("Idle");
    if (Node* scenery = contracts::chapter::scenery(chapterNode(finish)))
        if (Node* heli = scenery->find("truc_thang"))
            Tween::move(*heli, heli->position() + vec3(0.f, 500.f, 0.f), 5.f).ease(engine::Ease::InQuad);
    co_await engine::waitSeconds(0.5);

    win();
    jumpChapterRoutine = {};
}

// Brings the camera to the exit point and round to the boss, puts the other weapons away, then
// sets out launcher and rocket and opens the panel. win is not called here.
Routine GameplayController::jumpChapterFinishBossRoutine(int oldChapter) {
    isPlaying = -2;
    co_await engine::endOfFrame();
    co_await engine::waitSeconds(0.5);

    handLoop("Run");
    if (Node* exit = contracts::flag::exit(chapterFlag(oldChapter)))
        moveTo(camFollowPos.get(), exit->position(), StaticVar::timeMovePosEnd);
    co_await engine::waitSeconds(StaticVar::timeMovePosEnd + 0.1);

    handLoop("Idle");
    co_await engine::endOfFrame();

    // The boss hangs where it let out its last mini-bosses, often behind the exit point: face
    // it, so the rocket flies at something the player sees.
    if (Node* boss = contracts::map::bossCarrier(mapLevelCurrent.get());
        boss && boss->activeInHierarchy() && camFollowPos) {
        if (mainCam && mapLevelCurrent) bossframing::hideWrecksBehind(*mainCam, *boss, *mapLevelCurrent);
        bossframing::turnToward(*camFollowPos, *boss, kBossTurnSeconds);
        if (mainCam) bossframing::closeIn(*camFollowPos, *mainCam, *boss, kBossTurnSeconds);
        co_await engine::waitSeconds(kBossTurnSeconds);
    }

    setActive(contracts::weapons::knives(weaponsPoint.get()), false);
    setActive(contracts::weapons::supers(weaponsPoint.get()), false);
    co_await engine::endOfFrame();

    setActive(contracts::weapons::launcher(weaponsPoint.get()), true);
    if (TemplateList* templates = TemplateList::instance; templates && templates->rocket) {
        if (Node* made = engine::instantiate(templates->rocket, posInstantiateRocket.get())) {
            made->setLocalPosition(vec3(0.f));
            rocket = made;
        }
    } else {
        engine::log::warn("GameplayController: no rocket template; the boss cannot be shot");
    }
    co_await engine::waitSeconds(1.0);

    if (Node* panel = shootBossPanel.get()) {
        panel->setActive(true);
        // The empty test comes first because index 0 of an empty list is out of bounds.
        const bool firstBoss = !StaticVar::ListLevelBoss.empty() && levelCurrent == StaticVar::ListLevelBoss[0];
        setActive(contracts::shootBossPanel::firstBossHint(panel), firstBoss);
    }
    jumpChapterRoutine = {};
}
