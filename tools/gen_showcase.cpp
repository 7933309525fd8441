// Showcase scenes for the content screenshots: Scenes/Showcase_*.json, pictures of the
// generated content with no game controller in them (cameras, a sun, the prefabs and UI
// labels). Each is meant to be opened with
//
//     throwline --scene Showcase_<Name> --frames 30 --screenshot out.png --size WxH
//
// at the size named beside it below: the labels over the 3D lineups are placed by projecting
// the models' feet through the camera here, so they sit right only at that aspect ratio.
//
// What to show is read from the other generators' output (which maps exist, which icons), so
// a new icon or map shows up on the next run. Deterministic like every generator.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Math.h"
#include "game/data/StaticVar.h"
#include "tools/ContentNames.h"
#include "tools/GenCommon.h"

using namespace gen;
namespace fs = std::filesystem;

namespace {

// ---- scene pieces ----------------------------------------------------------------------------

struct View {
    vec3 position{0.f};
    vec3 euler{0.f};  // degrees, as the content writes rotations
    float fov = 60.f;
    float nearClip = 0.3f;
    float farClip = 1500.f;
    int width = 1920, height = 1080;  // the screenshot size the labels are laid out for
};

Node sun(double pitch = 50, double yaw = -30, double intensity = 1.1) {
    Node n("Sun");
    n.rot(pitch, yaw, 0)
        .comp("Light", {{"color", "#fff4e0"}, {"intensity", intensity}, {"shadows", true}, {"shadowStrength", 0.55}});
    return n;
}

// Where the first-person hand hangs under the camera in these pictures.
const vec3 kHandInView(-0.75f, -0.85f, 3.0f);

// Everything but the UI layer, like the gameplay camera.
constexpr int kWorldMask = ~(1 << kLayerUi);

Node camera(const std::string& name, const View& v, const std::string& top, const std::string& horizon,
            const std::string& bottom, Json viewport = nullptr, double depth = 0) {
    Node n(name);
    Json f = {{"fieldOfView", v.fov}, {"nearClip", v.nearClip}, {"farClip", v.farClip}, {"cullingMask", kWorldMask}};
    if (!viewport.is_null()) f["viewport"] = viewport;
    if (depth != 0) f["depth"] = depth;
    n.tag(name == "Main Camera" ? "MainCamera" : "Untagged");
    n.pos(v.position).rot(v.euler.x, v.euler.y, v.euler.z).comp("Camera", f);
    n.comp("Skybox", {{"topColor", top}, {"horizonColor", horizon}, {"bottomColor", bottom}});
    return n;
}

// A flat slab of ground with its collider (the models stand on it: enemies carry live bodies).
Node ground(const std::string& name, vec3 center, vec3 size, const std::string& color) {
    Node n = Node::nest(kGround, name);
    n.pos(center).scale(size);
    n.override_({{"path", "Mesh"}, {"component", "MeshRenderer"}, {"fields", {{"color", color}}}});
    return n;
}

// Where a world point lands on the screenshot, in canvas units from the bottom-left corner
// (the label canvas uses the screenshot size as its reference, so units are pixels there).
// Uses the engine's own Euler convention and the camera's view (+Z forward, +Y up).
glm::vec2 project(const View& v, vec3 world) {
    engine::quat q = engine::eulerToQuat(v.euler);
    vec3 forward = q * vec3(0, 0, 1), up = q * vec3(0, 1, 0);
    glm::mat4 view = glm::lookAt(v.position, v.position + forward, up);
    glm::mat4 proj = glm::perspective(glm::radians(v.fov), float(v.width) / float(v.height), v.nearClip, v.farClip);
    glm::vec4 clip = proj * view * glm::vec4(world, 1.f);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * float(v.width), (ndc.y * 0.5f + 0.5f) * float(v.height)};
}

Json v2(double x, double y) { return Json::array({r3(x), r3(y)}); }

