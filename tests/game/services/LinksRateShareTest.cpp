#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Input.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/contracts/UiWidgets.h"
#include "game/data/Settings.h"
#include "game/level/GameplayController.h"
#include "game/services/AnalyticsService.h"
#include "game/services/AppTrackingTransparencyController.h"
#include "game/services/BridgeController.h"
#include "game/services/HouseBanner.h"
#include "game/services/LocalAdNetwork.h"
#include "game/services/RateController.h"
#include "game/services/ServiceBackends.h"
#include "game/ui/UIController.h"
#include "tests/support/GameHarness.h"

namespace fs = std::filesystem;

namespace {

// The game scene with a stand-in browser: an "xdg-open" first on PATH that writes down the
// address it was given, and a Pictures folder of the test's own.
struct Desktop {
    GameHarness h;
    fs::path bin, opened, pictures;
    std::string savedPath, savedPictures;
    std::vector<std::string> logLines;
    engine::log::Sink previousSink;

    explicit Desktop(const std::string& settings = "{}") {
        previousSink =
            engine::log::setSink([this](engine::log::Level, std::string_view l) { logLines.emplace_back(l); });
        bin = h.dataDir() / "bin";
        opened = h.dataDir() / "opened.txt";
        pictures = h.dataDir() / "Pictures";
        fs::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
        savedPictures = std::getenv("XDG_PICTURES_DIR") ? std::getenv("XDG_PICTURES_DIR") : "";
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        EXPECT_TRUE(Settings::apply(settings));
        EXPECT_TRUE(h.loadScene("Gameplay"));
        h.stepUntil([] { return GameplayController::instance && GameplayController::instance->isPlaying == -1; }, 5);
        h.stepUntil([] { return BridgeController::instance && BridgeController::instance->isAnalyticsReady; }, 5);
    }
    ~Desktop() {
        setenv("PATH", savedPath.c_str(), 1);
        if (savedPictures.empty())
            unsetenv("XDG_PICTURES_DIR");
        else
            setenv("XDG_PICTURES_DIR", savedPictures.c_str(), 1);
        engine::log::setSink(previousSink);
    }
    // SDL hands the address to a detached xdg-open, which writes its line a moment later:
    // wait (real time) for `expected` lines, then read what is there.
    std::vector<std::string> openedAddresses(size_t expected = 0) const {
        std::vector<std::string> out;
        for (int i = 0; i < 200; ++i) {
            out.clear();
            std::ifstream in(opened);
            for (std::string l; std::getline(in, l);) out.push_back(l);
            if (out.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return out;
    }
    engine::Node* node(const std::string& path) {
        for (const auto& root : h.world().roots())
            if (engine::Node* n = root->name() == path.substr(0, path.find('/')) ? root.get() : nullptr)
                return path.find('/') == std::string::npos ? n : n->find(path.substr(path.find('/') + 1));
        return nullptr;
    }
    // A finger on the middle of a shown node, then a frame for the press to land.
    void press(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(n->activeInHierarchy()) << n->name();
        const auto r = n->getComponent<engine::RectTransform>()->screenRect();
        h.tap({r.x + r.width / 2, static_cast<float>(h.input().screenHeight()) - (r.y + r.height / 2)});
        h.step(2);
    }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST(Links, TheSettingsLinksOpenTheShippedPagesInTheBrowser) {
    Desktop d;
    UIController::instance->settingPanel->setActive(true);
    d.h.stepSeconds(0.5);  // the popup grows in
    d.press(d.node("Canvas/SettingPanel/Body/Links/Terms"));
    d.h.stepSeconds(1);  // a pressed button holds the touches for a moment
    d.press(d.node("Canvas/SettingPanel/Body/Links/Policy"));
    const auto opened = d.openedAddresses(2);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0],
              "file://" + (fs::path(THROWLINE_CONTENT_DIR) / "Legal/Terms.html").lexically_normal().string());
    EXPECT_NE(opened[1].find("/Legal/Privacy.html"), std::string::npos);
    EXPECT_TRUE(fs::exists(fs::path(THROWLINE_CONTENT_DIR) / "Legal/Privacy.html"));
    // Store and social pages have no default: nothing opens and nothing is granted.
    bool granted = false;
    engine::ActionList reward;
    reward += [&] { granted = true; };
    BridgeController::instance->ShowFacebook(reward);
    EXPECT_FALSE(granted);
    EXPECT_FALSE(d.logged("Show Facebook Success"));
    EXPECT_EQ(d.openedAddresses(2).size(), 2u);
}

TEST(Rate, RateNowShowsOurReviewPromptAndASentReviewIsKeptAndOpensTheStore) {
    Desktop d(R"({"storePagePattern": "https://store.example/details", "applicationId": "org.throwline.game"})");
    UIController::instance->ratePanel->setActive(true);
    d.h.step();
    d.press(d.node("Canvas/RatePanel/Body/Rate"));
    ASSERT_TRUE(RateController::instance->prompting());
    EXPECT_FALSE(UIController::instance->ratePanel->activeSelf());
    engine::Node* panel = d.node("ReviewPrompt/Blocker/Panel");
    ASSERT_NE(panel, nullptr);
    d.press(panel->find("Send"));  // no star yet: SEND waits
    EXPECT_TRUE(RateController::instance->prompting());
    d.press(panel->find("Stars/Star_3"));
    for (const char* k : {"G", "O", "O", "D", "Space", "1"}) d.h.pressKey(k);
    // Fast typing: keys of one frame keep their order, a doubled letter included.
    for (const char* k : {"Z", "Z", "A"}) {
        d.h.input().feedKeyDown(k);
        d.h.input().feedKeyUp(k);
    }
    d.h.step(4);
    d.press(panel->find("Send"));
    d.h.step();
    EXPECT_FALSE(RateController::instance->prompting());
    EXPECT_TRUE(d.logged("=====Rate Success====="));
    std::ifstream in(d.h.dataDir() / RateController::reviewsFileName);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto review = nlohmann::json::parse(line);
    EXPECT_EQ(review["stars"], 4);
    EXPECT_EQ(review["comment"], "good 1zza");
    auto& analytics = ServiceBackends::of(d.h.world()).analytics();
    ASSERT_EQ(analytics.count("review"), 1);
    EXPECT_EQ(d.openedAddresses(1), std::vector<std::string>{"https://store.example/details?id=org.throwline.game"});
    EXPECT_TRUE(d.h.prefs().hasKey("IsRateGame"));
}

TEST(Rate, NotNowClosesThePromptAndGrantsNothing) {
    Desktop d(R"({"storePagePattern": "https://store.example/details"})");
    bool granted = false;
    engine::ActionList reward;
    reward += [&] { granted = true; };
    BridgeController::instance->RateGame(reward);
    d.h.step();
    d.press(d.node("ReviewPrompt/Blocker/Panel/NotNow"));
    d.h.step();
    EXPECT_FALSE(RateController::instance->prompting());
    EXPECT_FALSE(granted);
    EXPECT_FALSE(d.logged("=====Rate Success====="));
    EXPECT_TRUE(d.openedAddresses().empty());
    EXPECT_FALSE(fs::exists(d.h.dataDir() / RateController::reviewsFileName));
}

TEST(Share, WithNothingDrawnTheShareSaysSoAndGrantsNothing) {
    Desktop d;
    bool granted = false;
    engine::ActionList reward;
    reward += [&] { granted = true; };
    BridgeController::instance->ShareGame(reward);
    d.h.step(3);
    EXPECT_FALSE(granted);
    EXPECT_FALSE(d.logged("=====Share Success====="));
    EXPECT_TRUE(d.logged("no picture to share"));
    EXPECT_FALSE(fs::exists(d.pictures));
    EXPECT_NE(BridgeController::shareText("/p/Throwline-1.png").find("/p/Throwline-1.png"), std::string::npos);
}

// The house banner takes the bottom strip and the game's canvases lay out above it.
TEST(Banner, TheHouseBannerReservesItsStripAndControlsMoveAboveIt) {
    Desktop d;
    auto network = std::make_unique<LocalAdNetwork>(d.h.world());
    LocalAdNetwork* local = network.get();
    ServiceBackends::of(d.h.world()).useAdNetwork(std::move(network));
    engine::Node* upgrades = d.node("Canvas/MenuPanel/Upgrades");
    ASSERT_NE(upgrades, nullptr);
    const float before = upgrades->getComponent<engine::RectTransform>()->screenRect().y;
    local->showBanner("banner");
    d.h.step();
    ASSERT_NE(local->banner(), nullptr);
    const float strip = engine::UiSystem::of(d.h.world()).reservedBottom;
    EXPECT_NEAR(strip, 1080.f * 50.f / 320.f, 0.5f);  // a phone banner on the 1080-wide screen
    const auto shown = upgrades->getComponent<engine::RectTransform>()->screenRect();
    EXPECT_NEAR(shown.y - before, strip, 1.f);
    EXPECT_GE(shown.y, strip);
    // Nothing of the game's UI is hit inside the strip.
    auto* hit = engine::UiSystem::of(d.h.world()).raycast({540.f, strip / 2});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->node().isChildOf(local->banner()));
    // A screen over the whole game (the review prompt) covers the strip too.
    BridgeController::instance->RateGame({});
    d.h.step();
    hit = engine::UiSystem::of(d.h.world()).raycast({540.f, strip / 2});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->node().name(), "Blocker");
    d.press(d.node("ReviewPrompt/Blocker/Panel/NotNow"));
    // A thin strip on a landscape phone, the standard 32 points there (the short side is 320
    // points wide), and 50 points tall in portrait: every shown button stays above it.
    struct Size {
        int w, h;
        float strip;
    };
    for (Size s : {Size{960, 540, 54.f}, Size{1920, 1080, 108.f}, Size{540, 960, 84.4f}, Size{1080, 1920, 168.75f}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        d.h.resize(s.w, s.h);
        d.h.step(2);
        EXPECT_NEAR(engine::UiSystem::of(d.h.world()).reservedBottom, s.strip, 0.5f);
        const auto strip = contracts::houseAd::bannerStrip(local->banner())->getComponent<engine::RectTransform>();
        EXPECT_NEAR(strip->screenRect().height, s.strip, 0.5f);
        EXPECT_NEAR(strip->screenRect().width, float(s.w), 0.5f);
        for (engine::Button* b : d.node("Canvas/MenuPanel")->getComponentsInChildren<engine::Button>()) {
            auto* rt = b->getComponent<engine::RectTransform>();
            if (!rt) continue;
            EXPECT_GE(rt->screenRect().y, s.strip - 0.5f) << b->node().pathFrom(nullptr);
        }
    }
    d.h.resize(1080, 1920);
    local->hideBanner("banner");
    d.h.step();
    EXPECT_FLOAT_EQ(engine::UiSystem::of(d.h.world()).reservedBottom, 0.f);
    EXPECT_NEAR(upgrades->getComponent<engine::RectTransform>()->screenRect().y, before, 0.5f);
}

}  // namespace

namespace {

// The consent question and the settings switch both set the player's analytics choice.
TEST(Consent, TheAnswerAndTheSettingsSwitchDecideWhetherAnalyticsIsKept) {
    Desktop d;
    auto* consent = AppTrackingTransparencyController::instance;
    ASSERT_NE(consent, nullptr);
    d.h.stepSeconds(1.5);
    EXPECT_FALSE(consent->asking());  // nothing is drawn: nobody to ask
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        consent->ask();
        d.h.stepSeconds(0.5);  // it pops in as the game's popups do
        d.press(d.node(std::string("ConsentPrompt/Blocker/Panel/") + (allow ? "Allow" : "Deny")));
        EXPECT_FALSE(consent->asking());
        EXPECT_EQ(AnalyticsService::enabled(), allow);
        EXPECT_EQ(d.h.prefs().getInt(AppTrackingTransparencyController::askedKey, 0), 1);
    }
    UIController::instance->settingPanel->setActive(true);
    d.h.stepSeconds(0.5);
    engine::Node* row = d.node("Canvas/SettingPanel/Body/Analytics");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->child(2)->activeSelf());
    d.press(row);
    EXPECT_FALSE(AnalyticsService::enabled());
    EXPECT_TRUE(row->child(1)->activeSelf());
    EXPECT_FALSE(row->child(2)->activeSelf());
    BridgeController::instance->TrackingDataGame("level_start");
    EXPECT_EQ(ServiceBackends::of(d.h.world()).analytics().count("level_start"), 0);
}

// The question is built by the services, below the UI: Esc still backs out of it as its
// "don't allow" button would.
TEST(Consent, EscAnswersNo) {
    Desktop d;
    auto* consent = AppTrackingTransparencyController::instance;
    ASSERT_NE(consent, nullptr);
    AnalyticsService::setEnabled(true);
    consent->ask();
    d.h.step();
    ASSERT_TRUE(consent->asking());
    d.h.pressKey("Escape");
    d.h.step();
    EXPECT_FALSE(consent->asking());
    EXPECT_FALSE(AnalyticsService::enabled());
    EXPECT_EQ(d.h.prefs().getInt(AppTrackingTransparencyController::askedKey, 0), 1);
}

}  // namespace
