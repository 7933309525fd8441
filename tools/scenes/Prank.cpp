// The prank scenes' option panels.
#include "game/contracts/Prank.h"
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// Each prank scene's options, in option order: the button names the action it runs.
const std::vector<std::string>& prankLabels(int scene) {
    static const std::vector<std::string> labels[4] = {
        {"PENCIL", "FEATHER", "SHIRT", "SLAP"},               // pencil, feather, shirt, slap
        {"SHIRT", "SKIRT", "ROPE", "FEATHER", "GHOST"},       // shirt, skirt, rope, feather, ghost face
        {"SHIRT", "SKIRT", "PENCIL", "FEATHER"},              // shirt, skirt, pencil, feather
        {"POKE", "SLAP", "DANCE", "SHIRT", "SKIRT", "SPANK"}  // poke, slap, dance, shirt, skirt, slap on the bottom
    };
    return labels[scene - 1];
}

// Prank-scene panels: child 0 holds one button per option. Only two are shown at a time; the
// row lays out the shown ones side by side, whichever two they are.
Node optionPanel(const std::string& name, const std::string& controller, int scene) {
    Node p = rect(name, {0.5, 0}, {0.5, 0}, {0, 380}, {1000, 420});
    p.active(false);
    Node buttons = full("Options");
    buttons.comp("HorizontalLayoutGroup", {{"spacing", 40}, {"childAlignment", 4}});
    const std::vector<std::string>& labels = prankLabels(scene);
    static const char* colors[] = {kOrange, kRed, kPurple, kBlue, kGreen, kOrange};
    for (size_t i = 0; i < labels.size(); ++i) {
        Node b = button("Option_" + std::to_string(i), {0, 0}, {450, 190}, colors[i % 6], labels[i],
                        press("/" + controller, "chooseOption_" + std::to_string(i)), 64);
        b.active(false);
        b.comp("Animator", {{"controller", "Animations/UI/Button.controller"}});
        buttons.add(b);
    }
    p.add(buttons);
    return p;
}

Node rpsPanels(const std::string& controller) {
    Node root = full("RPS");
    Node rps = rect("RPS_Panel", {0.5, 0}, {0.5, 0}, {0, 380}, {1000, 440});
    rps.active(false);
    rounded(rps, {1000, 440}, "#1d2748d0", 50);
    rps.add(text("Title", "ROCK PAPER SCISSORS", {0, 160}, {940, 100}, 58, kGold));
    const char* signs[3] = {"ROCK", "PAPER", "SCISSORS"};
    const char* colors[3] = {kRed, kBlue, kGreen};
    Node row = at("Signs", {0, -20}, {1000, 200});
    for (int i = 0; i < 3; ++i)
        row.add(button(signs[i], {-320.0 + 320 * i, 0}, {290, 180}, colors[i], signs[i],
                       press("/" + controller, "chooseRPS_" + std::to_string(i)), 48));
    rps.addAt(contracts::rpsPanel::kSigns, row);  // children 1 and 2 show once the choice can be made
    rps.addAt(contracts::rpsPanel::kPrompt, text("Prompt", "CHOOSE!", {0, -170}, {600, 80}, 52));
    root.add(rps);
    Node result = full("winloseRPS_Panel");
    for (int side = 0; side < 2; ++side) {
        Node hand = at(side == 0 ? "Player" : "Woman", {side == 0 ? -250 : 250, 200}, {300, 300});
        for (int i = 0; i < 3; ++i) hand.add(text(signs[i], signs[i], {0, 0}, {300, 140}, 60, kGold).active(false));
        result.add(hand);
    }
    result.addAt(contracts::rpsPanel::kWin, text("Win", "YOU WIN!", {0, 500}, {900, 160}, 110, kGreen).active(false));
    result.addAt(contracts::rpsPanel::kLose, text("Lose", "YOU LOSE!", {0, 500}, {900, 160}, 110, kRed).active(false));
    root.add(result);
    return root;
}

}  // namespace gen::scenes
