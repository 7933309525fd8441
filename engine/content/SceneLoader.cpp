#include "engine/content/SceneLoader.h"

#include <fstream>
#include <future>
#include <sstream>

#include "engine/content/ContentPlan.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// What the worker thread hands back: the parsed file, or the lines saying why not. The worker
// never logs (log sinks are not thread-safe) and never touches Assets.
// (nlohmann's destructor allocates a work list to free nested values: only running out of memory
// can make it throw, and then nothing would save the game anyway.)
struct Parsed {  // NOLINT(bugprone-exception-escape)
    content::Json json;
    std::vector<std::string> problems;
};

Parsed readAndParse(const std::filesystem::path& path, const std::string& file) {
    Parsed out;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.problems.push_back(fmt::format("{}: cannot read {}", file, path.string()));
        return out;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    content::Problems problems;
    if (!content::parseJson(ss.str(), file, out.json, problems) || !content::checkSceneShape(out.json, file, problems))
        out.problems = problems.lines();
    return out;
}

constexpr float kParsedProgress = 0.1f;
// The new scene's fields are set (assets loaded) over this many frames before the switch,
// while the old scene still shows; a count, not a time budget, so every machine takes the same
// frames.
constexpr size_t kBuildSlices = 8;
static_assert(SceneLoader::kBuildFrames == kBuildSlices + 2, "the nodes' frame, the slices, the switch");
constexpr float kReadyProgress = 0.9f;  // loaded, waiting to be shown

}  // namespace

struct SceneLoadOperation::Work {  // NOLINT(bugprone-exception-escape): the JSON it holds, as above
    enum class Phase { Reading, Checking, Ready, Building };
    Phase phase = Phase::Reading;
    std::string file;
    std::future<Parsed> parsing;
    content::Json json;
    content::Document doc;
    size_t next = 0;
    content::Problems problems;
    std::vector<const content::NodePlan*> plans;
    std::unique_ptr<content::TreeBuilder> builder;
    size_t slices = 0;
};

SceneLoadOperation::~SceneLoadOperation() = default;

SceneLoader::SceneLoader(World& world) : world_(world) {
    // Early in the frame, before any update: a switch never pulls nodes from under a running hook.
    tickHandler_ = world_.addStageHandler(Stage::Input, stageOrder::kSceneLoader, [this] { tick(); });
}

SceneLoader::~SceneLoader() { world_.removeStageHandler(tickHandler_); }

std::shared_ptr<SceneLoadOperation> SceneLoader::loadSceneAsync(std::string name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = name;
    op->work_ = std::make_unique<SceneLoadOperation::Work>();
    auto& work = *op->work_;
    std::string contentPath = "Scenes/" + name;
    work.file = content::contentLabel(contentPath, ".json");
    auto path = Assets::resolve(contentPath, {".json"});
    if (name.empty() || !path) {
        work.problems.addLine(fmt::format("scene \"{}\" not found: there is no {}.json under {}", name, contentPath,
                                          Assets::contentRoot().string()));
        fail(*op);
        return op;
    }
    work.parsing = std::async(std::launch::async, readAndParse, *path, work.file);
    queue_.push_back(op);
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::loadSceneAsync(int buildIndex) {
    auto order = buildOrder();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(order.size())) {
        auto op = std::make_shared<SceneLoadOperation>();
        op->name_ = fmt::format("#{}", buildIndex);
        op->work_ = std::make_unique<SceneLoadOperation::Work>();
        op->work_->problems.addLine(
            fmt::format("Scenes/BuildOrder.json: no scene at build index {} (it lists {})", buildIndex, order.size()));
        fail(*op);
        return op;
    }
    return loadSceneAsync(order[buildIndex]);
}

std::vector<std::string> SceneLoader::buildOrder() {
    std::vector<std::string> out;
    if (!Assets::resolve("Scenes/BuildOrder", {".json"})) return out;
    auto text = Assets::readText("Scenes/BuildOrder");
    content::Json json;
    content::Problems problems;
    if (!text || !content::parseJson(*text, "Scenes/BuildOrder.json", json, problems)) {
        problems.logAll();
        return out;
    }
    if (!json.is_array()) {
        log::error("Scenes/BuildOrder.json: expected an array of scene names, got {}", json.type_name());
        return out;
    }
    for (size_t i = 0; i < json.size(); ++i) {
        if (!json[i].is_string()) {
            log::error("Scenes/BuildOrder.json: [{}]: expected a scene name, got {}", i, json[i].type_name());
            return {};
        }
        out.push_back(json[i].get<std::string>());
    }
    return out;
}

