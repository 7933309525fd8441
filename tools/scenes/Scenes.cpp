// The two scenes, which nest the panels.
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// ---- scenes ----------------------------------------------------------------------------------

Json templateList() {
    // The four lists are filled by index, so an entry's position is its number: map i sits at
    // maps[i], and a knife sits where allKnifeKeys() puts its key. Changing a loop's order
    // renumbers what a reader of these lists gets.
    Json maps = Json::array(), knifes = Json::array(), small = Json::array(), big = Json::array();
    for (int i = 0; i < kMapCount; ++i) maps.push_back(mapPath(i));
    for (auto& k : allKnifeKeys()) knifes.push_back(knifePath(k));
    // One pass fills both enemy lists, so small[p] and big[p] belong to the same phase and the two
    // lists have equal length.
    for (int p = 0; p < kEnemyPhases; ++p) {
        small.push_back(smallEnemyPath(p));
        big.push_back(bigEnemyPath(p));
    }
    // Turns a key list into icon paths in the same order, with the prefix set directly before the
    // key. For gloves, a key K becomes Textures/Icons/Glove_K, so the prefix has to bring its own
    // underscore.
    auto icons = [](const std::vector<std::string>& keys, const std::string& prefix) {
        Json a = Json::array();
        for (auto& k : keys) a.push_back("Textures/Icons/" + prefix + k);
        return a;
    };
    // These keys become the field names of the TemplateList component, since gameplayScene hands
    // the whole object to controller() as its fields. The values are resource paths or arrays of
    // paths, so a moved resource has to be changed here too; the compiler cannot notice a stale
    // path.
    return {{"maps", maps},
            {"knifes", knifes},
            {"deadMaterial", "Materials/Dead"},
            {"rocket", "Prefabs/Weapons/Rocket"},
            {"explosionMiniBoss", "Prefabs/Effects/ExplosionMiniBoss"},
            {"knifeRare1Icon", icons(knifeKeys(1), "")},
            {"knifeRare2Icon", icons(knifeKeys(2), "")},
            {"knifeRare3Icon", icons(knifeKeys(3), "")},
            {"gloveIcon", icons(gloveKeys(), "Glove_")},
            {"hitEffect", "Prefabs/Effects/HitEffect"},
            {"hitKeyEffect", "Prefabs/Effects/HitKeyEffect"},
            {"gasBoxExplosion", "Prefabs/Effects/GasBoxExplosion"},
            {"explosionTNT", "Prefabs/Effects/ExplosionTNT"},
            {"explosionBoss", "Prefabs/Effects/ExplosionBoss"},
            {"gloveBullet", "Prefabs/Weapons/GloveBullet"},
            {"gloveHitEffect", "Prefabs/Effects/GloveHitEffect"},
            {"gloveEnemyEffect", "Prefabs/Effects/GloveEnemyEffect"},
            {"TNTBullet", "Prefabs/Weapons/TNTBullet"},
            {"soulObject", "Prefabs/Effects/Soul"},
            {"faceDefaultMaterial", {"Materials/Face_0", "Materials/Face_1", "Materials/Face_2"}},
            {"small_Enemy", small},
            {"big_Enemy", big},
            {"skyBoxTheme", {"Materials/Sky_0", "Materials/Sky_1", "Materials/Sky_2", "Materials/Sky_3"}}};
}

// Makes a node that carries one component and shares its name, so the type string also fixes the
// node's scene path: "MyTime" is found at /MyTime. The panels' buttons rely on this when they
// address "/" plus a controller name. Left out, fields is an empty object rather than null.
Node controller(const std::string& type, Json fields = Json::object()) {
    Node n(type);
    n.comp(type, std::move(fields));
    return n;
}

