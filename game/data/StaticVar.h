#pragma once
// The game's fixed numbers, key enumerations, skin tables and a few pure helpers.
//
// Everything here is set once and never changed at run time: shop weights, costs and level
// lists are tuned together, so a change belongs in this file, not in a caller.
#include <nlohmann/json_fwd.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/data/EnumNames.h"

namespace engine {
class Node;
}

// ---- member lists of the enumerations whose names are used as text (see EnumNames.h); kept
// by hand, as clang-format's layout of these lists does not settle from one run to the next
// clang-format off
#define THROWLINE_KEY_SAVE_GAME(X)                                                                \
    X(Diamond) X(DataSave) X(Sound) X(Music) X(Vibration) X(Turtorial) X(IsDoneTurtorial)          \
    X(IsRateGame) X(OpenGameCount) X(IsShowHowPlay) X(ProcessGift) X(TimeShowRate) X(FaceCustomSave) \
    X(OneTimeOfferDate) X(CountKeyChess)

#define THROWLINE_KEY_SOUND(X)                                                                      \
    X(Button) X(Coin) X(CoinFly) X(Collect) X(ConfettiExplosion) X(MoveBoneDone) X(Receive)          \
    X(UnlockCity) X(UpgradeHouse) X(Win) X(RollingDot) X(RollingClaim) X(Lose) X(Shoot) X(EnemyDead) \
    X(Hit) X(Bomb) X(HeadShot) X(GloveHit) X(Slap) X(GhostSmile) X(WomenShriek) X(WomenShriekLong)   \
    X(Smoke)

#define THROWLINE_KEY_MUSIC(X) X(BGCity) X(InGame)

#define THROWLINE_EVENT_KEY(X)                                                                      \
    X(WinEvent) X(LoseEvent) X(TotalRewardEvent) X(CoinShopReward) X(CoinSkinReward)                 \
    X(RollKinfeReward) X(RollGloveReward) X(ContinueReward) X(NewWeaponReward) X(PlusCoinReward)     \
    X(SuperWeaponReward) X(UpgradeTalentMenuReward) X(BankEarnReward) X(OneTimeOfferReward)          \
    X(SpecialChessReward)

#define THROWLINE_SUPER_WEAPON(X) X(None) X(Glove) X(TNT) X(HeadShot)

#define THROWLINE_TYPE_LEVEL(X) X(Normal) X(Boss) X(Bonus)

#define THROWLINE_ENEMY_TYPE(X)                                                                     \
    X(Enemy_1) X(Enemy_2) X(Enemy_3) X(Enemy_A2) X(Enemy_A3) X(Enemy_C1) X(Enemy_C2) X(Enemy_C3)     \
    X(Enemy_C4) X(Enemy_C5) X(Enemy_C6) X(Enemy_C7) X(Enemy_C8) X(Enemy_Chamber) X(Enemy_Dimitriy)   \
    X(Enemy_Gentleman) X(Enemy_Gunner) X(Enemy_l2) X(Enemy_l3) X(Enemy_l4) X(Enemy_MrBob)            \
    X(Enemy_OldMan1) X(Enemy_P1) X(Enemy_P2) X(Enemy_P3) X(Enemy_Popy) X(Enemy_T1) X(Enemy_PopyBig)

#define THROWLINE_ANIMATION_KEY_ENEMY(X)                                                            \
    X(Idle) X(BlendTree) X(Idle_1) X(Idle_2) X(Attack_1) X(Attack_2) X(Walk_1) X(Walk_2) X(Run)      \
    X(Death) X(Defeated) X(MeleeAttack) X(Punch) X(Victory) X(Walk) X(PokeHand) X(Slap)

// The troll man plays every enemy clip with the same numbers, then two of his own.
#define THROWLINE_ANIMATION_KEY_MAN_TROLL(X) THROWLINE_ANIMATION_KEY_ENEMY(X) X(SlapHit) X(SlapButt)

#define THROWLINE_ANIMATION_KEY_WOMAN_TROLL(X)                                                      \
    X(Idle) X(Troll) X(Crying) X(PainGesture) X(Dance) X(SlapHit) X(Victory) X(SexyPose)             \
    X(StandingPose) X(DwarfIdle) X(TickleArmpit) X(TickleFeet) X(DropRope)

