/*
 * Builds the review screen and gathers the player's answer. build() creates the node tree and puts
 * the component on its root; the star buttons and the typed keys then change `stars` and
 * `comment`, and refresh() copies that state to the screen. send() and dismiss() both go through
 * finish(), whose answered_ flag lets only the first of them report. The caller sets onSent and
 * onDismissed on the returned component. refresh() finds its nodes by name, so the names in
 * build() and the paths there must change together.
 */
#include "game/services/ReviewPrompt.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/services/OverlayUi.h"

using namespace engine;

namespace {

const Color kGold{1.f, 0.82f, 0.24f, 1.f};
const Color kDim{0.35f, 0.38f, 0.5f, 1.f};
constexpr const char* kPlaceholder = "Type a comment (optional)";

// The keys that type into the comment, in the order pressed: SDL names one character long,
// the space and the backspace.
void typeKeys(const Input& input, std::string& text) {
    for (const std::string& key : input.keysDownInOrder()) {
        if (key == "Backspace") {
            // One byte is one character here, since only plain single-byte characters are typed;
            // on an empty comment the key does nothing.
            if (!text.empty()) text.pop_back();
            continue;
        }
        // Goes on to the next key instead of stopping, so a Backspace later in the same frame
        // still works on a full comment.
        if (text.size() >= ReviewPrompt::kMaxComment) continue;
        // Letters are stored in lower case, so the key "A" adds 'a'. Names longer than one
        // character, other than the two handled by name, add nothing.
        if (key == "Space")
            text += ' ';
        else if (key.size() == 1 && std::isprint(static_cast<unsigned char>(key[0])))
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    }
}

}  // namespace

ReviewPrompt& ReviewPrompt::build(World& world) {
    Node& root = overlay::canvas(world, "ReviewPrompt", kSortingOrder);
    auto& back = overlay::box(world, root, "Blocker", vec2(0.5f), vec2(0.f), vec2(0.f));
    back.stretchToParent();
    back.node().addComponent<Image>().color = Color{0.f, 0.f, 0.f, 0.7f};
    auto& panel = overlay::box(world, back.node(), "Panel", vec2(0.5f), vec2(0.f), vec2(920.f, 900.f));
    panel.node().addComponent<Image>().color = Color{0.13f, 0.16f, 0.3f, 1.f};
    auto& title = overlay::box(world, panel.node(), "Title", vec2(0.5f, 0.88f), vec2(0.f), vec2(860.f, 120.f));
    overlay::label(world, title.node(), "Text", "Enjoying Throwline?", 64);

    auto& ad = root.addComponent<ReviewPrompt>();
    auto& stars = overlay::box(world, panel.node(), "Stars", vec2(0.5f, 0.66f), vec2(0.f), vec2(820.f, 160.f));
    const auto starSprite = Assets::load<Sprite>("Textures/UI/Star");
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Star_" + std::to_string(i);
        // The centres fall at 0.1, 0.3, 0.5, 0.7 and 0.9 of the row. On 820 units that is 164
        // apart, which leaves 24 between stars 140 wide.
        auto& star = overlay::box(world, stars.node(), name.c_str(), vec2(0.1f + 0.2f * static_cast<float>(i), 0.5f),
                                  vec2(0.f), vec2(140.f, 140.f));
        auto& img = star.node().addComponent<Image>();
        img.sprite = starSprite;
        img.color = kDim;
        // `i` is copied because the loop variable is gone by the time of a click. `ad` may be held
        // by reference, since the buttons sit below the node that owns it.
        star.node().addComponent<Button>().onClick += [&ad, i] { ad.choose(i + 1); };
    }
    auto& comment = overlay::box(world, panel.node(), "Comment", vec2(0.5f, 0.42f), vec2(0.f), vec2(820.f, 200.f));
    comment.node().addComponent<Image>().color = Color{0.07f, 0.08f, 0.16f, 1.f};
    overlay::label(world, comment.node(), "Text", kPlaceholder, 36);
    Button& sendButton =
        overlay::button(world, panel.node(), "Send", "SEND", vec2(0.5f, 0.2f), vec2(0.f), vec2(460.f, 130.f));
    sendButton.onClick += [&ad] { ad.send(); };
    Button& later =
        overlay::button(world, panel.node(), "NotNow", "NOT NOW", vec2(0.5f, 0.06f), vec2(0.f), vec2(360.f, 80.f));
    later.onClick += [&ad] { ad.dismiss(); };
    // Shows the starting state: all stars dim, the placeholder in the comment box and SEND
    // disabled.
    ad.refresh();
    return ad;
}

void ReviewPrompt::update() {
    // Keys pressed after the answer no longer change the comment.
    if (answered_) return;
    if (auto* input = world().findService<Input>()) {
        const std::string before = comment;
        typeKeys(*input, comment);
        if (comment != before) refresh();
    }
}

void ReviewPrompt::choose(int starCount) {
    stars = std::clamp(starCount, 1, 5);
    refresh();
}

void ReviewPrompt::send() {
    if (answered_ || stars == 0) return;  // SEND waits for a star
    // Marks the prompt answered before the callback, so a callback that calls send() or dismiss()
    // again gets nothing. The callback and its arguments are members read after destroy(), so this
    // order relies on destroy() not freeing the component at once.
    finish();
    if (onSent) onSent(stars, comment);
}

void ReviewPrompt::dismiss() {
    if (answered_) return;
    finish();
    if (onDismissed) onDismissed();
}

void ReviewPrompt::finish() {
    answered_ = true;
    world().destroy(&node());
}

void ReviewPrompt::refresh() {
    Node* panel = node().find("Blocker/Panel");
    if (!panel) return;
    // Stars count from 0 here: with `stars` at 3, children 0, 1 and 2 turn gold and 3 and 4 stay
    // dim.
    if (Node* row = panel->find("Stars"))
        for (int i = 0; i < row->childCount(); ++i)
            if (auto* img = row->child(i)->getComponent<Image>()) img->color = i < stars ? kGold : kDim;
    if (Node* box = panel->find("Comment"))
        if (auto* t = box->getComponentInChildren<Text>(true)) t->text = comment.empty() ? kPlaceholder : comment;
    if (Node* s = panel->find("Send"))
        if (auto* b = s->getComponent<Button>()) b->interactable = stars > 0;
}
