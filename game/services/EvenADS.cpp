/*
 * Counts plays, wins, sessions and days, and sends an analytics event when a count reaches a
 * milestone. Callers report plays, wins and session starts, while the day count moves through a
 * listener that awake adds to MyTime. The win and session methods read that stored day to limit
 * their events. Counters are raised whether or not an event goes out.
 */
#include "game/services/EvenADS.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/MyTime.h"
#include "game/data/Preferences.h"
#include "game/services/BridgeController.h"

namespace {

constexpr const char* kCountWin = "countWin";
constexpr const char* kSessionStart = "session_start";
constexpr const char* kDay = "Day";
constexpr const char* kOpenAppD1 = "OpenAppD1";

void send(const std::string& name) {
    if (BridgeController::instance) BridgeController::instance->TrackingDataGame(name);
}

// The count must match exactly, so a milestone is met once and not again by later counts; the day
// limit includes m.day itself.
bool reached(EvenADS::Milestone m, int day, int count) { return day <= m.day && count == m.count; }

}  // namespace

void EvenADS::awake() {
    if (instance && instance != this) {
        world().destroy(this);
        return;
    }
    instance = this;
    num_playWin = Preferences::store().getInt(kCountWin, 0);
    // Listeners stay for the process; this one goes quiet once its object is gone.
    MyTime::onOpenAppNewDay.add([self = engine::Ref<EvenADS>(this)] {
        if (EvenADS* e = self.get()) e->Even_OpenApp();
    });
}

// MyTime calls the new-day hook only when a recorded day changed, so the installation's own
// first start never reaches it; without this the first new day would only be registered, and
// "OpenAppD1" would go out on the second new day with "Day" one behind.
void EvenADS::start() {
    auto& store = Preferences::store();
    if (!store.hasKey(kOpenAppD1)) store.setInt(kOpenAppD1, -1);
}

void EvenADS::onDestroy() {
    if (instance != this) return;
    instance = nullptr;
}

void EvenADS::Even_PlayGame(int valueCompare1, int valueCompare2, int valueCompare3) {
    ++num_PlayGame;
    // num_PlayGame starts at 0 in each new object. With 3, 5 and 10 as the values, only the third,
    // fifth and tenth plays send.
    if (num_PlayGame == valueCompare1 || num_PlayGame == valueCompare2 || num_PlayGame == valueCompare3)
        send("session_play_" + std::to_string(num_PlayGame));
}

void EvenADS::Even_PlayGameWin(Milestone valueCompare1, Milestone valueCompare2) {
    auto& store = Preferences::store();
    const int count = store.getInt(kCountWin, 0) + 1;
    store.setInt(kCountWin, count);
    num_playWin = count;
    const int day = store.getInt(kDay, 0);
    // The pair {1, 3} makes the third win send "session_playwin_3_in_d1" on Day 1, but does not
    // match on Day 2.
    if (reached(valueCompare1, day, count) || reached(valueCompare2, day, count))
        send("session_playwin_" + std::to_string(count) + "_in_d" + std::to_string(day));
}

void EvenADS::Even_SessionStart(Milestone valueCompare1, Milestone valueCompare2) {
    if (isSessionStart) return;
    isSessionStart = true;
    auto& store = Preferences::store();
    const int sessions = store.getInt(kSessionStart, 0) + 1;
    store.setInt(kSessionStart, sessions);
    const int day = store.getInt(kDay, 0);
    // The day does not matter here, so one milestone can send two events: with {1, 2} the second
    // session on Day 0 sends "session_start_2" and "session_start_2_in_d0".
    if (sessions == valueCompare1.count || sessions == valueCompare2.count)
        send("session_start_" + std::to_string(sessions));
    if (reached(valueCompare1, day, sessions) || reached(valueCompare2, day, sessions))
        send("session_start_" + std::to_string(sessions) + "_in_d" + std::to_string(day));
}

void EvenADS::Even_OpenApp() {
    if (!MyTime::instance) return;
    auto& store = Preferences::store();
    if (!store.hasKey(kOpenAppD1)) {
        store.setInt(kOpenAppD1, -1);
        return;
    }
    if (!MyTime::instance->isFirstLoginNewDay) return;
    // The key has three states: absent, -1 for registered and 1 for sent. Moving to 1 keeps later
    // new days from sending the event again.
    if (store.getInt(kOpenAppD1, 0) == -1) {
        store.setInt(kOpenAppD1, 1);
        send(kOpenAppD1);
    }
    store.setInt(kDay, store.getInt(kDay, 0) + 1);
}
