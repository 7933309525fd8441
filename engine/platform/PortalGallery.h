#pragma once
// The contract between Gallery and the portal plugin (libthrowline-portal.so), which holds
// libportal and the GLib, GIO and D-Bus libraries behind it: they load the first time a pick
// is asked for where a session bus is set, not at exec. Both sides are built from this tree by
// the same compiler: a C++ interface (GalleryBackend) behind one C entry point whose name
// carries the contract's version.
#include <memory>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/Gallery.h"

namespace engine {

// The plugin writes its lines through the game's log, which it does not link.
using PortalLogFunction = void(log::Level level, std::string_view message);
// The portal's chooser, which falls back on `fallback` (taken) when the portal finds no
// chooser; null, `fallback` untouched, when no portal answers on the session bus.
using PortalGalleryFunction = GalleryBackend*(std::unique_ptr<GalleryBackend>& fallback, PortalLogFunction* log);

inline constexpr const char* kPortalPlugin = "throwline-portal";
inline constexpr const char* kPortalGalleryEntry = "throwline_portal_gallery_v1";

}  // namespace engine
