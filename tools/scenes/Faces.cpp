// Face photos: the slot list, the photo source, the preview, the crop view.
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// ---- face photos -------------------------------------------------------------------------------

// The slot list: child 0 -> child 0 -> child 0 holds two cells per slot (2k the default face,
// 2k + 1 the photo), in the shapes the face controller reads (see its header).
Node faceCustomPanel() {
    const V2 size{1000, 1560};
    Popup p("FaceCustomPanel", size);           // 0
    p.landscape({1700, 860}, {0, kWideBodyY});  // the three slots side by side
    blocksShooting(p.panel);
    Node slots = at("Slots", {0, -30}, {960, 1300});  // 0 -> 0
    wide(slots, {0, -40}, {.size = V2{1600, 760}});
    Node grid = full("Grid");  // 0 -> 0 -> 0
    const double cell = 360;
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        const double y = 430.0 - 430 * k;
        // the default face
        Node d = at("Default_" + n, {-200, y}, {cell, cell});
        rounded(d, {cell, cell}, "#3a4a80", 40, true);
        const double x = -540.0 + 540 * k;  // the slot's column in landscape
        wide(d, {x, 180});
        d.comp("Button", {{"onClick", press(FACES, "chooseTexture_" + std::to_string(2 * k))},
                          {"transition", 2},
                          {"pressedScale", 0.95}});
        Node dUsed = full("InUse", -8);  // 0 the default is in use
        rounded(dUsed, {cell + 16, cell + 16}, kGreen, 46);
        d.add(dUsed);
        Node dOff = full("PhotoInUse");  // 1 the photo is in use
        dOff.active(false);
        d.add(dOff);
        d.add(icon("Face", "Textures/Faces/Face_" + n, {0, 20}, {250, 250}));
        Node dLabel = text("Label", "DEFAULT", {0, -146}, {cell, 56}, 36);
        d.add(dLabel);
        grid.add(d);
        // the photo
        Node ph = at("Photo_" + n, {200, y}, {cell, cell});
        rounded(ph, {cell, cell}, "#3a4a80", 40, true);
        wide(ph, {x, -200});
        ph.comp("Button", {{"onClick", press(FACES, "chooseTexture_" + std::to_string(2 * k + 1))},
                           {"transition", 2},
                           {"pressedScale", 0.95}});
        Node used = full("InUse");            // 0 the photo in use
        Node usedHolder = full("Frame", -8);  // 0 -> 0
        rounded(usedHolder, {cell + 16, cell + 16}, kGreen, 46);
        Node usedImage = at("Image", {0, 20}, {250, 250});  // 0 -> 0 -> 0 the photo
        image(usedImage, "#ffffff");
        usedHolder.add(usedImage);
        used.add(usedHolder);
        used.add(text("Label", "IN USE", {0, -146}, {cell, 56}, 36));
        ph.add(used);
        Node unused = full("NotInUse");                       // 1 the photo, not in use
        Node unusedHolder = full("Frame");                    // 1 -> 0
        Node unusedImage = at("Image", {0, 36}, {220, 220});  // 1 -> 0 -> 0 the photo
        image(unusedImage, "#ffffff");
        unusedHolder.add(unusedImage);
        unused.add(unusedHolder);
        Node change = button("Change", {0, -130}, {320, 84}, kOrange, "",
                             press(FACES, "changeTextureCustomSlot_" + n));  // 1 -> 1
        change.add(text("Label", "CHANGE", {-70, 4}, {160, 70}, 32));
        Node price = at("Price", {85, 4}, {150, 70});           // 1 -> 1 -> 1
        price.add(text("Text", "200", {30, 0}, {80, 70}, 32));  // 1 -> 1 -> 1 -> 0 the price
        price.add(icon("Coin", "Textures/UI/Coin", {-30, 0}, {38, 38}));
        change.add(price);
        unused.add(change);
        unused.active(false);
        ph.add(unused);
        Node add = button("AddPhoto", {0, 0}, {cell, cell}, kBlue, "",  // fills its slot, as a face card does
                          press(FACES, "addNewTextureCustom_" + n));    // 2
        add.add(text("Plus", "+", {0, 40}, {200, 180}, 150));
        add.add(text("Label", "ADD PHOTO", {0, -100}, {300, 60}, 38));
        ph.add(add);
        Node lock = full("Lock");  // 3
        rounded(lock, {cell, cell}, "#0a0f24d0", 40, true);
        lock.add(icon("Padlock", "Textures/UI/Lock", {0, 50}, {130, 130}));
        Node unlock = button("Unlock", {0, -110}, {260, 96}, kGreen, "", press(FACES, "unlockSlot_" + n));  // 3 -> 1
        unlock.add(text("Text", "500", {24, 4}, {150, 80}, 44));  // 3 -> 1 -> 0 the price
        unlock.add(icon("Coin", "Textures/UI/Coin", {-70, 4}, {52, 52}));
        lock.add(unlock);
        lock.active(false);
        ph.add(lock);
        grid.add(ph);
    }
    slots.add(grid);
    for (int k = 0; k < 3; ++k)
        slots.add(wide(text("SlotNumber_" + std::to_string(k), std::to_string(k + 1), {-445, 430.0 - 430 * k},
                            {70, 100}, 64, kGold),
                       {-775.0 + 540 * k, 180}));
    p.body.add(slots);
    p.body.add(p.ribbon("FACES", 620, kOrange));  // 0 -> 1, clear of the close button
    p.body.add(wide(closeButton({430, 720}, calls({call(UIC, "buttonMusic"), call(FACES, "closeFaceCustom"),
                                                   call(GC, "IsCanShoot")})),
                    kWideClose));  // 0 -> 2
    return p.done();
}