Node uiRect(const std::string& name, Json anchorMin, Json anchorMax, Json position, Json size, Json pivot = nullptr) {
    Node n(name);
    n.layer(kLayerUi);
    n.comp("RectTransform", {{"anchorMin", anchorMin},
                             {"anchorMax", anchorMax},
                             {"pivot", pivot.is_null() ? v2(0.5, 0.5) : pivot},
                             {"sizeDelta", size},
                             {"anchoredPosition", position}});
    return n;
}
// Pinned to the bottom-left corner of the canvas at `px`.
Node uiAt(const std::string& name, glm::vec2 px, glm::vec2 size) {
    return uiRect(name, v2(0, 0), v2(0, 0), v2(px.x, px.y), v2(size.x, size.y));
}
Node& uiText(Node& n, const std::string& s, int fontSize, const std::string& color = "#ffffff", bool bold = true) {
    n.comp("Text", {{"text", s},
                    {"fontSize", fontSize},
                    {"alignment", 4},
                    {"bold", bold},
                    {"wrap", false},
                    {"color", color},
                    {"raycastTarget", false}});
    return n;
}
Node& uiImage(Node& n, const std::string& color, const std::string& sprite = "") {
    Json f = {{"color", color}, {"raycastTarget", false}};
    if (!sprite.empty()) f["sprite"] = sprite;
    n.comp("Image", f);
    return n;
}
// A label: a dark rounded-looking plate with white text on it.
Node label(const std::string& name, const std::string& s, glm::vec2 px, glm::vec2 size, int fontSize) {
    Node plate = uiAt(name, px, size);
    uiImage(plate, "#101820b0");
    Node t = uiRect("Text", v2(0, 0), v2(1, 1), v2(0, 0), v2(0, 0));
    uiText(t, s, fontSize);
    plate.add(std::move(t));
    return plate;
}
Node canvas(int width, int height) {
    Node n("Canvas");
    n.layer(kLayerUi);
    n.comp("RectTransform");
    n.comp("Canvas", {{"sortingOrder", 0}});
    n.comp("CanvasScaler", {{"uiScaleMode", 1}, {"referenceResolution", v2(width, height)}, {"matchWidthOrHeight", 0}});
    return n;
}
Node title(const std::string& s, int width, int height, int fontSize = 56) {
    Node n = uiAt("Title", {width * 0.5f, height - fontSize * 1.1f}, {width * 0.9f, fontSize * 1.6f});
    uiText(n, s, fontSize);
    return n;
}

Json scene(std::vector<Node> nodes) {
    Json j;
    j["nodes"] = Json::array();
    for (auto& n : nodes) j["nodes"].push_back(n.json());
    return j;
}

// ---- reading the other generators' output -------------------------------------------------

// Every shop icon, knives in tier order then gloves, as the shop shows them; anything else in
// the folder afterwards, by name.
std::vector<std::string> iconKeys(const fs::path& root) {
    std::set<std::string> onDisk;
    if (fs::exists(root / "Textures/Icons"))
        for (auto& e : fs::directory_iterator(root / "Textures/Icons"))
            if (e.path().extension() == ".png") onDisk.insert(e.path().stem().string());
    std::vector<std::string> keys;
    for (auto& k : allKnifeKeys())
        if (onDisk.erase(k)) keys.push_back(k);
    for (auto& g : gloveKeys())
        if (onDisk.erase("Glove_" + g)) keys.push_back("Glove_" + g);
    for (auto& rest : onDisk) keys.push_back(rest);
    return keys;
}

