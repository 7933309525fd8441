// First-play hints and the birth-year question.
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// ---- first-play hints and the birth-year question ---------------------------------------------

// One tutorial step as the player sees it (TutorialHint): child 0 the content, shown while
// what it names is on screen: child 0 the text box (child 0 the text), child 1 the finger,
// whose tip is the top of its image. The hint places both next to its target.
struct Step {
    std::string text;
    Json hint;         // the TutorialHint fields
    V2 box{760, 170};  // the text box, canvas units
};

Node tutorialStep(int i, const Step& s) {
    Node step = full("Step_" + std::to_string(i));
    step.active(false);
    Json fields = s.hint;
    fields["fingerUp"] = "Textures/UI/Finger";
    fields["fingerDown"] = "Textures/UI/FingerDown";
    step.comp("TutorialHint", fields);
    Node content = full("Content");
    content.active(false);
    const V2 box = s.box;
    Node b = at("Box", {0, 0}, box);
    rounded(b, box, "#1d2748f0", 40);
    Node rim = full("Rim", -5);
    rounded(rim, {box.first + 10, box.second + 10}, "#ffd23c", 44);
    b.add(rim);
    Node inner = full("Inner");
    rounded(inner, box, "#1d2748", 40);
    b.add(inner);
    Node t = text("Text", s.text, {0, 0}, {box.first - 50, box.second - 30}, 50, "#ffffff");
    if (s.hint.contains("narrowBox")) {  // the narrow box has room for two shorter lines
        Json& f = t.json()["components"][1]["fields"];
        f["bestFit"] = true, f["minSize"] = 34, f["maxSize"] = 50;
    }
    b.add(t);
    content.add(b);
    Node finger = icon("Pointer", "Textures/UI/Finger", {0, 0}, {150, 170});
    finger.comp("TweenScaleToNoneReset", {{"valueFrom", arr(1, 1, 1)},
                                          {"valueTo", arr(0.88, 0.88, 1)},
                                          {"tweenTime", 0.45},
                                          {"loopType", "PingPong"},
                                          {"easeType", "InOutSine"}});
    content.add(finger);
    step.add(content);
    return step;
}

