/*
 * Checks the shared tables, enum names, weighted draws, text helpers and node helpers of
 * StaticVar. Table and text tests need no world and call the static functions directly. Draws
 * through randomNumber need a NumberListController first, since its shuffled pool supplies the
 * numbers, and the random seed is fixed before the pool is made so that a run can be repeated.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <numeric>

#include "DataTestSupport.h"
#include "engine/core/Random.h"
#include "game/data/NumberListController.h"
#include "game/data/StaticVar.h"

namespace {

using SV = StaticVar;

TEST(StaticVarTables, BossLevelsAreTheListedOnes) {
    for (int level : {4, 10, 16, 23, 30, 989, 996}) EXPECT_TRUE(SV::isBossLevel(level)) << level;
    for (int level : {0, 5, 17, 22, 24, 997, 1003}) EXPECT_FALSE(SV::isBossLevel(level)) << level;
    EXPECT_EQ(SV::ListLevelBoss.size(), 143u);
    EXPECT_TRUE(std::is_sorted(SV::ListLevelBoss.begin(), SV::ListLevelBoss.end()));
}

// A skin and its weight share an index, so a table that grows without its partner would shift or
// lose weights. The first knife and the first glove weigh 0 and therefore cannot be drawn.
TEST(StaticVarTables, SkinTablesRunParallelAndNewPlayerSkinsCannotBeRolled) {
    EXPECT_EQ(SV::knifeKeyRare1.size(), SV::knifeKeyRare1Rate.size());
    EXPECT_EQ(SV::knifeKeyRare2.size(), SV::knifeKeyRare2Rate.size());
    EXPECT_EQ(SV::knifeKeyRare3.size(), SV::knifeKeyRare3Rate.size());
    EXPECT_EQ(SV::gloveKeyRare.size(), SV::gloveKeyRareRate.size());
    EXPECT_EQ(SV::knifeKeyRare1.front(), "Knife_Rare1_0");
    EXPECT_EQ(SV::knifeKeyRare1.back(), "Knife_Rare1_8");
    EXPECT_EQ(SV::knifeKeyRare3.back(), "Knife_Rare3_7");
    EXPECT_EQ(SV::knifeKeyRare1Rate.front(), 0);
    EXPECT_EQ(SV::gloveKeyRareRate.front(), 0);
}

TEST(StaticVarTables, TutorialKeyIsSixtyTwoZeroFlags) {
    // 62 digits and the 61 commas between them make 123 characters.
    EXPECT_EQ(SV::tutorialKey.size(), 62u * 2 - 1);
    EXPECT_EQ(std::count(SV::tutorialKey.begin(), SV::tutorialKey.end(), '0'), 62);
    EXPECT_EQ(SV::tutorialKey.find(' '), std::string::npos);
}

TEST(StaticVarTables, TagCodesArePositionsAndUnknownIsMinusOne) {
    struct Case {
        const char* tag;
        int code;
    };
    // Matching is exact, including case: "headpart" is unknown although "HeadPart" has code 3.
    for (auto c : {Case{"Ground", 0}, Case{"HeadPart", 3}, Case{"PeopleHelp", 7}, Case{"GasBox", 11},
                   Case{"BorderMap", 17}, Case{"Key", 19}, Case{"Untagged", -1}, Case{"headpart", -1}})
        EXPECT_EQ(SV::tagCode(c.tag), c.code) << c.tag;
}

// The numbers are written out so that inserting or reordering an entry, which would shift all
// later values, fails here.
TEST(StaticVarEnums, NamesAndValuesComeFromOneList) {
    EXPECT_EQ(enumName(SV::keySaveGame::Diamond), "Diamond");
    EXPECT_EQ(enumName(SV::keySaveGame::CountKeyChess), "CountKeyChess");
    EXPECT_EQ(enumCount<SV::keySaveGame>(), 15);
    EXPECT_EQ(int(SV::keySound::Smoke), 23);
    EXPECT_EQ(int(SV::eventKey::SpecialChessReward), 14);
    EXPECT_EQ(enumName(SV::eventKey::RollKinfeReward), "RollKinfeReward");
    EXPECT_EQ(int(SV::enemyType::Enemy_PopyBig), 27);
    // The troll man shares every enemy clip number, then adds two.
    EXPECT_EQ(int(SV::animationKeyManTroll::Slap), int(SV::animationKeyEnemy::Slap));
    EXPECT_EQ(int(SV::animationKeyManTroll::SlapButt), 18);
    EXPECT_EQ(int(SV::animationKeyWomanTroll::DropRope), 12);
    EXPECT_EQ(int(SV::animationKeyHand::ShootRocket), 6);

    EXPECT_EQ(enumFromName<SV::animationKeyHand>("ThrowKnife"), SV::animationKeyHand::ThrowKnife);
    EXPECT_EQ(enumFromName<SV::animationKeyHand>("throwknife"), std::nullopt);
    EXPECT_EQ(enumFromName<SV::animationKeyHand>("throwknife", true), SV::animationKeyHand::ThrowKnife);
    // A value outside the enum gives an empty name instead of reading past the end of the name
    // list.
    EXPECT_EQ(enumName(static_cast<SV::superWeapon>(99)), "");
}

TEST(StaticVarWeights, WeightedIndexFollowsRunningSums) {
    // The running sums are 20, 40, 60 and 80, and the result is the first index whose sum is
    // greater than the reduced draw. So 39 stays below 40 and gives index 1, while 40 itself moves
    // on to index 2.
    const std::array<int, 4> four{20, 20, 20, 20};
    struct Case {
        int r;
        int expected;
    };
    for (auto c : {Case{0, 0}, Case{19, 0}, Case{20, 1}, Case{39, 1}, Case{40, 2}, Case{59, 2}, Case{60, 3},
                   Case{79, 3}, Case{80, 0} /* wraps: 80 mod 80 */, Case{49999, 3} /* 49999 mod 80 = 79 */})
        EXPECT_EQ(SV::weightedIndex(four, 80, c.r), c.expected) << "r=" << c.r;

    // Weights summing to less than k: every v at or above the sum gives index 0.
    const std::array<int, 2> short_{30, 30};
    for (int v : {60, 61, 99}) EXPECT_EQ(SV::weightedIndex(short_, 100, v), 0) << v;
    // 45 is past the first sum of 30 but below the second of 60, so the fallback to 0 does not
    // apply.
    EXPECT_EQ(SV::weightedIndex(short_, 100, 45), 1);

    // k = 0 uses the draw itself; all-zero weights give 0.
    EXPECT_EQ(SV::weightedIndex(four, 0, 65), 3);
    // With no weight at all no running sum can exceed the draw, so the result is the same fallback
    // index 0.
    const std::array<int, 3> zeros{0, 0, 0};
    EXPECT_EQ(SV::weightedIndex(zeros, 0, 5), 0);
}