// The map to show: the first normal map whose first chapter has the most going on (enemies,
// hostages and hazards together), so one picture shows all three.
int showcaseMap(const fs::path& root) {
    int best = 1, bestScore = -1;
    for (int i = 0; i < 40; ++i) {
        std::ifstream in(root / (mapPath(i) + ".json"));
        if (!in) continue;
        Json m = Json::parse(in, nullptr, false);
        if (m.is_discarded() || isBossLevel(i)) continue;
        const Json* chapters = nullptr;
        if (m.contains("children") && m["children"].size() > 1) chapters = &m["children"][1];
        if (!chapters || !chapters->contains("children") || (*chapters)["children"].empty()) continue;
        const Json& first = (*chapters)["children"][0];
        if (!first.contains("children") || first["children"].size() < 4) continue;
        auto count = [&](int slot) {
            const Json& c = first["children"][size_t(slot)];
            return c.contains("children") ? int(c["children"].size()) : 0;
        };
        int enemies = count(1), hostages = count(2), hazards = count(3);
        int score = std::min(enemies, 3) + (hostages > 0 ? 2 : 0) + (hazards > 0 ? 2 : 0);
        if (score > bestScore) best = i, bestScore = score;
    }
    return best;
}

// ---- the scenes --------------------------------------------------------------------------

// The enemy phase a level shows: the last phase whose first level is not above it.
int phaseOfLevel(int level) {
    const auto& starts = StaticVar::levelPhaseEnemy;
    int p = 0;
    for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i] <= level) p = int(i);
    return p;
}

vec3 jsonPos(const Json& n) {
    if (!n.contains("position")) return vec3(0.f);
    const Json& a = n["position"];
    return vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
}

// The map as the level shows it once built: the map prefab, its enemy placeholders hidden and
// the models of the level's phase standing where they stood, as the level code swaps them
// (every chapter but the last). The models go at the top of the scene: no override can add
// children deep inside a nested prefab.
void addBuiltMap(const fs::path& root, int mapIndex, std::vector<Node>& nodes) {
    Node map = Node::nest(mapPath(mapIndex), "Map");
    std::ifstream in(root / (mapPath(mapIndex) + ".json"));
    Json m = in ? Json::parse(in, nullptr, false) : Json();
    const int phase = phaseOfLevel(mapIndex);
    std::vector<Node> models;
    if (m.is_object() && m.contains("children") && m["children"].size() > 1) {
        const Json& chapters = m["children"][1];
        const Json& list = chapters.value("children", Json::array());
        for (size_t c = 0; c + 1 < list.size(); ++c) {
            const Json& chapter = list[c];
            if (!chapter.contains("children") || chapter["children"].size() < 2) continue;
            const Json& enemies = chapter["children"][1];
            const vec3 base = jsonPos(chapters) + jsonPos(chapter) + jsonPos(enemies);
            for (const Json& e : enemies.value("children", Json::array())) {
                const std::string prefab = e.value("prefab", "");
                const bool big = prefab == kPlaceholderBig;
                if (!big && prefab != kPlaceholderSmall) continue;
                const std::string path = chapters.value("name", "") + "/" + chapter.value("name", "") + "/" +
                                         enemies.value("name", "") + "/" + e.value("name", "");
                map.override_({{"path", path}, {"active", false}});
                Node model = Node::nest(big ? bigEnemyPath(phase) : smallEnemyPath(phase), e.value("name", "Enemy"));
                model.pos(base + jsonPos(e));
                if (e.contains("rotation")) model.json()["rotation"] = e["rotation"];
                if (e.contains("scale")) model.json()["scale"] = e["scale"];
                models.push_back(std::move(model));
            }
        }
    }
    nodes.push_back(std::move(map));
    Node group("Enemies");
    for (auto& model : models) group.add(std::move(model));
    nodes.push_back(std::move(group));
}

// One map from behind and above its first stand point, down the line of its chapters.
Json mapScene(const fs::path& root, int mapIndex) {
    View v;
    v.width = 1080, v.height = 1920;
    v.position = {0, 55, -20};
    v.euler = {32, 0, 0};
    v.fov = 60;
    std::vector<Node> nodes;
    nodes.push_back(sun());
    nodes.push_back(camera("Main Camera", v, "#2f6fd0", "#9fd6ff", "#6a8a5a"));
    addBuiltMap(root, mapIndex, nodes);
    Node ui = canvas(v.width, v.height);
    ui.add(title("Level " + std::to_string(mapIndex + 1), v.width, v.height, 64));
    nodes.push_back(std::move(ui));
    return scene(std::move(nodes));
}

