/*
 * Fills a renderer's mesh, materials and shadow flags from content, registers it while enabled,
 * and gives the draw code its material per sub-mesh and its world box. A renderer that belongs to
 * a batch stays out of the active list when enabled, and both disabling and destroying it release
 * it from that batch. Material slots start out shared; instanced_ runs parallel to materials by
 * index and marks the slots already replaced by a private clone.
 */
#include "engine/render/MeshRenderer.h"

#include <cstdlib>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/ActiveList.h"
#include "engine/render/StaticBatch.h"

namespace engine {

using Renderers = detail::ActiveList<MeshRenderer>;

MeshRenderer::~MeshRenderer() {
    if (batch_) batch_->release(*this, false);
    Renderers::remove(this);
}

void MeshRenderer::fields(Fields& f) {
    f("mesh", mesh);
    f("materials", materials);
    std::shared_ptr<Material> one;
    f("material", one);
    // A single "material" replaces the whole "materials" list. The two colour fields below apply
    // only while the list is still empty, so named materials win.
    if (one) materials = {one};
    // A plain colour needs no material file: content says "color" and gets a lit material.
    Color color{-1, -1, -1, -1};
    f("color", color);
    if (color.r >= 0 && materials.empty()) materials = {Material::create(color)};
    // One plain colour per sub-mesh ("#rrggbb"), for meshes whose parts differ only in colour.
    std::vector<std::string> colors;
    f("colors", colors);
    if (!colors.empty() && materials.empty())
        for (const std::string& hex : colors) {
            char* end = nullptr;
            // "#ff8000" parses to 0xff8000 and leaves end on the terminator. "#ff80zz" stops at
            // the first z, and a text of the wrong length leaves end null; both give grey.
            const unsigned long rgb = hex.size() == 7 && hex[0] == '#' ? std::strtoul(hex.c_str() + 1, &end, 16) : 0;
            if (!end || *end) log::warn("MeshRenderer: colour '{}' is not #rrggbb; grey instead", hex);
            materials.push_back(
                Material::create(end && !*end ? Color::fromHex(unsigned(rgb)) : Color(0.5f, 0.5f, 0.5f, 1)));
        }
    f("castShadows", castShadows);
    f("receiveShadows", receiveShadows);
}

void MeshRenderer::onEnable() {
    if (!batch_) Renderers::add(this);
}
void MeshRenderer::onDisable() {
    Renderers::remove(this);
    if (batch_) batch_->release(*this, false);  // gone from the picture, so from the batch too
}
const std::vector<MeshRenderer*>& MeshRenderer::all() { return Renderers::items(); }

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials[0] = std::move(m);
    // The new material is shared, so the flag is cleared; otherwise materialInstance(0) would hand
    // it out uncloned and a change would show on other objects.
    if (!instanced_.empty()) instanced_[0] = false;
}

Material* MeshRenderer::materialInstance(size_t index) {
    if (index >= materials.size() || !materials[index]) return nullptr;
    if (instanced_.size() < materials.size()) instanced_.resize(materials.size(), false);
    if (!instanced_[index]) {
        materials[index] = materials[index]->clone();
        instanced_[index] = true;
    }
    return materials[index].get();
}

const Material* MeshRenderer::materialFor(size_t subMesh) const {
    if (materials.empty()) return nullptr;
    return materials[std::min(subMesh, materials.size() - 1)].get();
}

Bounds MeshRenderer::worldBounds() const {
    const vec3 p = node().position();
    if (!mesh || mesh->vertexCount() == 0) return {p, p};
    const Bounds& b = mesh->bounds();
    const mat4& m = node().localToWorld();
    // The box of the transformed box: centre moves, extents through |M|.
    const vec3 c = vec3(m * vec4(b.center(), 1.f));
    const vec3 e = b.extents();
    vec3 ext{0.f};
    // m[column][row]: absolute values keep negative terms from shrinking the box. Extents (1, 2,
    // 3) turned 90 degrees about Y become (3, 2, 1).
    for (int i = 0; i < 3; ++i) ext[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
    return {c - ext, c + ext};
}

}  // namespace engine