class StaticVarPool : public datatest::DataTest {};

TEST_F(StaticVarPool, PoolIsAPermutationOfTheWholeRange) {
    engine::Random::seed(7);
    auto& node = world->create("Numbers");
    auto& pool = node.addComponent<NumberListController>();
    ASSERT_EQ(NumberListController::instance, &pool);
    std::vector<int32_t> sorted = pool.randomNumber;
    ASSERT_EQ(sorted.size(), 50000u);
    std::sort(sorted.begin(), sorted.end());
    // After sorting, each value equals its position, which rules out gaps and duplicates in one
    // pass.
    for (int i = 0; i < 50000; ++i) ASSERT_EQ(sorted[i], i);
    // Checked on the pool itself, not on the sorted copy, to prove that it was shuffled.
    EXPECT_FALSE(std::is_sorted(pool.randomNumber.begin(), pool.randomNumber.end()));

    // A second controller gives way and leaves the first as instance.
    auto& other = world->create("Numbers2");
    other.addComponent<NumberListController>();
    step();
    EXPECT_EQ(NumberListController::instance, &pool);
    EXPECT_EQ(world->find("Numbers2"), nullptr);
}

TEST_F(StaticVarPool, WeightedChoiceNeverPicksZeroWeightsAndSplitsEvenly) {
    engine::Random::seed(11);
    world->create("Numbers").addComponent<NumberListController>();

    const std::vector<int>& gloves = SV::gloveKeyRareRate;  // 0, 50, 50, 25, 10, 5, 5
    for (int i = 0; i < 5000; ++i) ASSERT_NE(SV::randomNumber(gloves), 0);

    const std::array<int, 3> even{10, 10, 10};
    std::array<int, 3> counts{};
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) ++counts[SV::randomNumber(even, 30)];
    // Each count may differ from 10000 by 1000, wide enough for chance but not for a favoured
    // index.
    for (int c : counts) EXPECT_NEAR(c, draws / 3, draws / 30) << "counts drift from a third each";

    const std::array<int, 2> rps{80, 20};
    int first = 0;
    for (int i = 0; i < draws; ++i) first += NumberListController::instance->getRandomNumber(rps, 100) == 0;
    // Weights 80 and 20 should give index 0 in about 24000 of 30000 draws, within 600 either way.
    EXPECT_NEAR(first, draws * 0.8, draws * 0.02);
}