bool SceneLoader::loadScene(const std::string& name) {
    auto op = loadSceneAsync(name);
    if (op->isDone()) return false;
    std::erase(queue_, op);
    while (!advance(*op)) {
    }
    return !op->failed();
}

void SceneLoader::tick() {
    if (queue_.empty()) return;
    auto op = queue_.front();  // keep it alive while it switches scenes
    if (hold_ >= 0 && op->progress_ >= hold_) {
        op->progress_ = hold_;
        return;
    }
    bool finished = advance(*op);
    if (!finished && hold_ >= 0 && op->progress_ > hold_) op->progress_ = hold_;
    if (finished) std::erase(queue_, op);
}

bool SceneLoader::advance(SceneLoadOperation& op) {
    if (op.done_) return true;
    auto& work = *op.work_;
    using Phase = SceneLoadOperation::Work::Phase;
    switch (work.phase) {
        case Phase::Reading: {
            // The worker has had the rest of the calling frame; waiting for it here (rather than
            // polling) makes the number of frames a load takes the same on every machine, which
            // headless runs and their tests rely on.
            Parsed parsed = work.parsing.get();
            if (!parsed.problems.empty()) {
                for (auto& l : parsed.problems) work.problems.addLine(l);
                fail(op);
                return true;
            }
            work.json = std::move(parsed.json);
            work.doc.file = work.file;
            work.phase = Phase::Checking;
            op.progress_ = kParsedProgress;
            return false;
        }
        case Phase::Checking: {
            static const content::Json kNoNodes = content::Json::array();
            auto it = work.json.find("nodes");
            const content::Json& nodes = it == work.json.end() ? kNoNodes : *it;
            // A few nodes a frame keeps the old scene's frames short and the bar moving.
            size_t perFrame = std::max<size_t>(1, nodes.size() / 8);
            content::Origin at{work.file, "nodes"};
            for (size_t k = 0; k < perFrame && work.next < nodes.size(); ++k, ++work.next) {
                content::NodePlan plan;
                if (content::parseNode(nodes[work.next], at.index(work.next), 0, plan, work.problems))
                    work.doc.roots.push_back(std::move(plan));
            }
            if (work.next < nodes.size()) {
                op.progress_ = kParsedProgress + (kReadyProgress - kParsedProgress) * static_cast<float>(work.next) /
                                                     static_cast<float>(nodes.size());
                return false;
            }
            if (!work.problems.empty()) {
                fail(op);
                return true;
            }
            work.json = content::Json();
            work.phase = Phase::Ready;
            op.progress_ = kReadyProgress;
            return false;
        }
        case Phase::Ready:
            if (!op.allowSceneActivation) return false;
            // The tree is built inactive beside the running scene, which goes on showing.
            for (auto& r : work.doc.roots) work.plans.push_back(&r);
            work.builder = std::make_unique<content::TreeBuilder>(world_);
            work.builder->begin(work.plans, nullptr);
            work.phase = Phase::Building;
            work.builder->advance(0);  // every node and component, no fields yet
            return false;
        case Phase::Building:
            if (work.slices < kBuildSlices) {  // a small scene's last slices are empty
                ++work.slices;
                work.builder->advance((work.builder->componentCount() + kBuildSlices - 1) / kBuildSlices);
                return false;
            }
            // A frame of its own: the switch, the node paths and every awake and onEnable.
            activate(op);
            return true;
    }
    return false;
}

bool SceneLoader::activate(SceneLoadOperation& op) {
    auto& work = *op.work_;
    for (Node* root : work.builder->roots()) world_.keepForNextScene(root);
    world_.beginScene(op.name_);
    bool ok = work.plans.empty() || !work.builder->finish().empty();
    if (!ok) {
        work.problems.addLine(fmt::format("{}: the scene was started empty (see the lines above)", work.file));
        fail(op);
        return false;
    }
    op.progress_ = 1.f;
    op.done_ = true;
    op.work_.reset();
    log::info("scene \"{}\" loaded", op.name_);
    return true;
}

void SceneLoader::fail(SceneLoadOperation& op) {
    op.work_->problems.logAll();
    log::error("scene \"{}\" was not loaded", op.name_);
    op.failed_ = true;
    op.done_ = true;
    op.work_.reset();
}

}  // namespace engine