// The tutorial: child 0 the panel, child i of which is step i. The steps follow a first
// play: a level is thrown, won and paid; the menu's upgrades and shop; the level's traps,
// prank choices, hostages, boss and gas boxes as they first come up.
Node tutorialNode() {
    const std::string menu = "/Canvas/MenuPanel", game = "/Canvas/InGamePanel", win = "/Canvas/WinPanel";
    const std::string lose = "/Canvas/LosePanel";
    const std::string winButtons = win + "/Body/Buttons";
    const std::string knife = menu + "/Upgrades/KnifeUpgrade/Card", coin = menu + "/Upgrades/CoinUpgrade/Card";
    Json options = Json::array(), firstOptions = Json::array();
    for (int s = 1; s <= 3; ++s)
        for (int turn = 1; turn <= 2; ++turn) {
            const std::string panel =
                "/Canvas/TrollPanels/Troll" + std::to_string(s) + "_Turn" + std::to_string(turn) + "/Options/";
            firstOptions.push_back(panel + "Option_0");
            for (int o = 0; o < (s == 2 ? 5 : 4); ++o) options.push_back(panel + "Option_" + std::to_string(o));
        }
    firstOptions.push_back("/Canvas/TrollPanels/Troll4_Options/Options/Option_0");
    for (int o = 0; o < 6; ++o)
        options.push_back("/Canvas/TrollPanels/Troll4_Options/Options/Option_" + std::to_string(o));
    Json rolls = Json::array(), shopButtons = Json::array({"/Canvas/SkinPanel/Body/Close"});
    for (int g = 0; g < 4; ++g) {
        const std::string group = "/Canvas/SkinPanel/Body/Buttons/Group_" + std::to_string(g);
        rolls.push_back(group + "/Roll");
        shopButtons.push_back(group + "/Roll");
        shopButtons.push_back(group + "/Watch");
    }
    const Json levelEnds = Json::array({win, lose});
    // What the win panel tells the player: a hint's text never hides it.
    const Json winRows = Json::array({win + "/Body/Header", win + "/Body/GiftBar", win + "/Body/Result/Kills",
                                      win + "/Body/Result/Coins", win + "/Body/Result/Multiplier"});
    const Json leftMenu = Json::array({menu});
    auto inLevel = [&](const std::string& tag, const std::string& outlined) {
        return Json{{"targetTag", tag}, {"outlineTag", outlined}, {"showWhen", {game}}, {"doneWhenShown", levelEnds}};
    };
    // The cards' titles say what is upgraded: the text stands above them and "TAP TO PLAY",
    // in a box narrow enough to pass between the bank and the faces button on a phone.
    const Json cards = Json::array({knife, coin, menu + "/TapToPlay"});
    const V2 cardHintBox{700, 170};
    auto menuCard = [&](const std::string& card) {
        return Json{{"targets", {card + "/CoinButton", card + "/AdButton"}},
                    {"doneBy", {card + "/CoinButton", card + "/AdButton"}},
                    {"keepClear", cards},
                    {"doneWhenHidden", leftMenu}};
    };
    const std::vector<Step> steps = {
        // The level's own hint says "tap to throw" lower down: this one names the target.
        {"HE IS YOUR FIRST TARGET",
         {{"targetTag", "FirstTarget"},
          {"outlineTag", "Enemy"},
          {"boxSide", 1},
          // Beside the finger when there is room; on a phone the narrow box alone between
          // the level road and the marker, clear of the bank and the shop on either side.
          {"keepClear",
           {menu + "/Top", menu + "/Campaign", menu + "/Bank/Widget", menu + "/ShopButton", menu + "/FacesButton",
            menu + "/SettingsButton", menu + "/Upgrades"}},
          {"narrowBox", Json::array({430, 140})},
          {"doneWhenTargetHidden", true},
          // A first throw quicker than the hint (straight after the birth-year question): the
          // end of the level passes it, so the first win still teaches the arrow.
          {"skipWhen", levelEnds}}},
        // Passed by a win it was not seen in (the only enemy fell to the first head shot); a
        // loss keeps it for the next try.
        {"AIM FOR THE HEAD: IT HITS HARDER",
         {{"targetTag", "HeadPart"},
          {"outlineTag", "Enemy"},
          {"showWhen", {game}},
          {"doneWhenChildShown", {"/EffectPool/HeadShotEffect"}},
          {"doneWhenShown", levelEnds},
          {"skipWhen", {win}}}},
        // The text stays under the claim button, whichever side the finger comes from: above
        // it is the strip the text talks about.
        {"STOP THE ARROW ON A BIG NUMBER",
         {{"targets", {winButtons + "/Claim"}},
          {"boxSide", -1},
          {"keepClear", winRows},
          {"doneBy", {winButtons + "/Claim", winButtons + "/NoThanks"}}}},
        {"UPGRADE YOUR KNIFE: MORE DAMAGE", menuCard(knife), cardHintBox},
        {"SHOOT THE WEIGHTS DOWN ON THEM", inLevel("DumbbellsColumn", "DumbbellsColumn")},
        {"EVERY WIN FILLS THE GIFT BAR",
         {{"targets", {win + "/Body/GiftBar"}},
          {"keepClear", winRows},
          {"doneBy", {winButtons + "/Claim", winButtons + "/NoThanks"}}}},
        {"TRY A SUPER WEAPON FOR ONE LEVEL",
         {{"targets", {"/Canvas/SuperWeaponPanel/Body/Watch"}},
          {"doneBy", {"/Canvas/SuperWeaponPanel/Body/Watch", "/Canvas/SuperWeaponPanel/Body/NoThanks"}}}},
        {"NEW KNIVES AND GLOVES IN THE SHOP",
         {{"targets", {menu + "/ShopButton"}}, {"doneBy", {menu + "/ShopButton"}}, {"doneWhenHidden", leftMenu}}},
        {"ROLL FOR A NEW SKIN", {{"targets", rolls}, {"doneBy", shopButtons}, {"skipWhenHidden", leftMenu}}},
        {"WHAT SHOULD HE DO? YOU CHOOSE!", {{"targets", firstOptions}, {"doneBy", options}}},
        {"DON'T HIT THE HOSTAGES!", inLevel("PeopleHelp", "PeopleHelp")},
        {"MORE COINS FOR EVERY WIN", menuCard(coin), cardHintBox},
        {"FIRE THE ROCKET AT THE BOSS!",
         {{"targets", {"/Canvas/ShootBossPanel/Fire"}}, {"doneBy", {"/Canvas/ShootBossPanel/Fire"}}}},
        {"YOUR GIFT: A NEW KNIFE!",
         {{"targets", {"/Canvas/NewWeaponPanel/Body/Buttons/Get"}},
          {"doneBy", {"/Canvas/NewWeaponPanel/Body/Buttons/Get", "/Canvas/NewWeaponPanel/Body/Buttons/Skip"}}}},
        {"EVERY WIN FILLS YOUR BANK: TAP TO CASH IN",
         {{"targets", {menu + "/Bank/Widget"}}, {"doneBy", {menu + "/Bank/Widget"}}, {"doneWhenHidden", leftMenu}}},
        {"HIT THE GAS BOX: BOOM!", inLevel("GasBox", "GasBox")},
        {"SOUND, MUSIC AND VIBRATION",
         {{"targets", {menu + "/SettingsButton"}},
          {"doneBy", {menu + "/SettingsButton"}},
          {"doneWhenHidden", leftMenu}}},
        {"YOUR ROAD: A BOSS AT EVERY SKULL", {{"targets", {menu + "/Campaign"}}, {"doneWhenHidden", leftMenu}}},
        // Over the way ahead, clear of the cards, the title and the road.
        {"YOU ARE READY! TAP TO PLAY",
         {{"targets", {menu + "/TapToPlay"}},
          {"keepClear", {knife, coin, menu + "/Top", menu + "/Campaign"}},
          {"doneWhenHidden", leftMenu}},
         cardHintBox},
    };
    Node root = full("Turtorial");
    root.comp("Turtorial");
    Node panel = full("TutorialPanel");  // child 0, the steps' parent
    for (size_t i = 0; i < steps.size(); ++i) panel.add(tutorialStep(int(i), steps[i]));
    root.add(panel);
    return root;
}

