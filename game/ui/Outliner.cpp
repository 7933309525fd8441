/*
 * Draws coloured outlines around groups of mesh renderers by recording one command buffer per
 * group on the camera of its own node. Groups are filled by init(), which walks the nodes under
 * `parent`, or by OutlinerObject components that add and remove themselves as they are switched.
 * CreateCommandBuffer() records each group as silhouettes, two blurs and a final blit to the
 * camera. The group's index ties together its list, material, buffer, colour and blur size.
 */
#include "game/ui/Outliner.h"

#include <algorithm>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

// With several outliners in a world, the one under the earliest root wins; null when there is
// none.
Outliner* firstOutliner(engine::World& world) {
    for (auto& root : world.roots())
        if (auto* o = root->getComponentInChildren<Outliner>(true)) return o;
    return nullptr;
}

}  // namespace

void registerOutlineComponents() {
    auto& r = engine::ComponentRegistry::instance();
    r.add<Outliner>();
    r.add<OutlinerObject>();
}

void Outliner::fields(engine::Fields& f) {
    f.objects(
        "outlineColor", [this](size_t n) { outlineColor.resize(n, engine::Color(1, 1, 1)); },
        [this](size_t i, engine::Fields& e) { e("color", outlineColor[i]); });
    f("occludedOutlineOpacity", occludedOutlineOpacity);
    f("blurSize", blurSize);
    f("alphaCutoff", alphaCutoff);
    f("bufferDrawEvent", bufferDrawEvent);
    f("offset", offset);
    f.nodeRefs("parent", [this](std::vector<engine::Node*> roots) {
        parent.clear();
        for (engine::Node* n : roots) parent.emplace_back(n);
    });
}

void Outliner::awake() {
    bindInvoke("init", [this] { init(); });
    // CreateCommandBuffer() divides the view size by this value, so zero must not get through.
    if (offset < 1) {
        engine::log::warn("Outliner: offset {} is not a divisor; using 1", offset);
        offset = 1;
    }
}

// The camera loses its outlines whenever the outliner is switched either way, until the next
// rebuild.
void Outliner::onEnable() { Cleanup(); }
void Outliner::onDisable() { Cleanup(); }
void Outliner::onDestroy() { Cleanup(); }

// The object joins the last group, and a first group is made when there is none. Nothing is
// recorded here: the outline appears only after the next CreateCommandBuffer(). An object added
// twice is stored twice.
void Outliner::AddOutlinedObject(std::shared_ptr<OutlinedObject> obj) {
    if (!obj) return;
    if (outlinedObjects.empty()) outlinedObjects.emplace_back();
    outlinedObjects.back().push_back(std::move(obj));
}

// Looks only in the last group, where AddOutlinedObject() puts things, and erases each copy of the
// object. The group itself stays even when it becomes empty, so its buffer is recorded again with
// nothing to draw.
void Outliner::RemoveOutlinedObject(const std::shared_ptr<OutlinedObject>& obj) {
    if (outlinedObjects.empty()) return;
    auto& last = outlinedObjects.back();
    last.erase(std::remove(last.begin(), last.end(), obj), last.end());
    CreateCommandBuffer();
}

void Outliner::ClearAllOutlinedObjects() {
    outlinedObjects.clear();
    // With no groups left this takes the early exit, which detaches the buffers from the camera.
    CreateCommandBuffer();
}

// Rebuilds the groups from `parent`, dropping objects that were added by hand. Renderers are taken
// from the third level below each root, or from the fourth where a third-level node has children;
// that node's own renderer is then left out. Of these levels, only the second is tested for being
// switched on.
void Outliner::init() {
    outlinedObjects.clear();
    bool anyRoot = false;
    auto add = [this](engine::Node* n) {
        if (auto* mr = n->getComponent<engine::MeshRenderer>()) {
            auto o = std::make_shared<OutlinedObject>();
            o->renderers.emplace_back(mr);
            outlinedObjects.back().push_back(std::move(o));
        }
    };
    for (auto& rootRef : parent) {
        // The group is made before the null check, so a missing root still takes its place and
        // later roots keep their own colour and blur size.
        outlinedObjects.emplace_back();
        engine::Node* root = rootRef.get();
        if (!root) continue;
        anyRoot = true;
        for (int c = 0; c < root->childCount(); ++c) {
            engine::Node* C = root->child(c);
            for (int g = 0; g < C->childCount(); ++g) {
                engine::Node* G = C->child(g);
                if (!G->activeSelf()) continue;
                for (int k = 0; k < G->childCount(); ++k) {
                    engine::Node* K = G->child(k);
                    if (K->childCount() > 0)
                        for (int j = 0; j < K->childCount(); ++j) add(K->child(j));
                    else
                        add(K);
                }
            }
        }
    }
    if (anyRoot) CreateCommandBuffer();
}

// Detaches the buffers before the list is cleared, since the list holds the handles the camera
// needs to find them. The materials stay for the next rebuild.
void Outliner::Cleanup() {
    if (engine::Camera* c = cam.get())
        for (auto& b : commandBuffer) c->removeCommandBuffer(bufferDrawEvent, b);
    commandBuffer.clear();
}