// Builds the sound node with its sources one level down, under Sources. The component gets no
// fields, so nothing here lists the sounds for it; they are told apart by node name and by place
// under the first child.
Node soundController() {
    Node s("SoundController");
    s.comp("SoundController");
    Node groups("Sources");  // first child: one group per sound, named like its key
    // clang-format off
    const char* effects[] = {"Button", "Coin", "CoinFly", "Collect", "ConfettiExplosion", "MoveBoneDone", "Receive", "UnlockCity",
                             "UpgradeHouse", "Win", "RollingDot", "RollingClaim", "Lose", "Shoot", "EnemyDead", "Hit", "Bomb",
                             "HeadShot", "GloveHit", "Slap", "GhostSmile", "WomenShriek", "WomenShriekLong", "Smoke"};
    // clang-format on
    for (const char* e : effects) {
        // The one string serves as node name and clip name, so "Coin" gives a node Coin that plays
        // Sounds/Coin. Renaming a sound means renaming its clip as well.
        Node g(e);
        // With playOnAwake off the source stays silent when the scene loads, until something plays
        // it.
        g.comp("AudioSource", {{"clip", std::string("Sounds/") + e}, {"playOnAwake", false}});
        groups.add(g);
    }
    // The two music tracks follow the 24 effects under the same parent, as children 24 and 25.
    // Unlike the effects they loop, have a volume of their own and carry the music flag, which
    // sets them apart from effects in the same list.
    for (const char* m : {"BGCity", "InGame"}) {
        Node g(m);
        g.comp("AudioSource", {{"clip", std::string("Sounds/") + m},
                               {"loop", true},
                               {"volume", 0.6},
                               {"playOnAwake", false},
                               {"music", true}});
        groups.add(g);
    }
    s.add(groups);
    return s;
}

// The camera rig: the follow node the level code moves, the gameplay camera with the hand,
// and the prank scenes' camera beside it.
Node cameraRig() {
    // The follow node stands on the ground (enemies attack within 5 units of it); the eye is
    // 9 units above it.
    Node rig("CamFollowPos");
    // This name is part of several scene paths: GameplayController and the four AnimAdsTroll
    // controllers point to /CamFollowPos/CameraInGame, and the hand's path runs through it.
    // Renaming the node means changing all of them.
    Node cam("CameraInGame");
    cam.tag("MainCamera").pos(0, 9, 0);
    // The mask starts with all 32 layer bits set and clears the UI layer's, so the camera leaves
    // the canvas layer out. It is computed unsigned and then stored as an int, so it normally
    // reads as a negative number: for a layer 5, clearing the bit worth 32 gives -33.
    cam.comp("Camera", {{"fieldOfView", 75},
                        {"nearClip", 0.3},
                        {"farClip", 1500},
                        {"cullingMask", int(0xFFFFFFFFu & ~(1u << kLayerUi))}});
    // Outlines of what the first-play hints point at, and of the first target.
    cam.comp("Outliner", {{"outlineColor", Json::array({Json{{"color", "#ffd23c"}}})}, {"blurSize", Json::array({3})}});
    // No Skybox here: the level picks the scene's sky theme (setSkyBoxRandom), and a camera's
    // own Skybox would hide it.
    // The hand's clips hold its arm at +x, which a camera looking down +z shows on the left;
    // this offset brings the palm into the lower right of a portrait screen.
    cam.add(Node::nest("Prefabs/Player/Hand", "Hand").pos(-0.75, -0.85, 3.0));
    rig.add(cam);
    // As a sibling of the gameplay camera under the rig, this one moves with the follow node too,
    // and its position is an offset from that node, not a place in the world.
    Node ads("CameraAds");
    // On the side the man does not come from: he walks up on her other side, and the camera
    // keeps her face in sight past him.
    ads.active(false).pos(14, 8, 8).rot(5, -35, 0);
    // The same layer mask as the gameplay camera's, so the UI layer is left out here as well, but
    // with a narrower view and a far clip of 800 instead of 1500.
    ads.comp("Camera", {{"fieldOfView", 65},
                        {"nearClip", 0.3},
                        {"farClip", 800},
                        {"cullingMask", int(0xFFFFFFFFu & ~(1u << kLayerUi))}});
    rig.add(ads);
    return rig;
}

// Shared by both scenes: gameplayScene uses the canvas as it comes, while loadingScene alters its
// scaler afterwards.
Node canvasNode() {
    Node canvas("Canvas");
    canvas.layer(kLayerUi);
    // The order of the components matters: Canvas is 0 and CanvasScaler is 1, and loadingScene
    // reaches the scaler by that index. A component put in before the scaler would make those
    // edits land on the wrong one.
    canvas.comp("Canvas", {{"sortingOrder", 0}});
    // Match width on portrait screens; the hub switches wider screens to match height. A
    // landscape window takes the 1920 x 1080 design (the nodes' `wide` places) scaled to fit, so
    // its controls are as big in pixels as a phone's of the same short side.
    canvas.comp("CanvasScaler", {{"uiScaleMode", 1},
                                 {"referenceResolution", Json::array({1080, 1920})},
                                 {"matchWidthOrHeight", 0},
                                 {"landscapeReferenceResolution", Json::array({1920, 1080})}});
    canvas.comp("RectTransform");
    return canvas;
}