// Every enemy model, small and big of each phase side by side, on the steps of a stand that
// climbs away from the camera so no row hides the next; the phase number on the step's edge.
Json enemiesScene() {
    constexpr int kColumns = 6;
    const int rows = (kEnemyPhases + kColumns - 1) / kColumns;
    constexpr float kCellWidth = 12.f, kRowDepth = 14.f, kRowRise = 13.f, kPairGap = 5.f;
    const float width = kCellWidth * kColumns + 16;
    View v;
    v.width = 1920, v.height = 1080;
    v.fov = 40;
    v.position = {0, 40, -80};
    v.euler = {10, 0, 0};

    std::vector<Node> nodes;
    nodes.push_back(sun(40, -25, 1.15));
    nodes.push_back(camera("Main Camera", v, "#1d3a6e", "#7fb4e6", "#3a4a3a"));
    Node lineup("Lineup");
    Node ui = canvas(v.width, v.height);
    ui.add(title("46 enemies: small and big for each of the 23 phases", v.width, v.height, 44));
    lineup.add(ground("Floor", vec3(0, 0, -40), vec3(width + 200, 1, 80), "#6b7b52"));
    for (int r = 0; r < rows; ++r) {
        const float z = kRowDepth * float(r), y = kRowRise * float(r);
        // a step as deep as a row, standing on the ground (its front face is the riser)
        lineup.add(ground("Step_" + std::to_string(r), vec3(0, y, z), vec3(width, y + 1, kRowDepth),
                          r % 2 ? "#5f6f4a" : "#6b7b52"));
        const int inRow = std::min(kColumns, kEnemyPhases - r * kColumns);
        for (int c = 0; c < inRow; ++c) {
            const int phase = r * kColumns + c;
            // +X shows on the left, so phase 0 goes to +X to read left to right; a short last
            // row is centred
            const float x = (float(inRow - 1) * 0.5f - float(c)) * kCellWidth;
            // The pair sits in a cell node of its own: an enemy looks for a chapter's stand
            // point two levels up, and a cell of two slots has none.
            Node cell("Phase_" + std::to_string(phase));
            cell.pos(x, y + 0.05, z);
            Node smallSlot("Small"), bigSlot("Big");
            smallSlot.pos(kPairGap * 0.5, 0, 0);
            bigSlot.pos(-kPairGap * 0.5, 0, 0);
            smallSlot.add(Node::nest(smallEnemyPath(phase)).rot(0, 180, 0));
            bigSlot.add(Node::nest(bigEnemyPath(phase)).rot(0, 180, 0));
            cell.add(std::move(smallSlot));
            cell.add(std::move(bigSlot));
            lineup.add(std::move(cell));
            // just under the pair's feet, on the step
            glm::vec2 at = project(v, vec3(x, y, z - 2.5f)) - glm::vec2(0, 20);
            ui.add(label("Label_" + std::to_string(phase), "Phase " + std::to_string(phase), at, {140, 36}, 24));
        }
    }
    nodes.push_back(std::move(lineup));
    nodes.push_back(std::move(ui));
    return scene(std::move(nodes));
}