void Outliner::CreateCommandBuffer() {
    if (outlinedObjects.empty()) {
        Cleanup();
        return;
    }
    // The camera is looked up once, on the first rebuild that has groups. Without one the warning
    // is logged a single time, and later rebuilds stop at the check below.
    if (!depthAsked_) {
        depthAsked_ = true;
        cam = node().getComponent<engine::Camera>();
        if (cam)
            cam->depthTexture = true;
        else
            engine::log::warn("Outliner: no camera on {}; nothing will be outlined", node().name());
    }
    engine::Camera* camera = cam.get();
    if (!camera) return;

    const engine::vec4 rect = camera->pixelRect();
    // A 1920 by 1080 view with offset 2 gives targets of 960 by 540. The lower limit of 1 keeps a
    // target valid when the view is smaller than the divisor.
    const int w = std::max(1, int(rect.z) / offset), h = std::max(1, int(rect.w) / offset);
    for (size_t i = 0; i < outlinedObjects.size(); ++i) {
        if (outlineMaterial.size() <= i) {
            auto m = engine::Material::create(engine::Color(1, 1, 1));
            m->shader = "Hidden/Outliner";
            m->name = "Outliner " + std::to_string(i);
            outlineMaterial.push_back(std::move(m));
        }
        // A buffer is attached only when it is made. Later rebuilds clear and record the same one,
        // so the camera does not draw a group twice.
        if (commandBuffer.size() <= i) {
            commandBuffer.push_back(
                std::make_shared<engine::CommandBuffer>("Outliner Command Buffer " + std::to_string(i)));
            camera->addCommandBuffer(bufferDrawEvent, commandBuffer.back());
        }
        const auto& material = outlineMaterial[i];
        engine::CommandBuffer& buf = *commandBuffer[i];
        buf.clear();

        buf.getTemporaryRT("_aTemp", w, h);
        buf.setRenderTarget("_aTemp", true);
        buf.clearRenderTarget(false, true, engine::Color(0, 0, 0, 0));
        for (const auto& obj : outlinedObjects[i]) {
            if (!obj) continue;
            buf.setGlobalFloat("_ObjectId", 0);
            for (const auto& ref : obj->renderers) {
                engine::MeshRenderer* r = ref.get();
                if (!r) continue;
                std::shared_ptr<engine::Material> use = material;
                const engine::Material* own = r->sharedMaterial();
                // The group's material is shared by its renderers and the blits below, so the
                // texture and clip settings go on a clone; set on the shared one, they would carry
                // over to other objects.
                if (own && own->texture) {
                    // Cut the transparent texels of a textured object out of its silhouette.
                    use = material->clone();
                    use->setTexture("_MainTex", own->texture);
                    use->tiling = own->tiling;
                    use->offset = own->offset;
                    use->setFloat("_Cutoff", alphaCutoff);
                    use->setFloat("_DoClip", 1);
                }
                buf.drawRenderer(r, use, 0, 1);
                buf.drawRenderer(r, use, 0, 0);
            }
        }
        buf.getTemporaryRT("_bTemp", w, h);
        // Groups beyond the end of the list use its last entry: with two sizes, group 3 takes
        // blurSize[1]. An empty list means 1. The colour below is chosen the same way, with white
        // as its fallback.
        const float u = blurStep(blurSize.empty() ? 1.f : blurSize[std::min(i, blurSize.size() - 1)], w, offset);
        buf.getTemporaryRT("_cTemp", w, h);
        // The first blur reads the silhouettes themselves (no separate pass to prepare them):
        // with a software rasteriser each pass that samples the one before is a wait.
        buf.setGlobalFloat("_FromSilhouette", 1);
        buf.setGlobalVector("_BlurDirection", {u, 0, 0, 0});
        // The sideways blur goes into _cTemp and the upright one from there into _bTemp, so no
        // blit reads the target it is writing.
        buf.blit("_aTemp", "_cTemp", material, 2);
        // Switched off again because the second blur reads the result of the first, not
        // silhouettes.
        buf.setGlobalFloat("_FromSilhouette", 0);
        buf.setGlobalVector("_BlurDirection", {0, u, 0, 0});
        buf.blit("_cTemp", "_bTemp", material, 2);
        const engine::Color color =
            outlineColor.empty() ? engine::Color(1, 1, 1) : outlineColor[std::min(i, outlineColor.size() - 1)];
        buf.setGlobalColor("_OutlineColor", color);
        buf.setGlobalFloat("_OutlineInFrontOpacity", occludedOutlineOpacity);
        buf.blit("_bTemp", engine::CommandBuffer::kCameraTarget, material, 4);
        buf.releaseTemporaryRT("_aTemp");
        buf.releaseTemporaryRT("_bTemp");
        buf.releaseTemporaryRT("_cTemp");
    }
    // Groups that went away take their buffers with them.
    while (commandBuffer.size() > outlinedObjects.size()) {
        // Going from three groups to one drops buffers 2 and 1, each detached while the list still
        // holds it.
        camera->removeCommandBuffer(bufferDrawEvent, commandBuffer.back());
        commandBuffer.pop_back();
    }
}

// The renderers are gathered once, so meshes added below this node later are not part of its
// outline. onEnable() and onDisable() rely on the outliner and the object set here.
void OutlinerObject::awake() {
    outliner = firstOutliner(world());
    outlinedObject = std::make_shared<Outliner::OutlinedObject>();
    for (auto* r : node().getComponentsInChildren<engine::MeshRenderer>(true))
        outlinedObject->renderers.emplace_back(r);
}

void OutlinerObject::onEnable() {
    // Only joins the list; a rebuild has to follow before the outline is seen.
    if (Outliner* o = outliner.get(); o && outlinedObject) o->AddOutlinedObject(outlinedObject);
}

void OutlinerObject::onDisable() {
    // Removal compares shared pointers, so it must pass the same object that onEnable() added.
    // Unlike adding, it rebuilds the buffers at once.
    if (Outliner* o = outliner.get(); o && outlinedObject) o->RemoveOutlinedObject(outlinedObject);
}
