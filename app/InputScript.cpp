/*
 * Turns a script of JSON lines into window events and replays them by frame number. load() opens
 * the file and hands the stream to parse(), which sends each line that is not blank through
 * parseLine() and, once all have passed, sorts the events and stores them in items_. feed() then
 * walks items_ with the cursor next_, which only moves forward between parses, so an event goes
 * out once. Another successful parse replaces the events and puts the cursor back at the start.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

using Kind = engine::WindowEvent::Kind;
using nlohmann::json;

namespace {

// The line's reason for being refused, or empty when `out` holds its events.
std::string parseLine(const json& j, std::vector<std::pair<int, engine::WindowEvent>>& out) {
    if (!j.is_object()) return "a line must be one JSON object";
    auto it = j.find("frame");
    // Read as long long, so that an oversized number is refused here instead of being cut down by
    // the cast to int. The upper bound also leaves room for the frame + 1 that a "key" line adds.
    if (it == j.end() || !it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 100000000)
        return "\"frame\" must be a whole number from 0";
    const int frame = static_cast<int>(it->get<long long>());
    auto ev = j.find("event");
    if (ev == j.end() || !ev->is_string())
        return "\"event\" must be a text: down, up, move, key, keydown, keyup, focus, resize or drop";
    const std::string name = ev->get<std::string>();

    auto number = [&](const char* key, double& v) {
        auto f = j.find(key);
        if (f == j.end() || !f->is_number()) return false;
        v = f->get<double>();
        return v >= 0 && v <= 100000;
    };
    engine::WindowEvent e;
    if (name == "down" || name == "up" || name == "move") {
        double x = 0, y = 0;
        if (!number("x", x) || !number("y", y))
            return "\"" + name + "\" needs \"x\" and \"y\", window pixels from the top left";
        e.kind = name == "down" ? Kind::PointerDown : name == "up" ? Kind::PointerUp : Kind::PointerMove;
        e.position = {float(x), float(y)};
        out.push_back({frame, e});
        return {};
    }
    if (name == "key" || name == "keydown" || name == "keyup") {
        auto k = j.find("key");
        if (k == j.end() || !k->is_string())
            return "\"" + name + "\" needs \"key\", an SDL key name such as \"Escape\"";
        const std::string key = engine::Window::keyName(k->get<std::string>());
        if (key.empty())
            return "\"" + k->get<std::string>() + "\" is not an SDL key name (\"Escape\", \"Space\", \"D\", \"F11\")";
        e.text = key;
        e.kind = name == "keyup" ? Kind::KeyUp : Kind::KeyDown;
        out.push_back({frame, e});
        // push_back() copied e, so changing its kind now leaves the stored press alone. A "key" at
        // frame 5 yields KeyDown at 5 and KeyUp at 6.
        if (name == "key") {  // a press: let go in the next frame
            e.kind = Kind::KeyUp;
            out.push_back({frame + 1, e});
        }
        return {};
    }
    if (name == "focus") {
        auto on = j.find("on");
        if (on == j.end() || !on->is_boolean()) return "\"focus\" needs \"on\": true or false";
        e.kind = Kind::Focus;
        e.on = on->get<bool>();
        out.push_back({frame, e});
        return {};
    }
    if (name == "resize") {
        auto w = j.find("w"), h = j.find("h");
        // The order of the tests matters: end() must not be dereferenced, and the value is known
        // to be a whole number before it is compared.
        auto ok = [&](json::const_iterator v) {
            return v != j.end() && v->is_number_integer() && *v >= 1 && *v <= 8192;
        };
        if (!ok(w) || !ok(h)) return "\"resize\" needs \"w\" and \"h\", whole pixels from 1 to 8192";
        e.kind = Kind::Resize;
        e.size = {w->get<int>(), h->get<int>()};
        out.push_back({frame, e});
        return {};
    }
    if (name == "drop") {
        auto p = j.find("path");
        if (p == j.end() || !p->is_string() || p->get<std::string>().empty())
            return "\"drop\" needs \"path\", the dropped file";
        e.kind = Kind::Drop;
        e.text = p->get<std::string>();
        out.push_back({frame, e});
        return {};
    }
    return "unknown event \"" + name + "\" (down, up, move, key, keydown, keyup, focus, resize, drop)";
}

}  // namespace

bool InputScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    return parse(in, path, error);
}

bool InputScript::parse(std::istream& in, const std::string& name, std::string& error) {
    std::vector<std::pair<int, engine::WindowEvent>> events;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions turned off, bad JSON comes back as a discarded value, which is tested
        // before parseLine() looks at it.
        const json j = json::parse(line, nullptr, false);
        const std::string why = j.is_discarded() ? std::string("not JSON") : parseLine(j, events);
        if (!why.empty()) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    // Lines may name frames in any order, while feed() stops at the first event that is not due.
    // Stability keeps file order within a frame: a "key" at 5 followed by a "down" at 6 gives the
    // KeyUp first at 6, then the PointerDown.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // Reached only when no line was refused, so a failed parse leaves the events and the cursor of
    // an earlier one as they were.
    items_.clear();
    for (auto& [frame, e] : events) items_.push_back({frame, std::move(e)});
    next_ = 0;
    return true;
}

// The test is <= and not ==, so events of frames that were skipped still go out at the next call.
void InputScript::feed(int frame, engine::Window& window, engine::World& world) {
    while (next_ < items_.size() && items_[next_].frame <= frame) window.dispatch(world, items_[next_++].event);
}