#define THROWLINE_ANIMATION_KEY_PEOPLE(X) X(Run1) X(Run2) X(Jump) X(Help)

#define THROWLINE_ANIMATION_KEY_HAND(X) X(Idle) X(Run) X(ThrowKnife) X(ThrowBomb) X(Skill) X(Win) X(ShootRocket)

#define THROWLINE_EVENT_ANIMATION_KEY(X) X(eventCall)
// clang-format on

class StaticVar {
public:
    StaticVar() = delete;

    // ---- enumerations
    enum class keySaveGame { THROWLINE_KEY_SAVE_GAME(THROWLINE_ENUM_MEMBER) };
    enum class keySound { THROWLINE_KEY_SOUND(THROWLINE_ENUM_MEMBER) };
    enum class keyMusic { THROWLINE_KEY_MUSIC(THROWLINE_ENUM_MEMBER) };
    enum class eventKey { THROWLINE_EVENT_KEY(THROWLINE_ENUM_MEMBER) };
    enum class superWeapon { THROWLINE_SUPER_WEAPON(THROWLINE_ENUM_MEMBER) };
    enum class TypeLevel { THROWLINE_TYPE_LEVEL(THROWLINE_ENUM_MEMBER) };
    enum class enemyType { THROWLINE_ENEMY_TYPE(THROWLINE_ENUM_MEMBER) };
    enum class animationKeyEnemy { THROWLINE_ANIMATION_KEY_ENEMY(THROWLINE_ENUM_MEMBER) };
    enum class animationKeyManTroll { THROWLINE_ANIMATION_KEY_MAN_TROLL(THROWLINE_ENUM_MEMBER) };
    enum class animationKeyWomanTroll { THROWLINE_ANIMATION_KEY_WOMAN_TROLL(THROWLINE_ENUM_MEMBER) };
    enum class animationKeyPeople { THROWLINE_ANIMATION_KEY_PEOPLE(THROWLINE_ENUM_MEMBER) };
    enum class animationKeyHand { THROWLINE_ANIMATION_KEY_HAND(THROWLINE_ENUM_MEMBER) };
    enum class eventAnimationKey { THROWLINE_EVENT_ANIMATION_KEY(THROWLINE_ENUM_MEMBER) };

    // ---- fixed values
    static inline const std::string versionDate = "21012022";
    static inline bool IsTestMode = false;
    static inline const float speedMoveCam = 80.f;
    static inline const float speedMoveShoot = 10.f;
    static inline const float timeMovePosEnd = 0.5f;
    static const std::vector<int> ListLevelBoss;  // zero-based, ascending
    static inline const std::vector<int> ListLevelGift{};
    static inline const std::vector<int> levelPhaseEnemy{0,  5,  10, 15, 20, 25, 30,  35,  41,  47,  53, 59,
                                                         65, 71, 77, 83, 89, 95, 101, 107, 113, 119, 125};

    // Skin tables: key, weight and shop icon at the same position describe the same skin.
    static const std::vector<std::string> knifeKeyRare1;
    static inline const std::vector<int> knifeKeyRare1Rate{0, 10, 10, 10, 10, 10, 10, 10, 10};
    static inline const std::vector<int> costRare1{250, 900, 0};  // [0] ad reward, [1] per roll
    static const std::vector<std::string> knifeKeyRare2;
    static inline const std::vector<int> knifeKeyRare2Rate{10, 10, 10, 10, 10, 10, 10, 10, 10};
    static inline const std::vector<int> costRare2{250, 1900, 0};
    static const std::vector<std::string> knifeKeyRare3;
    static inline const std::vector<int> knifeKeyRare3Rate{10, 10, 10, 10, 10, 10, 10, 10};
    static inline const std::vector<int> costRare3{250, 2900, 0};
    static inline const std::vector<std::string> gloveKeyRare{"Default", "Mario",  "Leather", "Drive",
                                                              "Combat",  "Hookey", "Robot"};
    static inline const std::vector<int> gloveKeyRareRate{0, 50, 50, 25, 10, 5, 5};
    static inline const std::vector<int> costGloves{250, 900, 0};