// Does two jobs in one pass: it writes the panel prefabs to out while it fills the canvas, and it
// returns the scene's root nodes. The controllers added later refer to the earlier nodes by path
// strings, so node names and those strings have to change together.
Json gameplayScene(Output& out) {
    const std::string hand = "/CamFollowPos/CameraInGame/Hand/Arm/Forearm/Palm";
    // one prefab per panel, nested into the canvas under the panel's own name
    auto put = [&](const Node& n) {
        // The name is read back from the built node, so the file and the nested reference cannot
        // drift apart: settingPanel() names its node SettingPanel, which gives
        // Prefabs/UI/SettingPanel.json. Two panels passed through here need different names, as
        // the file path depends on nothing else.
        const std::string name = n.json()["name"].get<std::string>();
        out.json("Prefabs/UI/" + name + ".json", n.json());
        return Node::nest("Prefabs/UI/" + name);
    };
    Node canvas = canvasNode();
    // Written as a prefab but not nested into the canvas here, so no instance of it stands in the
    // scene from the start.
    out.json("Prefabs/UI/YearElement.json", yearElement().json());
    out.json("Prefabs/UI/ConsentPrompt.json", consentPrompt().json());  // shown by the services
    // From here on the order of the add calls is the stacking order: a later child is drawn over
    // the earlier ones. Moving a line changes which screen covers which.
    canvas.add(put(blackCover("BlackBG", true, "hideBlackBG")));
    canvas.add(put(menuPanel()));
    canvas.add(put(inGamePanel()));
    // Added straight to the canvas without put, so it is stored inside the scene itself and gets
    // no prefab file. HitEffects finds it at /Canvas/HeadShotPops.
    canvas.add(popPool("HeadShotPops", "Prefabs/Effects/HeadShotPop", 3));
    canvas.add(put(shootBossPanel()));
    // The prank panels are also built in place, under one parent, which is why their paths start
    // with /Canvas/TrollPanels.
    Node troll = full("TrollPanels");
    for (int s = 1; s <= 3; ++s) {
        // Must give the same name as the controller loop near the end of this function, because
        // the option buttons send their presses to "/" plus this string.
        std::string c = "AnimAdsTroll_" + std::to_string(s) + "_Controller";
        // Both turns of a scene get the same options and the same controller, so button i calls
        // chooseOption_i in either panel. The press alone does not tell the controller which turn
        // it came from.
        troll.add(optionPanel("Troll" + std::to_string(s) + "_Turn1", c, s));
        troll.add(optionPanel("Troll" + std::to_string(s) + "_Turn2", c, s));
    }
    // Scene 4 has a single option panel with six options, and the rock-paper-scissors panels take
    // the place of a second turn. Both report to the same controller.
    troll.add(optionPanel("Troll4_Options", "AnimAdsTroll_4_Controller", 4));
    troll.add(rpsPanels("AnimAdsTroll_4_Controller"));
    canvas.add(troll);
    canvas.add(put(winPanel()));
    canvas.add(put(losePanel()));
    canvas.add(put(continuePanel()));
    canvas.add(put(newWeaponPanel()));
    canvas.add(put(superWeaponPanel()));
    canvas.add(put(oneTimePanel()));
    canvas.add(put(bankEarnPanel()));
    canvas.add(put(specialChessPanel()));
    canvas.add(put(skinPanel()));
    canvas.add(put(settingPanel()));
    canvas.add(put(ratePanel()));
    canvas.add(put(faceCustomPanel()));
    canvas.add(put(choosePhotoPanel()));
    canvas.add(put(previewPhotoPanel()));
    canvas.add(put(cropPanel()));
    canvas.add(put(popupEarn("PopupEarn", "REWARD", "Textures/UI/CoinStack")));
    canvas.add(put(popupEarn("PopupEarnPack", "MEGA PACK", "Textures/UI/ChestOpen")));
    canvas.add(crossPromotion());
    // the counters stay readable over every screen, the popups' dimming included
    Node counters = full("Counters");
    // These two names are used as paths: UIController gets /Canvas/Counters/Coins as rubyPos and
    // /Canvas/Counters/Keys as keyPos.
    counters.add(coinCounter("Coins"));
    counters.add(keyCounter("Keys"));
    canvas.add(counters);
    canvas.add(put(tutorialNode()));
    canvas.add(put(birthYearPanel()));
    canvas.add(put(pausePanel()));  // over every popup: the game may pause while one is up
    canvas.add(put(notice()));
    // A second cover beside BlackBG, with its own callback. Its place here puts it over the popups
    // and the pause panel, but under the ads break and the loading panel that follow.
    canvas.add(put(blackCover("BlackBGFadeAds", false, "hideBlackBGFadeAds")));
    canvas.add(put(adsBreak()));
    // The loading scene nests Prefabs/UI/LoadingScenePanel by path and writes no prefab itself, so
    // it depends on the file written in this function.
    canvas.add(put(loadingPanel(false)));
    canvas.add(fpsText());
    // The blockers come last so that they lie over everything else on the canvas. The first two
    // are handed to UIController and the third to ShopController.
    canvas.add(put(blocker("NotRaycast")));
    canvas.add(put(blocker("NotRaycastUnlockDino")));
    canvas.add(put(blocker("NotRaycastShop")));

    Json nodes = Json::array();
    nodes.push_back(controller("PersistentState").json());
    nodes.push_back(
        controller("SaveGame",
                   {{"defaultFaceSptite", {"Textures/Faces/Face_0", "Textures/Faces/Face_1", "Textures/Faces/Face_2"}}})
            .json());
    nodes.push_back(controller("NumberListController").json());
    nodes.push_back(controller("TemplateList", templateList()).json());
    nodes.push_back(soundController().json());

    // The fog ends at 720, short of the far clip of both rig cameras (1500 and 800). Keep it below
    // the smaller one, or CameraAds cuts distant geometry off before the haze has reached its full
    // strength.
    Node light("Sun");
    light.rot(50, -30, 0)
        .comp("Light", {{"color", "#fff4e0"}, {"intensity", 1.1}, {"shadows", true}, {"shadowStrength", 0.6}})
        // sky light from above, warm bounce from below, and a haze that fades the far
        // chapters into the theme's horizon
        .comp("Environment", {{"ambient", "#7c8496"},
                              {"hemisphere", 1.0},
                              {"groundAmbient", "#5a5040"},
                              {"fogStart", 160},
                              {"fogEnd", 720},
                              {"fogStrength", 0.85}});
    nodes.push_back(light.json());
    nodes.push_back(cameraRig().json());
    // An empty node that gives GameplayController its mapPos; the scene itself holds no map.
    nodes.push_back(Node("MapPos").json());
    // One pool with two users: HitEffects and GameplayController both refer to /EffectPool.
    nodes.push_back(pool("EffectPool", {{"BloodHitExplosion", 6},
                                        {"HeadShotEffect", 4},
                                        {"BloodSpurt", 6},
                                        {"BloodDecal", 8},
                                        {"BloodPool", 8},
                                        {"KnifeTrail", 4},
                                        {"GlassGlint", 3}})
                        .json());
    nodes.push_back(uiEffectPool().json());
    nodes.push_back(canvas.json());

    // Each path starts at a root node and has to match the names given above, down to inner nodes
    // such as InGamePanel/PauseButton. Braces around a single path, as for canvas, rubyPos and
    // keyPos, make an array of one element; dropping them would turn the field into a plain
    // string.
    nodes.push_back(controller("UIController", {{"menuPanel", "/Canvas/MenuPanel"},
                                                {"inGamePanel", "/Canvas/InGamePanel"},
                                                {"winPanel", "/Canvas/WinPanel"},
                                                {"losePanel", "/Canvas/LosePanel"},
                                                {"continuePanel", "/Canvas/ContinuePanel"},
                                                {"blackBG", "/Canvas/BlackBG"},
                                                {"noticationTextPanel", "/Canvas/NoticationTextPanel"},
                                                {"noticationText", "/Canvas/NoticationTextPanel/Text"},
                                                {"notRaycast", "/Canvas/NotRaycast"},
                                                {"notRaycastUnlockDino", "/Canvas/NotRaycastUnlockDino"},
                                                {"pauseButtonGameplay", "/Canvas/InGamePanel/PauseButton"},
                                                {"pausePanel", "/Canvas/PausePanel"},
                                                {"FPSText", "/Canvas/FPSText"},
                                                {"effectGameplayPool", "/EffectGameplayPool"},
                                                {"settingPanel", "/Canvas/SettingPanel"},
                                                {"ratePanel", "/Canvas/RatePanel"},
                                                {"popupEarn", "/Canvas/PopupEarn"},
                                                {"popupEarnPack", "/Canvas/PopupEarnPack"},
                                                {"loadingScenePanel", "/Canvas/LoadingScenePanel"},
                                                {"canvas", {"/Canvas"}},
                                                {"cameras", Json::array()},
                                                {"rubyPos", {"/Canvas/Counters/Coins"}},
                                                {"keyPos", {"/Canvas/Counters/Keys"}}})
                        .json());

    // The node carries two components, so SlowMotion sits beside HitEffects instead of having a
    // root node of its own.
    Node hits = controller("HitEffects", {{"effectPool", "/EffectPool"}, {"popPool", "/Canvas/HeadShotPops"}});
    hits.comp("SlowMotion", {{"slowScale", 0.3}, {"rampIn", 0.08}, {"hold", 0.45}, {"rampOut", 0.35}});
    nodes.push_back(hits.json());

    nodes.push_back(controller("CrossPromotionControllerScene", {{"videoStart", "/Canvas/CrossPromotion/VideoStart"},
                                                                 {"video", "/Canvas/CrossPromotion/VideoEnd"},
                                                                 {"icon", "/Canvas/CrossPromotion/Icon"},
                                                                 {"banner", "/Canvas/CrossPromotion/Banner"}})
                        .json());
    nodes.push_back(controller("MyTime").json());
    nodes.push_back(controller("RealTime").json());
    // The picker lies inside the panel's Body, so this path depends on the layout birthYearPanel
    // builds as well as on the panel's name.
    nodes.push_back(controller("BirthYearQuestion",
                               {{"panel", "/Canvas/BirthYearPanel"}, {"picker", "/Canvas/BirthYearPanel/Body/Window"}})
                        .json());
    nodes.push_back(
        controller("ShopController", {{"skinPanel", "/Canvas/SkinPanel"}, {"notRaycastShop", "/Canvas/NotRaycastShop"}})
            .json());
    // Three of the fields are whole panels under the canvas plus the crop panel, while rawImage
    // and renderCam reach into PreviewPhotoPanel. Rearranging that panel's inside means updating
    // both of these paths.
    nodes.push_back(controller("FaceCustomController", {{"faceCustomPanel", "/Canvas/FaceCustomPanel"},
                                                        {"choosePhotoPanel", "/Canvas/ChoosePhotoPanel"},
                                                        {"previewPhotoPanel", "/Canvas/PreviewPhotoPanel"},
                                                        {"rawImage", "/Canvas/PreviewPhotoPanel/Body/Photo"},
                                                        {"renderCam", "/Canvas/PreviewPhotoPanel/CameraView/Live"},
                                                        {"cropPanel", "/Canvas/CropPanel"}})
                        .json());

    // Layers the aiming cast hits: everything solid, never the walking bodies or triggers.
    uint32_t mask = (1u << kLayerDefault) | (1u << kLayerGround) | (1u << kLayerCharacter) | (1u << kLayerHazard);
    // The multiplier arrow eases out toward the strip's ends: (time, value) pairs.
    Json curve = Json::array({0, 0, 0.25, 0.34, 0.5, 0.62, 0.75, 0.85, 1, 1});
    // The curve is a flat list read two by two: (0, 0), (0.25, 0.34), (0.5, 0.62), (0.75, 0.85),
    // (1, 1). Its gains shrink from 0.34 to 0.28, 0.23 and 0.15, so an added point needs both its
    // numbers and a later time than the one before. Knives and super weapon bullets share one
    // starting node, PointCreateKnife, under the palm.
    nodes.push_back(
        controller("GameplayController", {{"mainCam", "/CamFollowPos/CameraInGame"},
                                          {"cameraInGame", "/CamFollowPos/CameraInGame"},
                                          {"cameraAds", {"/CamFollowPos/CameraAds"}},
                                          {"weaponsPoint", hand + "/WeaponsPoint"},
                                          {"mapPos", "/MapPos"},
                                          {"camFollowPos", "/CamFollowPos"},
                                          {"blackBGFadeAds", "/Canvas/BlackBGFadeAds"},
                                          {"posInstantiateRocket", hand + "/WeaponsPoint/RocketLauncher/RocketPoint"},
                                          {"shootBossPanel", "/Canvas/ShootBossPanel"},
                                          {"pointCreateKnife", hand + "/PointCreateKnife"},
                                          {"layerMaskKnife", int(mask)},
                                          {"pointCreatBulletSuperWeapon", hand + "/PointCreateKnife"},
                                          {"effectPool", "/EffectPool"},
                                          {"newWeaponPanel", "/Canvas/NewWeaponPanel"},
                                          {"AdsBreak", "/Canvas/AdsBreak"},
                                          {"animationCurve", curve},
                                          {"superWeaponPanel", "/Canvas/SuperWeaponPanel"},
                                          {"upgradePos", "/Canvas/MenuPanel/Upgrades"},
                                          {"bankPos", "/Canvas/MenuPanel/Bank"},
                                          {"bankEarnPanel", "/Canvas/BankEarnPanel"},
                                          {"oneTimePanel", "/Canvas/OneTimePanel"},
                                          {"specialChessPanel", "/Canvas/SpecialChessPanel"}})
            .json());

    // Gives each prank scene its controller. The four share the two cameras and three effects, and
    // differ in the panels they are given.
    for (int s = 1; s <= 4; ++s) {
        std::string name = "AnimAdsTroll_" + std::to_string(s) + "_Controller";
        Json f = {{"mainCamPers", "/CamFollowPos/CameraInGame"},
                  {"camAdsPers", "/CamFollowPos/CameraAds"},
                  {"smokeEffect", "Prefabs/Effects/SmokeEffect"},
                  {"pokeEffect", "Prefabs/Effects/PokeEffect"},
                  {"slapEffect", "Prefabs/Effects/SlapEffect"}};
        // Scenes 1 to 3 have a panel per turn, scene 4 has one option panel plus the two
        // rock-paper-scissors nodes. The field names differ too, so a fifth scene would need its
        // own case here and in the panel loop above.
        if (s < 4) {
            // Has to spell the names used when the panels were added: for s = 2 this is
            // /Canvas/TrollPanels/Troll2_Turn1.
            f["adsChooseOptionPanelTurn1"] = "/Canvas/TrollPanels/Troll" + std::to_string(s) + "_Turn1";
            f["adsChooseOptionPanelTurn2"] = "/Canvas/TrollPanels/Troll" + std::to_string(s) + "_Turn2";
        } else {
            f["adsChooseOptionPanel"] = "/Canvas/TrollPanels/Troll4_Options";
            f["danceEffect"] = "Prefabs/Effects/DanceEffect";
            // The extra RPS level is the root node that rpsPanels returns; its two panels are
            // children of it.
            f["RPS_Panel"] = "/Canvas/TrollPanels/RPS/RPS_Panel";
            f["winloseRPS_Panel"] = "/Canvas/TrollPanels/RPS/winloseRPS_Panel";
        }
        nodes.push_back(controller(name, f).json());
    }
    // The double braces matter: a list holding one key and value pair becomes an object, while a
    // single pair of braces would give an array of two elements.
    return {{"nodes", nodes}};
}

