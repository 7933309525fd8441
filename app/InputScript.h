#pragma once
// InputScript: the events of an --input file, fed to the window at the start of the frames
// they name, through Window::dispatch (the path SDL's own events take).
//
// One JSON object a line (blank lines are skipped); coordinates are window pixels from the
// top left:
//   {"frame":N,"event":"down","x":PX,"y":PY}        also "up" and "move"
//   {"frame":N,"event":"key","key":"Escape"}         pressed at N, released at N+1
//   {"frame":N,"event":"keydown","key":"D"}          held until a "keyup" of that key
//   {"frame":N,"event":"focus","on":false}
//   {"frame":N,"event":"resize","w":W,"h":H}
//   {"frame":N,"event":"drop","path":"/some/file.png"}
// A line that is not one of these is an error naming the file and the line number.
#include <istream>
#include <string>
#include <vector>

#include "engine/platform/Window.h"

namespace engine {
class World;
}

class InputScript {
public:
    // False with `error` set ("FILE:LINE: what is wrong") when the file cannot be read or a
    // line is bad; nothing is kept then.
    bool load(const std::string& path, std::string& error);
    bool parse(std::istream& in, const std::string& name, std::string& error);

    // Dispatches every event due by `frame` (in file order within a frame) that has not gone yet.
    void feed(int frame, engine::Window& window, engine::World& world);
    bool empty() const { return items_.empty(); }
    int lastFrame() const { return items_.empty() ? -1 : items_.back().frame; }

private:
    struct Item {
        int frame;
        engine::WindowEvent event;
    };
    std::vector<Item> items_;  // by frame, file order kept within one frame
    size_t next_ = 0;
};
