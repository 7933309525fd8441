// The first-play hints: which hint shows, what a finished step writes, and resuming.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/StaticVar.h"
#include "game/shop/Turtorial.h"
#include "tests/support/GameHarness.h"

using engine::Node;

namespace {

// Builds the stored form of the progress, one flag per step: flagText(2, 4) gives "1,1,0,0". The
// default of 62 flags is more than the tutorial has steps.
std::string flagText(int done, int total = 62) {
    std::string t;
    for (int i = 0; i < total; ++i) t += std::string(i ? "," : "") + (i < done ? "1" : "0");
    return t;
}

// A tutorial node whose panel holds one hidden hint per step, as the scene builds it.
class TutorialSteps : public ::testing::Test {
protected:
    GameHarness h;
    Node* panel = nullptr;

    // The hints are created in step order, so a child's index is its step, and before the
    // component is added, so it finds them in place. Each call points panel at the newest
    // tutorial's hints.
    Turtorial& make() {
        Node& root = h.world().create("Turtorial");
        Node& p = h.world().create("TutorialPanel", &root);
        for (int i = 0; i <= StaticVar::maxTutorialStep; ++i)
            h.world().create("Step_" + std::to_string(i), &p).setActive(false);
        panel = &p;
        return root.addComponent<Turtorial>();
    }
    std::vector<int> shown() const {
        std::vector<int> s;
        for (int i = 0; i < panel->childCount(); ++i)
            if (panel->child(i)->activeSelf()) s.push_back(i);
        return s;
    }
    std::string stored() { return h.prefs().getString("Turtorial"); }
    bool done() { return h.prefs().hasKey("IsDoneTurtorial"); }
};

TEST_F(TutorialSteps, FreshInstallShowsTheFirstHintAfterAFifthOfASecond) {
    make();
    // 0.15 s is still short of the 0.2 s delay; the next 0.1 s brings the total to 0.25 s, past
    // it.
    h.stepSeconds(0.15);
    EXPECT_TRUE(shown().empty());
    h.stepSeconds(0.1);
    EXPECT_EQ(shown(), std::vector<int>{0});
    EXPECT_EQ(Turtorial::firstOpenStep(), 0);
}

TEST_F(TutorialSteps, AFinishedStepClosesItAndEveryEarlierOne) {
    Turtorial& t = make();
    h.stepSeconds(0.25);
    ASSERT_EQ(shown(), std::vector<int>{0});
    t.setTutorial(3);
    EXPECT_EQ(stored(), flagText(4));  // four "1", then 58 "0"
    EXPECT_TRUE(shown().empty());      // hint 0 goes with the steps it closed
    h.stepSeconds(0.25);
    EXPECT_EQ(shown(), std::vector<int>{4});
    EXPECT_FALSE(done());
}

TEST_F(TutorialSteps, TheLastStepFinishesTheTutorialForGood) {
    Turtorial& t = make();
    h.stepSeconds(0.25);
    t.setTutorial(StaticVar::maxTutorialStep);
    // Nineteen flags stand for steps 0 to 18, the last step. The other 43 stay "0", so the end of
    // the tutorial is marked by its own key and not by a full row of ones.
    EXPECT_EQ(stored(), flagText(19));
    EXPECT_TRUE(done());
    EXPECT_TRUE(t.checkTutorial());
    h.stepSeconds(1);
    EXPECT_TRUE(shown().empty());

    // The next run (a new tutorial object) shows nothing either.
    h.world().destroy(&t.node());
    // The old object must be gone before make() runs, or the new one would be the surplus second
    // object and go away itself.
    h.step();
    make();
    h.stepSeconds(1);
    EXPECT_TRUE(shown().empty());
}

TEST_F(TutorialSteps, AnInterruptedTutorialResumesAtTheFirstOpenStep) {
    struct Case {
        std::string flags;
        int resumesAt;
    };
    std::string gap = flagText(62);
    // Each flag takes two characters with its comma, so flag i sits at index 2 * i and flag 6 at
    // index 12.
    gap[2 * 6] = '0';  // steps 0..5 and 7.. done, 6 open
    // The third text has spaces around its flags and only step 2 open: 3 flags written out plus 59
    // make the usual 62.
    for (const Case& c : {Case{flagText(7), 7}, Case{gap, 6}, Case{" 1 , 1 ,0," + flagText(59, 59), 2},
                          Case{"1,1,1", 3}}) {  // a text cut short leaves the missing steps open
        h.prefs().setString("Turtorial", c.flags);
        Turtorial& t = make();
        h.stepSeconds(0.25);
        for (int i = 0; i <= StaticVar::maxTutorialStep; ++i)
            EXPECT_EQ(panel->child(i)->activeSelf(), i == c.resumesAt) << c.flags << " step " << i;
        h.world().destroy(&t.node());
        h.step();
    }
}

TEST_F(TutorialSteps, ASecondTutorialObjectGoesAwayAndTheFirstKeepsWorking) {
    Turtorial& first = make();
    Node* firstPanel = panel;
    make();
    h.step();
    EXPECT_EQ(Turtorial::instance, &first);
    // The second make() moved panel to its own hints; shown() must look at the first tutorial's
    // again.
    panel = firstPanel;
    h.stepSeconds(0.25);
    EXPECT_EQ(shown(), std::vector<int>{0});
}

}  // namespace
