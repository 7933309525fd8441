// The desktop portal's file chooser: the plugin behind engine/platform/PortalGallery.h.
#include <libportal/portal.h>

#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/platform/PortalGallery.h"

namespace engine {
namespace {

using Outcome = GalleryPick::Outcome;

// ---- the XDP file chooser portal, answered through GLib's default main context
class PortalGallery : public GalleryBackend {
public:
    // Only where a session bus is set and someone answers for the portal: libportal itself
    // warns and limps on without a bus.
    static bool usable() {
        // Gives up early on an unset or empty address, before GLib is asked to connect.
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!address || !*address) return false;
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            g_clear_error(&error);
            return false;
        }
        bool found = false;
        // Asks first whether the portal is running now, then whether the bus could start it on
        // demand. Either is enough, so the second question is put only when the first did not find
        // it.
        for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
            const bool owner = std::string(method) == "NameHasOwner";
            // Blocks the caller for at most 500 ms per question.
            GVariant* r = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                owner ? g_variant_new("(s)", "org.freedesktop.portal.Desktop") : nullptr, nullptr,
                G_DBUS_CALL_FLAGS_NONE, 500, nullptr, &error);
            if (!r) {
                // Also sets the pointer back to null, as the next call needs; a failed first
                // question still leaves the second to be tried.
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
                // "&s" borrows each name from the reply, so the names must not be freed and r has
                // to outlive the loop.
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

    PortalGallery(std::unique_ptr<GalleryBackend> fallback, PortalLogFunction* log)
        : fallback_(std::move(fallback)), log_(log) {}
    ~PortalGallery() override {
        if (cancel_) {
            // answered() holds a bare pointer to this object. Cancelling makes the open call
            // finish with an error, so the waiting done callback may run with Cancelled from
            // inside this destructor.
            g_cancellable_cancel(cancel_);
            // let the cancelled call finish while this object is still here
            while (pending_ && g_main_context_iteration(nullptr, FALSE)) {
            }
            g_object_unref(cancel_);
        }
        if (portal_) g_object_unref(portal_);
    }

    // Returns at once; the answer arrives later through answered(). The portal object is made on
    // the first pick and kept for later ones.
    void pick(const std::string& mimeFilter, const std::string& title, Done done) override {
        if (!portal_) portal_ = xdp_portal_new();
        if (!portal_) {
            fallBack(mimeFilter, title, std::move(done));
            return;
        }
        // Kept so that answered() can repeat the same request to the fallback when the portal
        // fails.
        mime_ = mimeFilter;
        title_ = title;
        done_ = std::move(done);
        if (cancel_) g_object_unref(cancel_);
        // A cancellable stays cancelled once used, so each pick gets a new one.
        cancel_ = g_cancellable_new();
        // One filter labelled "Images", holding a single rule made from mimeFilter.
        GVariant* filters = g_variant_new_parsed("[(%s, [(uint32 1, %s)])]", "Images", mimeFilter.c_str());
        pending_ = true;
        xdp_portal_open_file(portal_, nullptr, title.empty() ? "Choose a photo" : title.c_str(), filters, nullptr,
                             nullptr, XDP_OPEN_FILE_FLAG_NONE, cancel_, &PortalGallery::answered, this);
    }

    // The portal's answer is delivered only while this context runs, so the owner has to keep
    // calling poll() after pick(). FALSE keeps it from waiting when nothing is ready. The fallback
    // is polled too, since it may have taken over the request.
    void poll() override {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (fallback_) fallback_->poll();
    }

private:
    static void answered(GObject* source, GAsyncResult* result, gpointer self) {
        auto* me = static_cast<PortalGallery*>(self);
        // Cleared first, as the destructor's loop waits on it.
        me->pending_ = false;
        GError* error = nullptr;
        GVariant* ret = xdp_portal_open_file_finish(XDP_PORTAL(source), result, &error);
        if (!ret) {
            // Tested before the error is cleared below. Cancellation ends the pick, while any
            // other error sends the request on to the fallback.
            const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            me->log_(log::Level::Info,
                     std::string("Gallery: the portal answered ") + (error ? error->message : "nothing"));
            g_clear_error(&error);
            // Taken out of the object before it is called, so a callback that starts another
            // pick() can store its own done_ without losing it here.
            auto done = std::move(me->done_);
            me->done_ = nullptr;
            if (cancelled) {
                if (done) done({Outcome::Cancelled, {}, {}});
            } else {
                me->fallBack(me->mime_, me->title_, std::move(done));  // no chooser behind the portal
            }
            return;
        }
        // Stays Cancelled when the reply names no file.
        GalleryPick pick{Outcome::Cancelled, {}, {}};
        const char** uris = nullptr;
        // "^a&s" allocates the array but borrows its strings from ret, so g_free releases the
        // array alone, and ret is kept until the URI has been read. Only the first file counts.
        if (g_variant_lookup(ret, "uris", "^a&s", &uris) && uris && uris[0]) {
            // Gives null for a URI that is not a local file, which becomes Failed.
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

    // With no fallback the callback still gets an answer, so the caller is not left waiting.
    void fallBack(const std::string& mimeFilter, const std::string& title, Done done) {
        if (fallback_)
            fallback_->pick(mimeFilter, title, std::move(done));
        else if (done)
            done({Outcome::Unavailable, {}, Gallery::kNoChooser});
    }

    std::unique_ptr<GalleryBackend> fallback_;
    // Called without a test in answered(), so it must not be null.
    PortalLogFunction* log_;
    XdpPortal* portal_ = nullptr;
    GCancellable* cancel_ = nullptr;
    bool pending_ = false;
    std::string mime_, title_;
    Done done_;
};

}  // namespace
}  // namespace engine

// When the portal is not usable the result is null and `fallback` is untouched, so the caller can
// go on using it. Otherwise it is moved into the new object, which passes to the caller as a bare
// pointer.
extern "C" __attribute__((visibility("default"))) engine::GalleryBackend* throwline_portal_gallery_v1(
    std::unique_ptr<engine::GalleryBackend>& fallback, engine::PortalLogFunction* log) {
    if (!engine::PortalGallery::usable()) return nullptr;
    return new engine::PortalGallery(std::move(fallback), log);
}

// The entry point must match the contract's type exactly.
static_assert(std::is_same_v<decltype(throwline_portal_gallery_v1), engine::PortalGalleryFunction>);
