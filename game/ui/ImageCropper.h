#pragma once
// ImageCropper: the square crop view. The image is fitted into the view's area; a square
// selection lies over it, which the pointer drags and the mouse wheel or a pinch resizes
// (kept inside the image, never smaller than minSide image pixels). Done (`cropImage`) hands
// the selected block, at its own size, to the one waiting; Cancel (`cancelCrop`) hands
// nothing and changes nothing. Either closes the view.
//
// Shape of the panel it sits on: child 0 the area, whose child 0 is the image (a RawImage)
// and whose child 1 the selection frame; the buttons call cropImage / cancelCrop on it.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class Texture;
}

class ImageCropper : public engine::Component, public engine::BeginDragHandler, public engine::DragHandler {
public:
    ENGINE_COMPONENT(ImageCropper)
    using Done = std::function<void(std::shared_ptr<engine::Texture>)>;

    static constexpr int minSide = 16;

    void awake() override;
    void update() override;
    void onBeginDrag(const engine::PointerEvent&) override {}
    void onDrag(const engine::PointerEvent& e) override;

    // Shows the view on `image` with the largest centred square selected. `onCrop` gets the
    // cropped image; `onCancel` runs on cancel.
    void open(std::shared_ptr<engine::Texture> image, Done onCrop, std::function<void()> onCancel = {});
    void cropImage();
    void cancelCrop();
    bool isOpen() const;

    // The selection in image pixels: left, top (y = 0 the top row) and side.
    engine::vec2 selectionOrigin() const { return origin_; }
    float selectionSide() const { return side_; }
    // Grows (> 1) or shrinks the selection about its centre.
    void zoom(float factor);

private:
    void clampSelection();
    void layout();
    engine::Node* area() const;
    std::shared_ptr<engine::Texture> image_;
    Done onCrop_;
    std::function<void()> onCancel_;
    engine::vec2 origin_{0.f};
    float side_ = 0.f;
    float fitScale_ = 1.f;  // canvas units per image pixel
};

void registerImageCropper();