// Camera or gallery for the slot being edited.
Node choosePhotoPanel() {
    const V2 size{900, 800};  // the drop hint near the bottom edge, no empty band under it
    Popup p("ChoosePhotoPanel", size);
    p.body.add(p.ribbon("NEW PHOTO", 580, kBlue));  // clear of the close button
    p.body.add(button("Camera", {0, 100}, {620, 160}, kGreen, "CAMERA", press(FACES, "openSnapPreview"), 64));
    p.body.add(button("Gallery", {0, -110}, {620, 160}, kPurple, "GALLERY", press(FACES, "openLibraryPreview"), 64));
    p.body.add(text("Hint", "or drop an image on the window", {0, -300}, {800, 80}, 38, "#c8d2f0", false));
    p.body.add(closeButton({380, 350}, press(FACES, "closeChoosePhoto")));
    return p.done();
}

// The preview: child 0 the body (1 the photo, 2 the slot markers, 3 the retake / pick-again
// controls, 4 the message line), child 1 the camera view (0 the live image, 3 and 4 the front
// and back marks), child 2 the overlay.
Node previewPhotoPanel() {
    const V2 size{1000, 1560};
    Popup p("PreviewPhotoPanel", size);         // 0
    p.landscape({1700, 860}, {0, kWideBodyY});  // the photo on the left, the controls on the right
    const V2 widePhoto{-420, kWideBodyY - 20};  // the camera view and the overlay are outside the body
    const double photoY = 170, photo = 800;
    p.body.add(p.ribbon("PREVIEW", 620, kOrange, 420));                         // 0 -> 0, clear of the close button
    Node shown = at("Photo", {0, photoY}, {photo, photo});                      // 0 -> 1 the pending photo
    shown.comp("RawImage", {{"color", kPanelDark}, {"raycastTarget", false}});  // white once a photo shows
    wide(shown, {widePhoto.first, -20});
    p.body.add(shown);
    Node markers = at("Markers", {0, 620}, {600, 70});  // 0 -> 2
    for (int k = 0; k < 3; ++k) {
        Node m = at("Slot_" + std::to_string(k), {0, 0}, {300, 64});
        rounded(m, {300, 64}, kPurple, 32);
        m.add(text("Text", "SLOT " + std::to_string(k + 1), {0, 2}, {280, 60}, 38));
        m.active(k == 0);
        markers.add(m);
    }
    p.body.add(wide(markers, {420, 280}));
    Node controls = at("Controls", {0, -410}, {900, 120});                                               // 0 -> 3
    controls.add(button("Retake", {-220, 0}, {400, 110}, kBlue, "RETAKE", press(FACES, "reSnap"), 46));  // 0
    Node pickAgain =
        button("PickAgain", {-220, 0}, {400, 110}, kBlue, "CHOOSE AGAIN", press(FACES, "reSelectLibrary"), 40);  // 1
    pickAgain.active(false);  // in the retake's place: the preview shows one of the two
    controls.add(pickAgain);
    controls.add(button("Crop", {220, 0}, {400, 110}, kPurple, "CROP", press(FACES, "showCropUI"), 46));
    p.body.add(wide(controls, {420, 40}));
    Node message = text("Message", "", {0, -290}, {900, 100}, 34, kGold, false);  // 0 -> 4
    message.active(false);
    wide(message, {420, 160}, {.size = V2{760, 100}});
    p.body.add(message);
    p.body.add(
        wide(pulse(button("Apply", {0, -600}, {560, 150}, kGreen, "APPLY", press(FACES, "applyPhoto"), 64), 1.04, 0.6),
             {420, -240}));
    p.body.add(wide(closeButton({430, 720}, press(FACES, "closePreview")), kWideClose));
    Node panel = p.done();                                     // the camera view and the overlay follow the body
    Node cam = at("CameraView", {0, photoY}, {photo, photo});  // 1
    image(cam, "#000000", true);
    wide(cam, widePhoto);
    cam.active(false);
    Node live = at("Live", {0, 0}, {photo, photo});  // 1 -> 0 renderCam
    live.comp("RawImage", {{"color", "#ffffff"}, {"raycastTarget", false}});
    cam.add(live);
    Node shutter = button("Shutter", {0, -320}, {130, 130}, "#ffffff", "", press(FACES, "takePhotoFromCam"));  // 1 -> 1
    shutter.add(icon("Ring", "Textures/UI/Ring", {0, 0}, {110, 110}, kRed));
    cam.add(shutter);
    cam.add(
        button("Switch", {300, -320}, {170, 90}, kBlue, "FLIP", press(FACES, "changeCameraDirection"), 38));  // 1 -> 2
    Node front = text("Front", "FRONT", {-300, 350}, {200, 60}, 34, kGold);                                   // 1 -> 3
    front.active(false);
    cam.add(front);
    Node back = text("Back", "BACK", {-300, 350}, {200, 60}, 34, kGold);  // 1 -> 4
    back.active(false);
    cam.add(back);
    panel.add(cam);
    Node overlay = at("Overlay", {0, photoY}, {photo, photo});  // 2
    image(overlay, "#0a0f24c0");
    wide(overlay, widePhoto);
    overlay.add(text("Text", "NO PHOTO YET", {0, 0}, {700, 100}, 54, "#c8d2f0"));
    panel.add(overlay);
    return panel;
}