// The first-person hand in front of the gameplay camera's view of a map, holding `weapon`:
// "Knife_<key>", "RocketLauncher", "Glove_<key>" or "TNT". The hand is the real prefab with
// its weapon holders switched the way the level code switches them.
// The rest of the cast and the hazards: the hostages, the prank couple (with and without her
// skirt), the crate, the gas drum and a glass wall; the mini-boss hovering and the boss's
// carrier behind them.
Json castScene() {
    View v;
    v.width = 1920, v.height = 1080;
    v.fov = 40;
    v.position = {0, 14, -62};
    v.euler = {6, 0, 0};
    std::vector<Node> nodes;
    nodes.push_back(sun(40, -25, 1.15));
    nodes.push_back(camera("Main Camera", v, "#1d3a6e", "#7fb4e6", "#3a4a3a"));
    Node cast("Cast");
    Node ui = canvas(v.width, v.height);
    ui.add(title("Hostages, the prank couple, hazards and the bosses", v.width, v.height, 44));
    cast.add(ground("Floor", vec3(0, 0, 30), vec3(400, 1, 200), "#6b7b52"));
    struct Item {
        const char* prefab;
        const char* label;
        float x, y, z, yaw;
    };
    // +X shows on the left
    const Item items[] = {{kHostage, "Hostage", 30, 0, 0, 180},
                          {kHostageB, "Hostage B", 21, 0, 0, 180},
                          {kManTroll, "Prank man", 12, 0, 0, 180},
                          {kWomanTroll, "Prank woman", 3, 0, 0, 180},
                          {kWomanTrollNoSkirt, "(no skirt)", -6, 0, 0, 180},
                          {kBox, "Crate", -15, 0, 0, 20},
                          {kGasBox, "Gas drum", -24, 0, 0, 0},
                          {kGlassWall, "Glass wall", -35, 0, 6, 0},
                          {kMiniBoss, "Mini-boss", 14, 22, 20, 180},
                          {kBossCarrier, "Boss", -12, 34, 60, 180}};
    int i = 0;
    for (const Item& it : items) {
        // each in a slot of its own two levels down, as a chapter would hold it
        Node slot("Slot_" + std::to_string(i++));
        slot.pos(it.x, it.y + 0.05f, it.z);
        Node inner("Holder");
        inner.add(Node::nest(it.prefab).rot(0, it.yaw, 0));
        slot.add(std::move(inner));
        cast.add(std::move(slot));
        // under its feet, or well under what flies
        glm::vec2 at = project(v, vec3(it.x, it.y > 0 ? it.y - 10 : 0, it.z - 3)) - glm::vec2(0, 24);
        ui.add(label(std::string("Label_") + it.label, it.label, at, {170, 36}, 22));
    }
    nodes.push_back(std::move(cast));
    nodes.push_back(std::move(ui));
    return scene(std::move(nodes));
}

Node handRig(const std::string& weapon, const View& v, Json viewport) {
    const std::string wp = "Arm/Forearm/Palm/WeaponsPoint";
    Node rig("CamFollowPos");
    Node cam = camera("Main Camera", v, "#2f6fd0", "#9fd6ff", "#6a8a5a", viewport);
    // the gameplay camera sits 9 units above the follow point; `v` is in world space
    cam.json()["position"] = arr(0, v.position.y, 0);
    rig.pos(v.position.x, 0, v.position.z);
    // The gameplay scene hangs the hand at (-2.2, 0.1, 1) under the camera, which is outside
    // a portrait picture; here it comes in to where a phone screen shows it.
    Node hand = Node::nest("Prefabs/Player/Hand", "Hand");
    hand.pos(kHandInView);
    bool knife = weapon.rfind("Knife_", 0) == 0;
    std::string knifeKey = knife ? weapon.substr(6) : "";
    if (!knife)
        hand.override_({{"path", wp + "/Knives"}, {"active", false}});
    else if (knifeKey != allKnifeKeys().front()) {
        hand.override_({{"path", wp + "/Knives/" + allKnifeKeys().front()}, {"active", false}});
        hand.override_({{"path", wp + "/Knives/" + knifeKey}, {"active", true}});
    }
    if (weapon == "RocketLauncher") hand.override_({{"path", wp + "/RocketLauncher"}, {"active", true}});
    if (weapon.rfind("Glove_", 0) == 0 || weapon == "TNT") {
        hand.override_({{"path", wp + "/SuperWeapons"}, {"active", true}});
        if (weapon == "TNT") {
            hand.override_({{"path", wp + "/SuperWeapons/Gloves"}, {"active", false}});
            hand.override_({{"path", wp + "/SuperWeapons/TNT"}, {"active", true}});
        } else {
            std::string key = weapon.substr(6);
            if (key != gloveKeys().front()) {
                hand.override_({{"path", wp + "/SuperWeapons/Gloves/" + gloveKeys().front()}, {"active", false}});
                hand.override_({{"path", wp + "/SuperWeapons/Gloves/" + key}, {"active", true}});
            }
        }
    }
    cam.add(std::move(hand));
    rig.add(std::move(cam));
    return rig;
}

