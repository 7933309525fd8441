#include "engine/platform/Gallery.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libportal/portal.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"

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

    void pick(const std::string& mimeFilter, const std::string& title, Done done) override {
        int fds[2];
        if (::pipe(fds) != 0) {
            done(unavailable());
            return;
        }
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // zenity filters by name pattern only; the bytes are checked by whoever opens the file
        const std::string filter = mimeFilter.rfind("image/", 0) == 0
                                       ? "--file-filter=Images | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.bmp *.BMP"
                                       : "--file-filter=All files | *";
        const std::string titleArg = "--title=" + (title.empty() ? std::string("Choose a photo") : title);
        const char* argv[] = {"zenity", "--file-selection", titleArg.c_str(), filter.c_str(), nullptr};
        const int rc = posix_spawnp(&pid_, "zenity", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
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
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            if (out_.size() < 64 * 1024) out_.append(buf, size_t(n));
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return;
        pid_ = -1;
        ::close(fd_);
        fd_ = -1;
        while (!out_.empty() && (out_.back() == '\n' || out_.back() == '\r')) out_.pop_back();
        GalleryPick pick;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out_.empty())
            pick = {Outcome::Picked, out_, {}};
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
            pick = {Outcome::Cancelled, {}, {}};
        else
            pick = unavailable();  // zenity could not open a window
        auto done = std::move(done_);
        done_ = nullptr;
        if (done) done(std::move(pick));
    }

private:
    void stop() {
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

// ---- the XDP file chooser portal, answered through GLib's default main context
class PortalGallery : public GalleryBackend {
public:
    // Only where a session bus is set and someone answers for the portal: libportal itself
    // warns and limps on without a bus.
    static bool usable() {
        if (!hasEnv("DBUS_SESSION_BUS_ADDRESS")) return false;
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            g_clear_error(&error);
            return false;
        }
        bool found = false;
        for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
            const bool owner = std::string(method) == "NameHasOwner";
            GVariant* r = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                owner ? g_variant_new("(s)", "org.freedesktop.portal.Desktop") : nullptr, nullptr,
                G_DBUS_CALL_FLAGS_NONE, 500, nullptr, &error);
            if (!r) {
                g_clear_error(&error);
                continue;
            }
            if (owner) {
                gboolean has = FALSE;
                g_variant_get(r, "(b)", &has);
                found = has;
            } else {
                GVariantIter* it = nullptr;
                const char* name = nullptr;
                g_variant_get(r, "(as)", &it);
                while (g_variant_iter_next(it, "&s", &name))
                    if (std::string(name) == "org.freedesktop.portal.Desktop") found = true;
                g_variant_iter_free(it);
            }
            g_variant_unref(r);
            if (found) break;
        }
        g_object_unref(bus);
        return found;
    }

    explicit PortalGallery(std::unique_ptr<GalleryBackend> fallback) : fallback_(std::move(fallback)) {}
    ~PortalGallery() override {
        if (cancel_) {
            g_cancellable_cancel(cancel_);
            // let the cancelled call finish while this object is still here
            while (pending_ && g_main_context_iteration(nullptr, FALSE)) {
            }
            g_object_unref(cancel_);
        }
        if (portal_) g_object_unref(portal_);
    }

    void pick(const std::string& mimeFilter, const std::string& title, Done done) override {
        if (!portal_) portal_ = xdp_portal_new();
        if (!portal_) {
            fallBack(mimeFilter, title, std::move(done));
            return;
        }
        mime_ = mimeFilter;
        title_ = title;
        done_ = std::move(done);
        if (cancel_) g_object_unref(cancel_);
        cancel_ = g_cancellable_new();
        GVariant* filters = g_variant_new_parsed("[(%s, [(uint32 1, %s)])]", "Images", mimeFilter.c_str());
        pending_ = true;
        xdp_portal_open_file(portal_, nullptr, title.empty() ? "Choose a photo" : title.c_str(), filters, nullptr,
                             nullptr, XDP_OPEN_FILE_FLAG_NONE, cancel_, &PortalGallery::answered, this);
    }

    void poll() override {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (fallback_) fallback_->poll();
    }

private:
    static void answered(GObject* source, GAsyncResult* result, gpointer self) {
        auto* me = static_cast<PortalGallery*>(self);
        me->pending_ = false;
        GError* error = nullptr;
        GVariant* ret = xdp_portal_open_file_finish(XDP_PORTAL(source), result, &error);
        if (!ret) {
            const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            log::info("Gallery: the portal answered {}", error ? error->message : "nothing");
            g_clear_error(&error);
            auto done = std::move(me->done_);
            me->done_ = nullptr;
            if (cancelled) {
                if (done) done({Outcome::Cancelled, {}, {}});
            } else {
                me->fallBack(me->mime_, me->title_, std::move(done));  // no chooser behind the portal
            }
            return;
        }
        GalleryPick pick{Outcome::Cancelled, {}, {}};
        const char** uris = nullptr;
        if (g_variant_lookup(ret, "uris", "^a&s", &uris) && uris && uris[0]) {
            if (gchar* file = g_filename_from_uri(uris[0], nullptr, nullptr)) {
                pick = {Outcome::Picked, file, {}};
                g_free(file);
            } else {
                pick = {Outcome::Failed, {}, "the chosen file is not on this computer"};
            }
        }
        g_free(uris);
        g_variant_unref(ret);
        auto done = std::move(me->done_);
        me->done_ = nullptr;
        if (done) done(std::move(pick));
    }

    void fallBack(const std::string& mimeFilter, const std::string& title, Done done) {
        if (fallback_)
            fallback_->pick(mimeFilter, title, std::move(done));
        else if (done)
            done(unavailable());
    }

    std::unique_ptr<GalleryBackend> fallback_;
    XdpPortal* portal_ = nullptr;
    GCancellable* cancel_ = nullptr;
    bool pending_ = false;
    std::string mime_, title_;
    Done done_;
};

class NoGallery : public GalleryBackend {
public:
    void pick(const std::string&, const std::string&, Done done) override { done(unavailable()); }
};

}  // namespace

std::unique_ptr<GalleryBackend> Gallery::desktop() {
    std::unique_ptr<GalleryBackend> zenity;
    if (ZenityGallery::usable()) zenity = std::make_unique<ZenityGallery>();
    if (PortalGallery::usable()) return std::make_unique<PortalGallery>(std::move(zenity));
    if (zenity) return zenity;
    return std::make_unique<NoGallery>();
}

Gallery::Gallery(World& world) {
    std::weak_ptr<bool> alive = alive_;
    world.addStageHandler(Stage::Input, stageOrder::kGallery, [this, alive] {
        if (!alive.expired() && *busy_ && backend_) backend_->poll();
    });
}

Gallery::~Gallery() = default;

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
    std::weak_ptr<bool> busy = busy_;
    backend_->pick(mimeFilter, title, [busy, done = std::move(done)](GalleryPick pick) {
        if (auto b = busy.lock()) *b = false;
        if (done) done(std::move(pick));
    });
}

}  // namespace engine