// One year of the picker: its number is the text child.
Node yearElement() {
    Node y = at("Year", {0, 0}, {300, 76});
    image(y, "#00000000", true);  // a finger on any year drags the list
    y.add(text("Text", "2000", {0, 0}, {300, 76}, 60, "#ffffff"));
    return y;
}

// Asked once at the first start, before any other question: the year list (a snapping
// scroller over a masked window, the marker band behind the middle year), arrows, and OK.
Node birthYearPanel() {
    const V2 size{900, 1100};
    Popup p("BirthYearPanel", size);  // 0
    blocksShooting(p.panel);
    p.body.add(p.ribbon("WELCOME!", 760, kBlue));
    p.body.add(text("Question", "WHAT YEAR WERE YOU BORN?", {0, 360}, {820, 120}, 58, kGold));
    Node window = at("Window", {0, -20}, {420, 460});
    rounded(window, {420, 460}, kPanelDark, 40);
    window.comp("RectMask2D");
    Node band = at("Centre", {0, 0}, {400, 84});
    rounded(band, {400, 84}, kBlue, 30);
    window.add(band);
    Node list = at("Years", {0, 0}, {300, 76});
    list.add(yearElement());  // replaced by one element per year when the question opens
    window.add(list);
    window.comp("ScrollingVerticalUI", {{"yearsScrollingPanel", "/Canvas/BirthYearPanel/Body/Window/Years"},
                                        {"yearsCenter", "/Canvas/BirthYearPanel/Body/Window/Centre"},
                                        {"yearsButtonTemplate", "Prefabs/UI/YearElement"},
                                        {"coefficient", 0.18},
                                        {"minCoefficient", 0.55}});
    p.body.add(window);
    const std::string picker = "/Canvas/BirthYearPanel/Body/Window";
    p.body.add(button("Up", {320, 110}, {130, 130}, kPurple, "+",
                      calls({call(UIC, "buttonMusic"), call(picker, "YearsScrollUp")}), 72));
    p.body.add(button("Down", {320, -150}, {130, 130}, kPurple, "-",
                      calls({call(UIC, "buttonMusic"), call(picker, "YearsScrollDown")}), 72));
    p.body.add(button("Ok", {0, -390}, {520, 160}, kGreen, "OK",
                      calls({call(UIC, "buttonMusic"), call("/BirthYearQuestion", "confirmBirthYear")}), 70));
    return p.done();
}

}  // namespace gen::scenes
