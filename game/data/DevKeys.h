#pragma once
// The developer keys (wipe the store, win, add bank coins, replay, skip, pause, reload) are a
// tool for us, not for players: one of them wipes every coin and level at a key press. They
// answer only when the game was started with --dev-keys, or when a test or tool switches
// them on.
namespace devkeys {

inline bool enabledFlag = false;
inline bool enabled() { return enabledFlag; }
inline void setEnabled(bool on) { enabledFlag = on; }

}  // namespace devkeys
