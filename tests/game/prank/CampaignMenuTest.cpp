// The campaign path on the menu: the levels from the last boss level to the next, the boss
// face last, the current level marked and the ones before it completed.
#include <string>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/ui/UIController.h"
#include "tests/game/prank/PrankFixture.h"

using namespace pranktest;
using engine::Node;

namespace {

enum Mark { none, current, done };

struct Shown {
    int face = -1;  // 0 ordinary, 1 gift, 2 boss
    std::string label;
    Mark mark = none;
};

std::vector<Shown> readRow(Node* row) {
    std::vector<Shown> out;
    for (int j = 0; 2 * j < row->childCount(); ++j) {
        Node* level = row->child(2 * j);
        if (!level->activeSelf()) continue;
        if (j > 0) {
            EXPECT_TRUE(row->child(2 * j - 1)->activeSelf()) << "the connector to node " << j;
        }
        Shown s;
        for (int f = 0; f < 3; ++f) {
            if (!level->child(f)->activeSelf()) continue;
            EXPECT_EQ(s.face, -1) << "one face per node";
            s.face = f;
        }
        Node* face = childAt(level, s.face);
        if (!face) {
            out.push_back(s);
            continue;
        }
        if (s.face == 0) {
            s.label = face->child(0)->getComponent<engine::Text>()->text;
            EXPECT_EQ(face->child(1)->child(0)->getComponent<engine::Text>()->text, s.label);
        }
        const bool isCurrent = face->child(1)->activeSelf(), isDone = face->child(2)->activeSelf();
        EXPECT_FALSE(isCurrent && isDone);
        s.mark = isCurrent ? current : isDone ? done : none;
        out.push_back(s);
    }
    return out;
}

std::vector<Shown> ordinary(int first, int count, int currentAt, int bossMark) {
    std::vector<Shown> v;
    for (int j = 0; j < count; ++j)
        v.push_back({0, std::to_string(first + j), j == currentAt ? current : j < currentAt ? done : none});
    v.push_back({2, "", static_cast<Mark>(bossMark)});
    return v;
}

}  // namespace

TEST(CampaignMenu, RowRunsFromTheLastBossToTheNext) {
    PrankScene s(0);
    ASSERT_TRUE(s.loaded);
    Node* row = UIController::instance->menuPanel->child(1)->child(0);
    struct Case {
        int level;
        std::vector<Shown> expected;
    };
    const Case cases[] = {
        {0, ordinary(1, 4, 0, none)},     // levels 1-4, then the first boss
        {4, ordinary(1, 4, 4, current)},  // on the boss: the four before it completed
        {5, ordinary(6, 5, 0, none)},     // 6-10, boss level index 10
        {18, ordinary(18, 6, 1, none)},   // seven apart from index 16 on: seven nodes
        {1000, {{2, "", done}}},          // past the last boss: one boss face, completed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        s.gc->stateForTests().levelCurrent = c.level;
        s.gc->setProcessCampaignMenu();
        const std::vector<Shown> got = readRow(row);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t j = 0; j < got.size(); ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(got[j].face, c.expected[j].face);
            EXPECT_EQ(got[j].label, c.expected[j].label);
            EXPECT_EQ(got[j].mark, c.expected[j].mark);
        }
    }
}

TEST(CampaignMenu, ShortRowShowsOnlyTheNodesItHasAndIsLaidOutAgain) {
    PrankScene s(0);
    ASSERT_TRUE(s.loaded);
    s.stepSeconds(0.5);  // the level build has drawn its own path by now
    Node* row = UIController::instance->menuPanel->child(1)->child(0);
    while (row->childCount() > 5) s.harness.world().destroyImmediate(row->child(row->childCount() - 1));
    s.gc->stateForTests().levelCurrent = 5;  // six nodes wanted, three there
    s.gc->setProcessCampaignMenu();
    const std::vector<Shown> got = readRow(row);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].label, "6");
    EXPECT_EQ(got[2].label, "8");

    auto* layout = row->getComponent<engine::HorizontalLayoutGroup>();
    ASSERT_TRUE(layout);
    EXPECT_FALSE(layout->enabled());
    s.stepSeconds(0.1);
    EXPECT_TRUE(layout->enabled());
}
