/*
 * Tests how promoted videos, icons and banners are chosen, downloaded, cached and shown. SetUrl
 * hands the loader its addresses and switches; GetVideoURL then picks the day's video, GetVideo
 * fetches a file into the cache folder, and the scene shows or hides its views by the switches.
 * Downloads run on a worker against a local HTTP server, so those tests step frames and sleep in
 * real time until the callback arrives. Promo points the cache at a temporary folder and restores
 * the environment afterwards.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/media/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"
#include "game/data/CalendarClock.h"
#include "game/services/CrossPromotionController.h"
#include "game/services/CrossPromotionControllerScene.h"
#include "tests/game/services/ServicesFixture.h"

namespace fs = std::filesystem;

namespace {

// The cross-promotion loader in a services world, with the cache folder in the test's own
// temporary folder.
struct Promo : ServicesWorld {
    explicit Promo(const std::string& extra = "{}") : ServicesWorld(remoteDocument(kAdsFromTheStart), extra) {
        const char* old = std::getenv("XDG_CACHE_HOME");
        // An unset variable and an empty one are both kept as an empty string, and the destructor
        // then removes the variable. The XDG rules treat the two alike.
        savedCache = old ? old : "";
        setenv("XDG_CACHE_HOME", (h.dataDir() / "cache").c_str(), 1);
        step();
    }
    // The environment and the clock function belong to the whole process, so later tests would
    // inherit this test's folder and date if they were left in place.
    ~Promo() {
        if (savedCache.empty())
            unsetenv("XDG_CACHE_HOME");
        else
            setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
        CalendarClock::setNow(nullptr);
    }
    CrossPromotionController& loader() { return *CrossPromotionController::instance; }
    void onDay(int day) {
        CalendarClock::setNow([day] { return std::optional<LocalNow>(LocalNow{{2026, 12, day, 12, 0, 0}, 0}); });
    }
    // Runs frames (with real time for the worker) until `done`.
    template <class F>
    bool waitFor(F done, double seconds = 5) {
        // Each round sleeps 5 ms, so 200 rounds make about one real second and the default allows
        // five.
        for (int i = 0; i < seconds * 200 && !done(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more, so that work finished in the last round still counts.
        return done();
    }
    std::vector<std::string> cacheFiles() {
        std::vector<std::string> out;
        // With an error code, a folder that does not exist gives an empty list instead of an
        // exception.
        std::error_code ec;
        for (auto& e : fs::directory_iterator(CrossPromotionController::cacheFolder(), ec))
            out.push_back(e.path().filename().string());
        // Directory order is unspecified, and sorting makes the lists comparable.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string savedCache;
};

TEST(CrossPromotion, TheVideoAndItsGameChangeOnceADayInListOrder) {
    {
        // Nothing to promote: the address stays empty.
        Promo empty;
        EXPECT_EQ(empty.loader().GetVideoURL(), "");
    }
    Promo s;
    // A dash separates the entries, so this gives three videos and three games that advance
    // together.
    s.loader().SetUrl("", "", "A-B-C", "X-Y-Z", "", 1, 1, 1, 1, 1, 1, 1);
    struct Step {
        int day;
        const char* video;
        const char* app;
    };
    // Days on which the game does not ask do not count.
    const Step steps[] = {{10, "A", "X"}, {10, "A", "X"}, {11, "B", "Y"},
                          {14, "C", "Z"}, {15, "A", "X"}, {15, "A", "X"}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.day);
        s.onDay(st.day);
        // The address is asked for first, because that call makes the day's choice which
        // AndroidAppPackage then reflects.
        EXPECT_EQ(s.loader().GetVideoURL(), st.video);
        EXPECT_EQ(s.loader().AndroidAppPackage, st.app);
    }
}

TEST(CrossPromotion, EmptyRemoteAddressesComeFromTheShippedCatalogue) {
    Promo s;
    // Every address is empty here, so the icon, the videos and the banner all have to come from
    // the catalogue.
    s.loader().SetUrl("", "", "", "", "", 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(s.loader().iconURL, "CrossPromotion/Icon.png");
    ASSERT_EQ(s.loader().videoURLList.size(), 2u);
    EXPECT_EQ(s.loader().videoURLList[0], "CrossPromotion/Promo0.mp4");
    ASSERT_TRUE(s.loader().appIcon);  // a content file: loaded at once
    EXPECT_GT(s.loader().appIcon->size.x, 0);
    ASSERT_TRUE(s.loader().appBanner);
}

// The scene's views: two video views with players, the icon and the banner.
struct Views {
    explicit Views(engine::World& w) {
        auto view = [&](const char* name, bool video) {
            engine::Node& n = w.create(name);
            n.addComponent<engine::RectTransform>();
            if (video) {
                // A video view needs both parts: the player decodes the frames, and the RawImage
                // draws the player's texture.
                n.addComponent<engine::RawImage>();
                n.addComponent<engine::VideoPlayer>();
            } else {
                n.addComponent<engine::Image>();
            }
            return engine::Ref<engine::Node>(&n);
        };
        engine::Node& n = w.create("CrossPromotionControllerScene");
        scene = &n.addComponent<CrossPromotionControllerScene>();
        // The views are assigned before the next frame runs, so the scene has all four when it
        // starts.
        scene->videoStart = view("VideoStart", true);
        scene->video = view("VideoEnd", true);
        scene->icon = view("Icon", false);
        scene->banner = view("Banner", false);
    }
    std::vector<engine::Node*> all() const {
        return {scene->videoStart.get(), scene->video.get(), scene->icon.get(), scene->banner.get()};
    }
    CrossPromotionControllerScene* scene = nullptr;
};

TEST(CrossPromotion, SwitchedOffEveryViewStaysHidden) {
    Promo s;
    // The last switch turns off everything, even with the six before it on.
    s.loader().SetUrl("", "", "", "", "", 1, 1, 1, 1, 1, 1, 0);
    Views v(s.h.world());
    s.step();
    for (auto* n : v.all()) EXPECT_FALSE(n->activeSelf()) << n->name();
    // Explicit calls must respect the switch as well, not only the scene's own start.
    v.scene->showVideoCrossPromotion();
    v.scene->showVideoCrossPromotionStart();
    v.scene->showBannerCrossPromotion();
    v.scene->showIconCrossPromotion();
    for (auto* n : v.all()) EXPECT_FALSE(n->activeSelf()) << n->name();
}

TEST(CrossPromotion, SwitchedOnTheStartVideoPlaysTheShippedClip) {
    Promo s;
    // The second switch, for the video at the end of a game, is the only one off.
    s.loader().SetUrl("", "", "", "", "", 1, 0, 1, 1, 1, 1, 1);
    Views v(s.h.world());
    s.step();
    engine::Node* start = v.scene->videoStart.get();
    ASSERT_TRUE(start->activeSelf());
    auto* player = start->getComponent<engine::VideoPlayer>();
    ASSERT_TRUE(player->isPlaying()) << player->error();
    const auto first = player->texture()->pixels();
    s.stepSeconds(1);
    EXPECT_GT(player->framesShown(), 10);
    EXPECT_NE(player->texture()->pixels(), first);  // the picture moves
    // The view shares the player's texture, so new frames appear without being handed over.
    EXPECT_EQ(start->getComponent<engine::RawImage>()->texture, player->texture());
    // The end-game switch is off; the icon waits for its own call.
    v.scene->showVideoCrossPromotion();
    EXPECT_FALSE(v.scene->video->activeSelf());
    v.scene->showIconCrossPromotion();
    EXPECT_TRUE(v.scene->icon->activeSelf());
}

// A media server on 127.0.0.1 with a good file, a huge one, a slow one and broken answers.
struct MediaServer {
    MediaServer() {
        server.Get("/media/good.mp4", [](const httplib::Request&, httplib::Response& res) {
            // 3000 bytes stay under the file caps of both download tests.
            res.set_content(std::string(3000, 'v'), "video/mp4");
        });
        server.Get("/media/huge.mp4", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(20000, 'h'), "video/mp4");  // declares its length
        });
        server.Get("/media/endless.mp4", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("video/mp4", [](size_t, httplib::DataSink& sink) {
                // Without a declared length, the cap can only be noticed by counting the bytes as
                // they arrive.
                const std::string chunk(1000, 'e');
                return sink.write(chunk.data(), chunk.size());  // no length, never ends
            });
        });
        server.Get("/media/slow.mp4", [this](const httplib::Request&, httplib::Response& res) {
            // 40 pauses of 50 ms make 2 s, four times the 0.5 s timeout in the test. The loop also
            // ends once the server stops, so the destructor is not held up.
            for (int i = 0; i < 40 && server.is_running(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            res.set_content("late", "video/mp4");
        });
        server.Get("/media/missing.mp4", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Get("/media/cut.mp4", [](const httplib::Request&, httplib::Response& res) {
            // The answer promises 5000 bytes but sends 500 before it breaks off, so a loader has
            // to notice that the body is short.
            res.set_content_provider(5000, "video/mp4", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;  // the connection drops after the first piece
                const std::string piece(500, 'c');
                sink.write(piece.data(), piece.size());
                return true;
            });
        });
        server.Get("/media/to-ftp.mp4", [](const httplib::Request&, httplib::Response& res) {
            // The first address is plain http and only the redirect leaves it, so checking the
            // address that was asked for is not enough here.
            res.set_redirect("ftp://127.0.0.1/secret.mp4");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~MediaServer() {
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

TEST(CrossPromotionDownloads, OnlyWholeAnswersWithinTheCapsLandInTheCache) {
    // Declared before the loader, so the server is still answering while the loader is taken down.
    MediaServer media;
    Promo s(R"({"crossPromotionMaxFileBytes": 10000, "crossPromotionTimeoutSeconds": 0.5})");
    struct Case {
        const char* path;
        bool lands;
    };
    const Case cases[] = {
        {"/media/good.mp4", true},    {"/media/huge.mp4", false},    {"/media/endless.mp4", false},
        {"/media/slow.mp4", false},   {"/media/missing.mp4", false}, {"/media/cut.mp4", false},
        {"/media/to-ftp.mp4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        bool answered = false;
        // The starting text tells an answer with an empty path, which means failure, from no
        // answer at all.
        std::string got = "unset";
        s.loader().GetVideo(media.url(c.path), [&](std::string path) {
            answered = true;
            got = path;
        });
        // A failed download must call back too. Waiting here also matters because the callback
        // writes to variables of this loop round.
        ASSERT_TRUE(s.waitFor([&] { return answered; }));
        EXPECT_EQ(got.empty(), !c.lands);
    }
    // Nothing half-written: only the good file is there, whole.
    EXPECT_EQ(s.cacheFiles(), std::vector<std::string>{"good.mp4"});
    EXPECT_EQ(fs::file_size(CrossPromotionController::cacheFolder() / "good.mp4"), 3000u);
    // A second ask is answered from the cache, at once.
    bool again = false;
    // No frame is stepped before the check, so the callback must run inside the call itself.
    s.loader().GetVideo(media.url("/media/good.mp4"), [&](std::string path) { again = !path.empty(); });
    EXPECT_TRUE(again);
    // Addresses that are not http(s), or name no file, are refused without a request.
    for (const char* bad : {"ftp://127.0.0.1/a.mp4", "http://127.0.0.1:1/", "file:///etc/passwd"}) {
        SCOPED_TRACE(bad);
        std::string path = "unset";
        // A refusal also calls back at once, with an empty path.
        s.loader().GetVideo(bad, [&](std::string p) { path = p; });
        EXPECT_EQ(path, "");
    }
}

TEST(CrossPromotionDownloads, TheFolderCapEvictsTheOldestFilesFirst) {
    MediaServer media;
    // Room is made for the largest allowed file, not for the 3000 bytes that actually come. The
    // three old files hold 6000 bytes, and 6000 + 4000 exceeds 9000; without old0 it is 4000 +
    // 4000 = 8000, which fits. Counting only the real 3000 would have reached exactly 9000.
    Promo s(R"({"crossPromotionMaxFileBytes": 4000, "crossPromotionCacheBytes": 9000})");
    const auto folder = CrossPromotionController::cacheFolder();
    fs::create_directories(folder);
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 3; ++i) {
        const auto file = folder / ("old" + std::to_string(i) + ".mp4");
        std::ofstream(file) << std::string(2000, 'o');
        // Files written in quick succession have no dependable order, so their ages are set by
        // hand: old0 is 10 hours old, old1 9 and old2 8.
        fs::last_write_time(file, now - std::chrono::hours(10 - i));
    }
    bool answered = false;
    s.loader().GetVideo(media.url("/media/good.mp4"), [&](std::string) { answered = true; });
    ASSERT_TRUE(s.waitFor([&] { return answered; }));
    // 6000 old bytes + room for a 4000-byte download under 9000: the oldest went.
    EXPECT_EQ(s.cacheFiles(), (std::vector<std::string>{"good.mp4", "old1.mp4", "old2.mp4"}));
}

TEST(CrossPromotionDownloads, CacheNamesStayInsideTheFolder) {
    // The query and the fragment are dropped, leaving the last part of the path as the file name.
    EXPECT_EQ(CrossPromotionController::cacheName("http://x/a/promo.mp4?v=2#t"), "promo.mp4");
    // A parent-folder step gives no name, just like an address that ends in a slash, and GetVideo
    // refuses an address without one.
    EXPECT_EQ(CrossPromotionController::cacheName("http://x/a/.."), "");
    EXPECT_EQ(CrossPromotionController::cacheName("http://x/"), "");
    // The percent sign becomes an underscore and %2F is not decoded, so no slash appears and the
    // dots remain ordinary characters within one file name.
    EXPECT_EQ(CrossPromotionController::cacheName("http://x/a%2F..%2Fb"), "a_2F.._2Fb");
}

}  // namespace
