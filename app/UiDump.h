#pragma once
// UiDump: what a player sees and can press, as one JSON line (--dump-ui): the window, the
// pause, every button that is shown and on screen with its rect in window pixels (top-left
// origin) and the operations it runs, the panels that are up, and the state of play.
//
//   {"frame":F,"window":[W,H],"paused":false,"timeScale":1,
//    "buttons":[{"path":"/Canvas/MenuPanel/ShopButton","rect":[x,y,w,h],"interactable":true,
//                "calls":["buttonMusic","openShop"]}],
//    "panels":["/Canvas/MenuPanel"],
//    "state":{"level":L,"isPlaying":n,"coins":c,"knivesThrown":k,"enemies":[[x,y,z]]}}
//
// `level` is the saved level index; `knivesThrown` counts every knife and super-weapon
// projectile since the process started; `enemies` are the live enemies of the level.
#include <string>

namespace engine {
class World;
}

std::string uiDumpLine(engine::World& world, int frame);
