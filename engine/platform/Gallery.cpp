/*
 * Lets the player choose an image in a chooser outside the game and reports the result through a
 * callback. Gallery picks a backend at the first request and raises a shared busy flag, which is
 * lowered just before the caller's callback runs. While it is raised, the Input stage polls the
 * backend. With zenity, pick starts a child process and a later poll collects its output and exit
 * status; a chooser that cannot start calls back from inside pick.
 */
#include "engine/platform/Gallery.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Plugin.h"
#include "engine/platform/PortalGallery.h"

// POSIX leaves this declaration to the program. It hands the game's environment, display variables
// included, to the child.
extern char** environ;

namespace engine {

namespace {

using Outcome = GalleryPick::Outcome;

GalleryPick unavailable() { return {Outcome::Unavailable, {}, Gallery::kNoChooser}; }

bool hasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    // For "/usr/bin:/bin", 13 characters long, start goes 0, 9, 14 and the loop ends. An empty
    // entry leaves just the program name, which means the working directory.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// ---- zenity: a child process whose standard output is the chosen path
class ZenityGallery : public GalleryBackend {
public:
    static bool usable() { return (hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY")) && onPath("zenity"); }

    ~ZenityGallery() override { stop(); }

    // done runs at once if the pipe or the process cannot be made, otherwise from poll. The read
    // end is non-blocking because poll runs within a frame.
    void pick(const std::string& mimeFilter, const std::string& title, Done done) override {
        int fds[2];
        if (::pipe(fds) != 0) {
            done(unavailable());
            return;
        }
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child: the pipe's write end becomes its standard output, and
        // the read end is closed there.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // zenity filters by name pattern only; the bytes are checked by whoever opens the file
        const std::string filter = mimeFilter.rfind("image/", 0) == 0
                                       ? "--file-filter=Images | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.bmp *.BMP"
                                       : "--file-filter=All files | *";
        const std::string titleArg = "--title=" + (title.empty() ? std::string("Choose a photo") : title);
        // argv only borrows the characters of titleArg and filter, so both strings must live until
        // the spawn call returns.
        const char* argv[] = {"zenity", "--file-selection", titleArg.c_str(), filter.c_str(), nullptr};
        const int rc = posix_spawnp(&pid_, "zenity", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            // A failed spawn leaves the pid unspecified; -1 makes poll and stop ignore it.
            pid_ = -1;
            done(unavailable());
            return;
        }
        fd_ = fds[0];
        out_.clear();
        done_ = std::move(done);
    }

    void poll() override {
        if (pid_ <= 0) return;
        char buf[4096];
        // Empties the pipe at each poll, so a child with much to write does not stay blocked. Zero
        // (end of output) or -1 (nothing yet) ends the loop.
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            // Past 64 KiB the output is still read but thrown away, which bounds memory without
            // stalling the child.
            if (out_.size() < size_t{64} * 1024) out_.append(buf, size_t(n));
        }
        int status = 0;
        // WNOHANG returns 0 while the chooser is still open, so the result waits for a later poll.
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return;
        pid_ = -1;
        ::close(fd_);
        fd_ = -1;
        while (!out_.empty() && (out_.back() == '\n' || out_.back() == '\r')) out_.pop_back();
        GalleryPick pick;
        // Exit 0 with a path is a pick and exit 1 a cancel. Anything else, such as death by a
        // signal or exit 0 without output, counts as no chooser.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out_.empty())
            pick = {Outcome::Picked, out_, {}};
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
            pick = {Outcome::Cancelled, {}, {}};
        else
            pick = unavailable();  // zenity could not open a window
        // Moved out and cleared before the call, so a callback that starts another pick does not
        // have its new done_ wiped.
        auto done = std::move(done_);
        done_ = nullptr;
        if (done) done(std::move(pick));
    }

private:
    void stop() {
        // Waiting after the signal reaps the child, so no zombie remains. The pending callback is
        // not called.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
        pid_ = -1;
        fd_ = -1;
    }
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string out_;
    Done done_;
};

// Answers immediately, so pickImage always has a backend to call.
class NoGallery : public GalleryBackend {
public:
    void pick(const std::string&, const std::string&, Done done) override { done(unavailable()); }
};

}  // namespace

// Prefers the portal, then zenity, then a backend that only reports the lack of a chooser. The
// portal receives zenity by reference; if it returns null, whatever is still held here is used.
std::unique_ptr<GalleryBackend> Gallery::desktop() {
    std::unique_ptr<GalleryBackend> zenity;
    if (ZenityGallery::usable()) zenity = std::make_unique<ZenityGallery>();
    // The portal's plugin (GLib, GIO, libportal) loads only where a session bus could answer.
    if (hasEnv("DBUS_SESSION_BUS_ADDRESS"))
        if (const Plugin* plugin = Plugin::load(kPortalPlugin))
            if (auto* open = plugin->entry<PortalGalleryFunction>(kPortalGalleryEntry))
                if (GalleryBackend* portal = open(zenity, &log::write)) return std::unique_ptr<GalleryBackend>(portal);
    if (zenity) return zenity;
    return std::make_unique<NoGallery>();
}

Gallery::Gallery(World& world) {
    // The handler can outlive this object in the world; the expired pointer stops it before it
    // touches a member.
    std::weak_ptr<bool> alive = alive_;
    world.addStageHandler(Stage::Input, stageOrder::kGallery, [this, alive] {
        if (!alive.expired() && *busy_ && backend_) backend_->poll();
    });
}

Gallery::~Gallery() = default;

// Destroying the old backend can drop a pick without calling back, as zenity's does, so the flag
// is reset here; otherwise later picks would be refused.
void Gallery::useBackend(std::unique_ptr<GalleryBackend> backend) {
    backend_ = std::move(backend);
    *busy_ = false;
}

void Gallery::pickImage(const std::string& mimeFilter, const std::string& title, GalleryBackend::Done done) {
    if (*busy_) {
        if (done) done({Outcome::Failed, {}, "the file chooser is already open"});
        return;
    }
    // The desktop is asked only when a pick is wanted: a run that never picks never probes
    // the session bus or the PATH.
    if (!backend_) backend_ = desktop();
    *busy_ = true;
    // The callback holds the flag weakly and not this object, so a late answer remains harmless to
    // a destroyed Gallery.
    std::weak_ptr<bool> busy = busy_;
    backend_->pick(mimeFilter, title, [busy, done = std::move(done)](GalleryPick pick) {
        // Lowered before done runs, so done may call pickImage again.
        if (auto b = busy.lock()) *b = false;
        if (done) done(std::move(pick));
    });
}

}  // namespace engine
