/*
 * Turns each recording call into one RenderCommand at the end of a single list, so the order of
 * calls is the order a reader of commands() finds. Nothing is checked here: sizes, image ids and
 * pass numbers are stored as given. Each call fills only the fields its kind uses and leaves the
 * rest at the RenderCommand defaults.
 */
#include "engine/render/CommandBuffer.h"

#include "engine/render/MeshRenderer.h"

namespace engine {

void CommandBuffer::getTemporaryRT(const std::string& id, int width, int height, bool bilinear) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::GetTemporary;
    c.id = id;
    c.width = width;
    c.height = height;
    c.bilinear = bilinear;
    commands_.push_back(std::move(c));
}

void CommandBuffer::releaseTemporaryRT(const std::string& id) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::ReleaseTemporary;
    c.id = id;
    commands_.push_back(std::move(c));
}

void CommandBuffer::setRenderTarget(const std::string& id, bool cameraDepth) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetTarget;
    c.id = id;
    c.cameraDepth = cameraDepth;
    commands_.push_back(std::move(c));
}

// The names cross over: the flag `color` lands in the command's clearColor, and the value
// `clearColor` lands in its color.
void CommandBuffer::clearRenderTarget(bool depth, bool color, const Color& clearColor) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::ClearTarget;
    c.clearDepth = depth;
    c.clearColor = color;
    c.color = clearColor;
    commands_.push_back(std::move(c));
}

void CommandBuffer::setGlobalVector(const std::string& name, const vec4& v) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetGlobal;
    c.id = name;
    c.value = v;
    commands_.push_back(std::move(c));
}

// The command takes a share of the material, which keeps it alive at least until clear(), even if
// the caller drops its own pointer.
void CommandBuffer::drawRenderer(MeshRenderer* renderer, std::shared_ptr<Material> material, int subMesh, int pass) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::DrawRenderer;
    c.renderer = renderer;
    c.material = std::move(material);
    c.subMesh = subMesh;
    c.pass = pass;
    commands_.push_back(std::move(c));
}

void CommandBuffer::blit(const std::string& source, const std::string& destination, std::shared_ptr<Material> material,
                         int pass) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::Blit;
    c.id = source;
    c.target = destination;
    c.material = std::move(material);
    c.pass = pass;
    commands_.push_back(std::move(c));
}

}  // namespace engine