struct GridItem {
    std::string prefab, label;
    double scale = 1;
    vec3 euler{0.f};
};

// The weapon models on a dark studio floor, far from the map so the two never meet; seen by
// a second camera drawn under the hand's view.
void weaponGrid(std::vector<Node>& nodes, Node& ui, const std::vector<GridItem>& items, const View& v, int columns,
                float cellW, float cellH, vec3 origin, Json viewport) {
    nodes.push_back(camera("Grid Camera", v, "#202838", "#3a465c", "#151a24", viewport, 1));
    Node grid("WeaponGrid");
    grid.pos(origin);
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (size_t i = 0; i < items.size(); ++i) {
        const int r = int(i) / columns, c = int(i) % columns;
        const float x = (float(columns - 1) * 0.5f - float(c)) * cellW;
        const float y = (float(rows - 1) * 0.5f - float(r)) * cellH;
        Node slot("Slot_" + std::to_string(i));
        slot.pos(x, y, 0);
        Node model = Node::nest(items[i].prefab, items[i].label);
        model.rot(items[i].euler.x, items[i].euler.y, items[i].euler.z).scale(items[i].scale);
        slot.add(std::move(model));
        grid.add(std::move(slot));
        // `v` is the grid camera's own picture, which starts at the screen's bottom-left
        // corner, so its pixels are the canvas's
        glm::vec2 p = project(v, origin + vec3(x, y - cellH * 0.42f, 0));
        const float labelWidth = project(v, origin + vec3(0, y, 0)).x - project(v, origin + vec3(cellW, y, 0)).x - 8.f;
        ui.add(label("Label_" + std::to_string(i), items[i].label, p, {labelWidth, 30.f}, 17));
    }
    nodes.push_back(std::move(grid));
}

Json handScene(const fs::path& root, const std::string& weapon, bool withGrid, int mapIndex) {
    const int width = 1080, height = 1920;
    // the hand's view: the map's first stand point, as the player sees it
    View pov;
    pov.width = width, pov.height = height;
    pov.position = {0, 9, 0};
    pov.fov = 75;
    std::vector<Node> nodes;
    nodes.push_back(sun());
    addBuiltMap(root, mapIndex, nodes);
    Node ui = canvas(width, height);
    const float gridShare = withGrid ? 0.5f : 0.f;
    nodes.push_back(handRig(weapon, pov, withGrid ? Json::array({0, gridShare, 1, 1 - gridShare}) : Json(nullptr)));
    if (withGrid) {
        std::vector<GridItem> items;
        for (auto& k : allKnifeKeys()) items.push_back({knifeModelPath(k), k, 1.15, vec3(-35, 90, 0)});
        for (auto& g : gloveKeys()) items.push_back({gloveModelPath(g), "Glove " + g, 1.1, vec3(15, 200, 0)});
        items.push_back({"Prefabs/Weapons/TNTModel", "TNT", 1.2, vec3(10, 20, 0)});
        // the grid camera sees a 1080 x 960 picture (the lower half)
        View g;
        g.width = width, g.height = int(float(height) * gridShare);
        g.fov = 40;
        const vec3 origin(0, 0, 2000);
        g.position = origin + vec3(0, 0.6f, -37);
        weaponGrid(nodes, ui, items, g, 6, 4.f, 3.6f, origin, Json::array({0, 0, 1, gridShare}));
        Node bar = uiRect("Divider", v2(0, gridShare), v2(1, gridShare), v2(0, 0), v2(0, 6));
        uiImage(bar, "#101820");
        ui.add(std::move(bar));
        Node caption = uiAt("GridTitle", {width * 0.5f, height * gridShare - 40.f}, {width * 0.9f, 60});
        uiText(caption, "Knives, gloves and TNT", 40);
        ui.add(std::move(caption));
    }
    nodes.push_back(std::move(ui));
    return scene(std::move(nodes));
}