    static inline const int costUnlockSlotPhoto = 500;
    static inline const int costChangePhoto = 200;
    static inline const int maxBankValue = 5000;
    static inline const int coinWatchInShop = 250;
    static const std::string tutorialKey;  // 62 flags "0", comma-separated
    static inline const int maxTutorialStep = 18;

    // A tag's position in this list is its code.
    // clang-format off
    static inline const std::vector<std::string> tagCollider{
        "Ground",    "Barrie", "Enemy",     "HeadPart",         "BodyPart",         "FootPart",
        "HandPart",  "PeopleHelp", "MiniBoss", "Box",           "Trap",             "GasBox",
        "GlassWall", "DumbbellsColumn", "ThornsTrapButton", "DumbbellsColumnBig", "PushTrapButton",
        "BorderMap", "GroundWall", "Key"};
    // clang-format on

    // ---- lookups
    // Code of a collider tag: its position in tagCollider, −1 when the tag is not listed.
    static int tagCode(std::string_view tag);
    static bool isBossLevel(int level);

    // ---- weighted choice over the shared pool (NumberListController)
    // Index i is chosen with probability close to weights[i] / total; weight 0 is never chosen
    // unless every weight is 0, when the answer is 0.
    static int randomNumber(std::span<const int> probabilityArray);
    static int randomNumber(std::span<const int> probabilityArray, int k);
    // The deterministic core: the first index whose running sum exceeds r mod k (r itself when
    // k is 0), or 0 when there is none.
    static int weightedIndex(std::span<const int> probabilityArray, int k, int r);
    static int totalArrayValue(std::span<const int> arr);

    // ---- text assets ("Data/..." under the content root)
    // Parsed JSON, or null (logged) when the asset is missing or broken.
    static nlohmann::json loadTextData(std::string_view path);
    static std::string loadText(std::string_view path);  // empty when missing
    // The stored text of `key` parsed as JSON, members in stored order; null (logged) when
    // absent or broken.
    static nlohmann::ordered_json getSave(keySaveGame key);

    // ---- 2D vectors and nodes
    static engine::vec2 Rotate(engine::vec2 v, float degrees);
    static float AngleBetweenVector2(engine::vec2 vec1, engine::vec2 vec2);
    static void setActiveChildNode(engine::Node* t_Parent, int index);

    // ---- texts
    static std::string convertGoldIntToString(long long i);
    static std::string convertGoldIntToString(std::string_view k);
    static std::string randomId(std::string_view name);
    static std::string setArrayString(std::span<const int> probabilityArray);
};

THROWLINE_ENUM_NAMES(StaticVar::keySaveGame, THROWLINE_KEY_SAVE_GAME)
THROWLINE_ENUM_NAMES(StaticVar::keySound, THROWLINE_KEY_SOUND)
THROWLINE_ENUM_NAMES(StaticVar::keyMusic, THROWLINE_KEY_MUSIC)
THROWLINE_ENUM_NAMES(StaticVar::eventKey, THROWLINE_EVENT_KEY)
THROWLINE_ENUM_NAMES(StaticVar::superWeapon, THROWLINE_SUPER_WEAPON)
THROWLINE_ENUM_NAMES(StaticVar::TypeLevel, THROWLINE_TYPE_LEVEL)
THROWLINE_ENUM_NAMES(StaticVar::enemyType, THROWLINE_ENEMY_TYPE)
THROWLINE_ENUM_NAMES(StaticVar::animationKeyEnemy, THROWLINE_ANIMATION_KEY_ENEMY)
THROWLINE_ENUM_NAMES(StaticVar::animationKeyManTroll, THROWLINE_ANIMATION_KEY_MAN_TROLL)
THROWLINE_ENUM_NAMES(StaticVar::animationKeyWomanTroll, THROWLINE_ANIMATION_KEY_WOMAN_TROLL)
THROWLINE_ENUM_NAMES(StaticVar::animationKeyPeople, THROWLINE_ANIMATION_KEY_PEOPLE)
THROWLINE_ENUM_NAMES(StaticVar::animationKeyHand, THROWLINE_ANIMATION_KEY_HAND)
THROWLINE_ENUM_NAMES(StaticVar::eventAnimationKey, THROWLINE_EVENT_ANIMATION_KEY)

// The preference key of a keySaveGame member: its name.
inline std::string_view keyName(StaticVar::keySaveGame key) { return enumName(key); }