TEST(StaticVarTexts, GoldTexts) {
    struct Case {
        long long value;
        const char* text;
    };
    // Values are cut, not rounded, so 999999 stays "999K" instead of becoming "1M". Shortening
    // starts at 10000, and from one billion on the result is "0".
    for (auto c : {Case{0, "0"}, Case{9999, "9999"}, Case{10000, "10K"}, Case{999999, "999K"}, Case{1000000, "1M"},
                   Case{999999999, "999M"}, Case{1000000000, "0"}}) {
        EXPECT_EQ(SV::convertGoldIntToString(c.value), c.text) << c.value;
        EXPECT_EQ(SV::convertGoldIntToString(std::to_string(c.value)), c.text) << c.value;
    }
    // Digits followed by letters are rejected as a whole; the leading 12 is not used.
    EXPECT_EQ(SV::convertGoldIntToString("12abc"), "0");
}

TEST(StaticVarTexts, ArrayStringAndRandomId) {
    const std::array<int, 2> values{1, 2};
    // The separator follows each value, including the last, which leaves two spaces before the
    // closing brace.
    EXPECT_EQ(SV::setArrayString(values), "{ 1 , 2 ,  }");
    EXPECT_EQ(SV::setArrayString(std::span<const int>{}), "{  }");
    std::string id = SV::randomId("user_");
    // Five characters of prefix and 20 digits.
    ASSERT_EQ(id.size(), 25u);
    EXPECT_TRUE(std::all_of(id.begin() + 5, id.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

TEST(StaticVarVectors, AngleAndRotate) {
    // The angle runs from the upward direction and grows clockwise: up and right is 45, up and
    // left is -45, straight down is 180.
    EXPECT_NEAR(SV::AngleBetweenVector2({0, 0}, {1, 1}), 45.f, 1e-3);
    EXPECT_NEAR(SV::AngleBetweenVector2({0, 0}, {-1, 1}), -45.f, 1e-3);
    EXPECT_NEAR(SV::AngleBetweenVector2({0, 0}, {0, -2}), 180.f, 1e-3);
    EXPECT_EQ(SV::AngleBetweenVector2({3, 3}, {3, 3}), 0.f);  // no direction: no NaN
    // Rotate turns the other way, counterclockwise, so a quarter turn takes right to up.
    auto r = SV::Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-5);
    EXPECT_NEAR(r.y, 1, 1e-5);
}

class StaticVarNodes : public datatest::DataTest {};

// The helper switches siblings off as well as the chosen child on, so an index without a child
// leaves none active.
TEST_F(StaticVarNodes, SetActiveChildNodeKeepsOnlyThatChild) {
    auto& parent = world->create("Parent");
    for (int i = 0; i < 3; ++i) parent.createChild("c" + std::to_string(i));
    SV::setActiveChildNode(&parent, 1);
    EXPECT_FALSE(parent.child(0)->activeSelf());
    EXPECT_TRUE(parent.child(1)->activeSelf());
    EXPECT_FALSE(parent.child(2)->activeSelf());
    SV::setActiveChildNode(&parent, 7);  // out of range: everything off
    EXPECT_FALSE(parent.child(1)->activeSelf());
}

TEST_F(StaticVarNodes, LoadTextDataGivesNullForMissingOrBrokenTables) {
    datatest::writeFile(contentRoot / "Data" / "Good.json", R"([{"EXP": 5}])");
    datatest::writeFile(contentRoot / "Data" / "Broken.json", R"([{"EXP": )");
    // Names are relative to the content folder and carry no extension; ".json" is added by the
    // loader.
    EXPECT_EQ(SV::loadTextData("Data/Good").at(0).at("EXP"), 5);
    EXPECT_TRUE(SV::loadTextData("Data/Broken").is_null());
    EXPECT_TRUE(SV::loadTextData("Data/Missing").is_null());
    EXPECT_EQ(SV::loadText("Data/Missing"), "");
}

}  // namespace
