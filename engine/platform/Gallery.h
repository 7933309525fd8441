#pragma once
// Gallery: the user picks one image file, as a world service (world.service<Gallery>()).
//
// On a desktop the picker is the desktop's own file chooser: the XDG desktop portal (through
// libportal) when a session bus is there, else `zenity --file-selection` when zenity is
// installed and a display is open. Both run beside the game; the answer is delivered on the
// main thread at Stage::Input, exactly once per pick. With neither, the pick answers at once
// with Outcome::Unavailable and a message for the player. Another platform (or a test)
// plugs its own picker in with useBackend.
//
// The path a picker returns is whatever the user chose: the caller treats the file as
// untrusted.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"

namespace engine {

struct GalleryPick {
    enum class Outcome { Picked, Cancelled, Unavailable, Failed };
    Outcome outcome = Outcome::Cancelled;
    std::string path;     // Picked: the chosen file
    std::string message;  // Unavailable / Failed: what the player is told
};

class GalleryBackend {
public:
    using Done = std::function<void(GalleryPick)>;
    virtual ~GalleryBackend() = default;
    // Starts one pick; `done` runs once, later or at once, on the thread that calls poll.
    virtual void pick(const std::string& mimeFilter, const std::string& title, Done done) = 0;
    // Called every frame on the main thread while a pick is open.
    virtual void poll() {}
};

class Gallery : public Service {
public:
    static constexpr const char* kNoChooser = "no file chooser on this desktop; drop an image on the window";

    explicit Gallery(World& world);
    ~Gallery() override;

    // One image file: `mimeFilter` like "image/*", `title` may be empty. A pick asked while
    // another is open answers Failed at once (the first one stays open).
    void pickImage(const std::string& mimeFilter, const std::string& title, GalleryBackend::Done done);
    bool busy() const { return *busy_; }
    void useBackend(std::unique_ptr<GalleryBackend> backend);
    // The desktop picker chain (portal, then zenity); what the world starts with.
    static std::unique_ptr<GalleryBackend> desktop();

private:
    std::unique_ptr<GalleryBackend> backend_;
    std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
