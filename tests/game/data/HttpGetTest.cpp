// The limits every transfer keeps to, against a real server on 127.0.0.1 that misbehaves.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "game/data/HttpGet.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each route breaks one expectation of a client, apart from /small, which answers normally.
// Handlers run on the server's threads, so what they share with the test is atomic.
struct BadServer {
    BadServer() {
        server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, 'x');
                // The provider never marks the body as finished, so the transfer ends when the
                // client hangs up. Sixteen chunks of 64 KB make 1 MB, so the next one is over the
                // limit.
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server.Get("/small",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "text/plain"); });
        server.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            ++loops;
            res.set_redirect("/loop");
        });
        server.Get("/away",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        server.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back for about 3 seconds (300 waits of 10 ms) unless the server is
            // being torn down.
            for (int i = 0; i < 300 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        // Binding happens before the thread starts, so port is known when the constructor returns
        // and url can be used.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~BadServer() {
        // Set before stop and join, so a handler still waiting in /silent leaves its loop and does
        // not hold up the join.
        stopping = true;
        server.stop();
        thread.join();
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::atomic<int> loops{0};
    std::atomic<bool> stopping{false};
    int port = 0;
    std::thread thread;
};

// Has no limit of its own and relies on the request to finish or time out. The reference belongs
// to get and is valid while get lives.
const HttpResponse& finish(HttpGet& get) {
    while (!get.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return get.response();
}

TEST(HttpGet, BodiesRedirectsAndProtocolsAreCapped) {
    BadServer server;
    {
        HttpGet get(server.url("/small"), 5);
        EXPECT_EQ(finish(get).status, 200);
        EXPECT_EQ(get.response().body, "{}");
    }
    {
        HttpGet get(server.url("/endless"), 5);
        EXPECT_EQ(finish(get).error, "the answer is larger than 1 MB");
        EXPECT_TRUE(get.response().body.empty());
    }
    {
        HttpGet get(server.url("/loop"), 5);
        EXPECT_FALSE(finish(get).error.empty());
        // The first request plus one for each redirect followed; the redirect after that is
        // refused without another request.
        EXPECT_EQ(server.loops.load(), 1 + httplimits::maxRedirects);
    }
    {
        HttpGet get(server.url("/away"), 5);
        EXPECT_FALSE(finish(get).error.empty()) << "a redirect may only lead to http or https";
        EXPECT_TRUE(get.response().body.empty());
    }
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x"}) {
        HttpGet get(url, 5);
        EXPECT_FALSE(finish(get).error.empty()) << url;
    }
}

// A request to a server that never answers is dropped at once when its owner goes away:
// quitting does not wait for the network.
TEST(HttpGet, DestroyingAPendingRequestDoesNotWaitForTheServer) {
    BadServer server;
    auto get = std::make_unique<HttpGet>(server.url("/silent"), 60);
    // Gives the request time to reach the handler, so that the reset meets a transfer in progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_FALSE(get->done());
    const auto start = Clock::now();
    get.reset();
    // One second is well under the 3 seconds the handler would hold the answer, so a destructor
    // that waited for it would fail here.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
}

}  // namespace
