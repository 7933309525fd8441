// Writes the two scenes (content/Scenes/LoadingScene.json, Gameplay.json, BuildOrder.json),
// the UI panels they nest (content/Prefabs/UI, one prefab per panel), the UI sprites
// (content/Textures/UI) and the UI button clips (content/Animations/UI).
//
//   tool_gen_scenes [content-dir]
//
// The panels are built in tools/scenes/, one file per group, to the child positions the game
// code reads (named in game/contracts; the comments beside the `add` calls name them too).
// Buttons call operations by name (Button "onClick"); an operation that takes an argument is
// bound once per value, under the names listed in content/Scenes/README.md.
#include "tools/scenes/Panels.h"

using namespace gen;
using namespace gen::scenes;

int main(int argc, char** argv) {
    Output out(contentRoot(argc, argv));
    out.clear("Prefabs/UI");
    out.clear("Textures/UI", ".png");
    writeUiTextures(out);
    out.json("Scenes/Gameplay.json", gameplayScene(out));
    out.json("Scenes/LoadingScene.json", loadingScene());
    out.json("Scenes/BuildOrder.json", Json::array({"LoadingScene", "Gameplay"}));
    sprites().write(out);
    // Buttons of the prank scenes know the trigger "Disabled" (they fade out when pressed).
    out.json("Animations/UI/Button.controller.json",
             {{"defaultState", "Normal"},
              {"parameters", Json::array({{{"name", "Disabled"}, {"type", "Trigger"}}})},
              {"states", Json::array({{{"name", "Normal"}, {"clip", "Animations/UI/ButtonNormal"}},
                                      {{"name", "Disabled"}, {"clip", "Animations/UI/ButtonDisabled"}}})},
              {"transitions", Json::array({{{"from", "Any"},
                                            {"to", "Disabled"},
                                            {"conditions", Json::array({{{"parameter", "Disabled"}, {"mode", "If"}}})},
                                            {"duration", 0}}})}});
    out.json(
        "Animations/UI/ButtonNormal.json",
        {{"name", "ButtonNormal"},
         {"wrapMode", "Loop"},
         {"tracks", Json::array({{{"path", ""}, {"scale", {{0, 1, 1, 1}, {0.6, 1.05, 1.05, 1}, {1.2, 1, 1, 1}}}}})}});
    out.json("Animations/UI/ButtonDisabled.json",
             {{"name", "ButtonDisabled"},
              {"tracks", Json::array({{{"path", ""}, {"scale", {{0, 1, 1, 1}, {0.3, 0, 0, 1}}}}})}});
    return out.finish("tool_gen_scenes");
}