// The square crop view: child 0 the area (0 the image, 1 the selection), then the buttons.
Node cropPanel() {
    Node p = modal("CropPanel", "#0a0f24f0");
    p.comp("ImageCropper", Json::object());
    const double side = 960;
    Node area = at("Area", {0, 120}, {side, side});  // 0
    wide(area, {-380, 0});  // landscape: the square on the left, the hint and the buttons on the right
    Node img = at("Image", {0, 0}, {side, side});  // 0 -> 0
    img.comp("RawImage", {{"color", "#ffffff"}, {"raycastTarget", true}});
    area.add(img);
    Node sel = at("Selection", {0, 0}, {side, side});  // 0 -> 1
    const double t = 8;
    // the image outside the square is shaded: four wide bands hung on the square's sides
    auto shade = [&](const char* name, V2 min, V2 max, V2 pivot, V2 size) {
        Node b = rect(name, min, max, {0, 0}, size, pivot);
        sel.add(image(b, "#0a0f24a0"));
    };
    shade("ShadeTop", {0, 1}, {1, 1}, {0.5, 0}, {4000, 2000});
    shade("ShadeBottom", {0, 0}, {1, 0}, {0.5, 1}, {4000, 2000});
    shade("ShadeLeft", {0, 0}, {0, 1}, {1, 0.5}, {2000, 0});
    shade("ShadeRight", {1, 0}, {1, 1}, {0, 0.5}, {2000, 0});
    auto edge = [&](const char* name, V2 min, V2 max, V2 size) {
        Node e = rect(name, min, max, {0, 0}, size);
        sel.add(image(e, "#ffffff"));
    };
    edge("Top", {0, 1}, {1, 1}, {0, t});
    edge("Bottom", {0, 0}, {1, 0}, {0, t});
    edge("Left", {0, 0}, {0, 1}, {t, 0});
    edge("Right", {1, 0}, {1, 1}, {t, 0});
    area.add(sel);
    p.add(area);
    // Two lines on a narrow screen: room for both.
    p.add(wide(text("Hint", "DRAG TO MOVE, WHEEL OR PINCH TO RESIZE", {0, 700}, {1000, 110}, 40, "#c8d2f0"), {560, 260},
               {.size = V2{640, 160}}));
    p.add(wide(button("Done", {220, -560}, {400, 140}, kGreen, "DONE",
                      calls({call(UIC, "buttonMusic"), call("/Canvas/CropPanel", "cropImage")}), 60),
               {560, 0}));
    p.add(wide(back(button("Cancel", {-220, -560}, {400, 140}, kGrey, "CANCEL",
                           calls({call(UIC, "buttonMusic"), call("/Canvas/CropPanel", "cancelCrop")}), 56)),
               {560, -200}));
    return p;
}

}  // namespace gen::scenes
