// Level controller: the campaign path on the menu, the prank-scene checkpoints of the chapter
// flags, and the enemy placement with a random model per placeholder.
#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/actors/AnimAdsTrollController.h"
#include "game/actors/AnimAdsTroll_1_Controller.h"
#include "game/actors/AnimAdsTroll_2_Controller.h"
#include "game/actors/AnimAdsTroll_3_Controller.h"
#include "game/actors/AnimAdsTroll_4_Controller.h"
#include "game/contracts/PlayPanels.h"
#include "game/data/TemplateList.h"
#include "game/level/GameplayController.h"
#include "game/services/EvenADS.h"
#include "game/ui/UIController.h"

using engine::Node;

namespace {

// The prank scene a checkpoint node names, or null when the name is not a checkpoint's (or
// that scene is not in the game scene).
AnimAdsTrollController* prankSceneFor(std::string_view name) {
    constexpr std::string_view prefix = "PointCameraMovePeopleAds_Troll_";
    if (name.size() != prefix.size() + 1 || !name.starts_with(prefix)) return nullptr;
    switch (name.back()) {
        case '1':
            return AnimAdsTroll_1_Controller::instance;
        case '2':
            return AnimAdsTroll_2_Controller::instance;
        case '3':
            return AnimAdsTroll_3_Controller::instance;
        case '4':
            return AnimAdsTroll_4_Controller::instance;
        default:
            return nullptr;
    }
}

bool isCheckpointName(std::string_view name) {
    constexpr std::string_view prefix = "PointCameraMovePeopleAds_Troll_";
    return name.size() == prefix.size() + 1 && name.starts_with(prefix) && name.back() >= '1' && name.back() <= '4';
}

}  // namespace

void GameplayController::setProcessCampaignMenu() {
    UIController* ui = UIController::instance;
    Node* row = ui ? contracts::menuPanel::campaignRow(ui->menuPanel.get()) : nullptr;
    if (!row) return;

    // The path runs from the level after the last boss level to the next boss level.
    int next = 0;
    int previous = -1;
    const auto& bosses = StaticVar::ListLevelBoss;
    for (size_t i = 0; i < bosses.size(); ++i) {
        if (bosses[i] < levelCurrent) continue;
        next = bosses[i];
        previous = i == 0 ? -1 : bosses[i - 1];
        break;
    }
    const int count = next - previous;
    const int reached = levelCurrent - previous;  // node j is the current level when j + 1 == reached

    for (int j = 0; 2 * j < row->childCount(); ++j) {
        namespace cr = contracts::campaignRow;
        Node* levelNode = cr::levelNode(row, j);
        Node* connector = cr::connectorBefore(row, j);
        if (j >= count) {
            levelNode->setActive(false);
            setActive(connector, false);
            continue;
        }
        levelNode->setActive(true);
        setActive(connector, true);
        for (int f = 0; f < cr::kFaceCount; ++f) setActive(cr::face(levelNode, f), false);

        int faceIndex = cr::kOrdinary;
        if (j == count - 1)
            faceIndex = cr::kBoss;
        else if (std::ranges::find(StaticVar::ListLevelGift, previous + j + 1) != StaticVar::ListLevelGift.end())
            faceIndex = cr::kGift;
        Node* face = cr::face(levelNode, faceIndex);
        if (faceIndex == cr::kOrdinary) {
            const std::string label = std::to_string(previous + j + 2);  // levels are shown from 1
            setText(cr::numberText(face), label);
            setText(cr::currentNumberText(face), label);
        }
        setActive(face, true);
        setActive(cr::currentMark(face), false);
        setActive(cr::doneMark(face), false);
        if (j + 1 == reached)
            setActive(cr::currentMark(face), true);
        else if (j + 1 < reached)
            setActive(cr::doneMark(face), true);
    }

    // Nodes shown or hidden keep their old places until the row is laid out anew.
    if (auto* layout = row->getComponent<engine::HorizontalLayoutGroup>()) {
        layout->setEnabled(false);
        engine::ActionList relayout;
        engine::Ref<engine::HorizontalLayoutGroup> ref = layout;
        relayout.add([ref] {
            if (auto* l = ref.get()) l->setEnabled(true);
        });
        ui->delayInvoke(relayout, 0.05f);
    }
}

bool GameplayController::checkPointCameraMovePeopleAds_Troll(Node* t_Flag, int oldChapter, bool isLastChapter) {
    if (!t_Flag) return false;
    for (int i = 0; i < t_Flag->childCount(); ++i) {
        Node* point = t_Flag->child(i);
        if (!isCheckpointName(point->name())) continue;
        AnimAdsTrollController* scene = prankSceneFor(point->name());
        if (!scene) {
            // Without its scene the checkpoint cannot take over; the chapter change goes on.
            engine::log::warn("GameplayController: no prank scene for checkpoint {}", point->name());
            return false;
        }
        isPlaying = -2;
        scene->moveToPeopleAds(
            isLastChapter ? AnimAdsTrollController::kJumpChapterFinish : AnimAdsTrollController::kJumpNextChapter,
            chapterNode(oldChapter), oldChapter, point);
        return true;
    }
    return false;
}

void GameplayController::setEnemyByAds() {
    TemplateList* templates = TemplateList::instance;
    if (!templates) return;
    replacePlaceholders([templates](StaticVar::enemyType type) -> Template {
        const auto& list = type == StaticVar::enemyType::Enemy_1 ? templates->big_Enemy : templates->small_Enemy;
        if (list.empty()) return nullptr;
        return list[static_cast<size_t>(engine::Random::Range(0, 1000)) % list.size()];
    });
}

// The analytics session milestones of a level start (the events themselves live with EvenADS).
void GameplayController::Even_SessionStart() {
    if (EvenADS* even = EvenADS::instance) even->Even_SessionStart({2, 5}, {5, 10});
}