// A UI grid of every shop icon with its key under it.
Json iconsScene(const std::vector<std::string>& keys) {
    const int width = 1080, height = 1920, columns = 6;
    const float cell = 166.f, gap = 10.f, rowStep = cell + 66.f, below = 200.f;
    const int rows = (int(keys.size()) + columns - 1) / columns;
    // the grid is centred in the space under the title
    const float top = below + std::max(0.f, (float(height) - below - rowStep * float(rows)) * 0.5f);
    std::vector<Node> nodes;
    View v;
    nodes.push_back(camera("Main Camera", v, "#1d2b4a", "#2c4470", "#141c30"));
    Node ui = canvas(width, height);
    Node bg = uiRect("Background", v2(0, 0), v2(1, 1), v2(0, 0), v2(0, 0));
    uiImage(bg, "#1a2238");
    ui.add(std::move(bg));
    ui.add(title("Shop icons", width, height, 60));
    const float gridW = float(columns) * cell + float(columns - 1) * gap;
    for (size_t i = 0; i < keys.size(); ++i) {
        const int r = int(i) / columns, c = int(i) % columns;
        glm::vec2 centre{(float(width) - gridW) * 0.5f + cell * 0.5f + float(c) * (cell + gap),
                         float(height) - top - cell * 0.5f - float(r) * rowStep};
        Node tile = uiAt("Icon_" + keys[i], centre, {cell, cell});
        uiImage(tile, keys[i].rfind("Glove_", 0) == 0 ? "#3a4a6a" : "#33405e");
        Node icon = uiRect("Icon", v2(0, 0), v2(1, 1), v2(0, 0), v2(-24, -24));
        uiImage(icon, "#ffffff", "Textures/Icons/" + keys[i]);
        tile.add(std::move(icon));
        ui.add(std::move(tile));
        Node name = uiAt("Key_" + keys[i], {centre.x, centre.y - cell * 0.5f - 22.f}, {cell + gap, 36});
        uiText(name, keys[i], 21, "#e8ecf4", false);
        ui.add(std::move(name));
    }
    nodes.push_back(std::move(ui));
    return scene(std::move(nodes));
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = contentRoot(argc, argv);
    Output out(root);
    const int map = showcaseMap(root);
    out.json("Scenes/Showcase_Map.json", mapScene(root, map));
    out.json("Scenes/Showcase_Enemies.json", enemiesScene());
    out.json("Scenes/Showcase_Cast.json", castScene());
    out.json("Scenes/Showcase_Hand.json", handScene(root, "Knife_" + allKnifeKeys().front(), true, map));
    out.json("Scenes/Showcase_HandRocket.json", handScene(root, "RocketLauncher", false, map));
    out.json("Scenes/Showcase_HandGlove.json", handScene(root, "Glove_" + gloveKeys()[4], false, map));
    out.json("Scenes/Showcase_HandTNT.json", handScene(root, "TNT", false, map));
    out.json("Scenes/Showcase_Icons.json", iconsScene(iconKeys(root)));
    return out.finish("gen_showcase");
}