Json loadingScene() {
    Node canvas = canvasNode();
    // No hub here to refit the canvas: halfway between width and height suits every shape.
    canvas.json()["components"][1]["fields"]["matchWidthOrHeight"] = 0.5;
    // Without the landscape size, the portrait 1080 x 1920 stays the reference for wide windows
    // too, and the halfway match does the balancing.
    canvas.json()["components"][1]["fields"].erase("landscapeReferenceResolution");
    // Nested under a different name than its prefab's, so the path here is /Canvas/LoadingPanel,
    // as the LoadingScene controller expects, and not /Canvas/LoadingScenePanel as in the gameplay
    // scene. It is set active because this scene shows it from the start.
    canvas.add(Node::nest("Prefabs/UI/LoadingScenePanel", "LoadingPanel").active(true));
    Node cam("Main Camera");
    // A culling mask of 0 selects no layer, so this camera draws no objects and just supplies the
    // background behind the canvas.
    cam.tag("MainCamera").comp("Camera", {{"clearFlags", 1}, {"backgroundColor", "#14182a"}, {"cullingMask", 0}});
    // ServiceController and BridgeController are created here and not in gameplayScene, while
    // PersistentState stands first in both scenes.
    Json nodes = Json::array({controller("PersistentState").json(), controller("ServiceController").json(),
                              controller("BridgeController").json(), cam.json(), canvas.json(),
                              controller("LoadingScene", {{"loadingPanel", "/Canvas/LoadingPanel"}}).json()});
    return {{"nodes", nodes}};
}

}  // namespace gen::scenes
