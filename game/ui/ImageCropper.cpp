/*
 * Keeps a square selection in image pixels and draws it over an image fitted into a panel. open()
 * stores the image with both callbacks and picks the first square. Dragging and zooming then
 * change origin_ and side_, and each change passes through clampSelection() before layout() draws
 * it. layout() also sets fitScale_, which onDrag() needs to turn screen movement into image
 * pixels. cropImage() and cancelCrop() empty the stored state before they call back.
 */
#include "game/ui/ImageCropper.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/contracts/FacePanels.h"

using engine::Node;
using engine::vec2;

void registerImageCropper() { engine::ComponentRegistry::instance().add<ImageCropper>(); }

namespace {
// Passes null through, so a panel lookup and its rect can be tested with one check.
engine::RectTransform* rectOf(Node* n) { return n ? n->getComponent<engine::RectTransform>() : nullptr; }
}  // namespace

void ImageCropper::awake() {
    bindInvoke("cropImage", [this] { cropImage(); });
    bindInvoke("cancelCrop", [this] { cancelCrop(); });
}

Node* ImageCropper::area() const { return contracts::cropPanel::area(&node()); }

bool ImageCropper::isOpen() const { return node().activeSelf() && image_ != nullptr; }

void ImageCropper::open(std::shared_ptr<engine::Texture> image, Done onCrop, std::function<void()> onCancel) {
    image_ = std::move(image);
    onCrop_ = std::move(onCrop);
    onCancel_ = std::move(onCancel);
    if (!image_) return;
    // A 300 by 200 image gives a side of 200 and the origin (50, 0).
    side_ = float(std::min(image_->width(), image_->height()));
    origin_ = {(float(image_->width()) - side_) / 2.f, (float(image_->height()) - side_) / 2.f};
    if (!node().activeSelf()) node().setActive(true);
    layout();
}

void ImageCropper::update() {
    if (!isOpen()) return;
    const float z = world().service<engine::Input>().zoom();
    if (z != 1.f) zoom(z);
}

void ImageCropper::zoom(float factor) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // factors.
    if (!image_ || !(factor > 0.f)) return;
    const vec2 centre = origin_ + vec2(side_ / 2.f);
    side_ *= factor;
    origin_ = centre - vec2(side_ / 2.f);
    clampSelection();
    layout();
}

void ImageCropper::onDrag(const engine::PointerEvent& e) {
    if (!isOpen()) return;
    auto* rect = rectOf(area());
    if (!rect) return;
    const engine::PixelRect screen = rect->screenRect();
    const vec2 units = rect->size();
    if (screen.width <= 0.f || fitScale_ <= 0.f) return;
    // Canvas units per screen pixel, divided by canvas units per image pixel. An area 400 units
    // wide on 800 screen pixels with fitScale_ 0.5 gives 400 / 800 / 0.5 = 1 image pixel per
    // screen pixel.
    const float imagePxPerScreenPx = units.x / screen.width / fitScale_;
    // the screen's y goes up, the image's rows go down
    origin_ += vec2(e.delta.x, -e.delta.y) * imagePxPerScreenPx;
    clampSelection();
    layout();
}

void ImageCropper::clampSelection() {
    if (!image_) return;
    const float w = float(image_->width()), h = float(image_->height());
    // The lower bound is capped by the shorter image side, because std::clamp needs low <= high: a
    // 10 by 40 image allows only 10. The side is settled first since the origin's limits depend on
    // it.
    side_ = std::clamp(side_, std::min(float(minSide), std::min(w, h)), std::min(w, h));
    origin_.x = std::clamp(origin_.x, 0.f, w - side_);
    origin_.y = std::clamp(origin_.y, 0.f, h - side_);
}

void ImageCropper::layout() {
    Node* a = area();
    auto* areaRect = rectOf(a);
    if (!image_ || !areaRect) return;
    const vec2 box = areaRect->size();
    const float w = float(image_->width()), h = float(image_->height());
    // The smaller ratio shows the image whole: 300 by 200 in a 150 by 150 box gives 0.5.
    fitScale_ = std::min(box.x / w, box.y / h);
    const vec2 shown{w * fitScale_, h * fitScale_};
    if (Node* img = contracts::cropPanel::image(a)) {
        if (auto* raw = img->getComponent<engine::RawImage>()) raw->texture = image_;
        if (auto* r = rectOf(img)) {
            r->setSizeDelta(shown);
            r->setAnchoredPosition({0.f, 0.f});
        }
    }
    if (auto* sel = rectOf(contracts::cropPanel::selection(a))) {
        const vec2 centre = origin_ + vec2(side_ / 2.f);
        sel->setSizeDelta(vec2(side_ * fitScale_));
        // Moves from a top-left origin with y down to the middle of the shown image with y up. At
        // scale 1, the centre (150, 100) of a 300 by 200 image lands on (0, 0).
        sel->setAnchoredPosition({-shown.x / 2.f + centre.x * fitScale_, shown.y / 2.f - centre.y * fitScale_});
    }
}

void ImageCropper::cropImage() {
    if (!isOpen()) return;
    auto cropped = engine::Texture::resampled(*image_, int(origin_.x + 0.5f), int(origin_.y + 0.5f), int(side_ + 0.5f),
                                              int(side_ + 0.5f), int(side_ + 0.5f), int(side_ + 0.5f), "Cropped");
    // The callback is moved out and the state cleared before it runs, so a callback that opens the
    // view again keeps its new image and callbacks.
    auto done = std::move(onCrop_);
    onCrop_ = nullptr;
    onCancel_ = nullptr;
    image_ = nullptr;
    node().setActive(false);
    if (done && cropped) done(std::move(cropped));
}

void ImageCropper::cancelCrop() {
    auto cancel = std::move(onCancel_);
    onCrop_ = nullptr;
    onCancel_ = nullptr;
    image_ = nullptr;
    if (node().activeSelf()) node().setActive(false);
    if (cancel) cancel();
}
