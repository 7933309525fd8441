// Settings, rating and pause.
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// Settings: child 0's children 2, 3 and 4 are the sound, music and vibration rows; in each
// row child 1 shows when the setting is off and child 2 when it is on. Below them the desktop
// options: the volume sliders, the fullscreen switch and the version.
Node settingPanel() {
    const V2 size{900, 1560};
    Popup p("SettingPanel", size);              // 0
    p.landscape({1700, 860}, {0, kWideBodyY});  // the switches on the left, the desktop options on the right
    blocksShooting(p.panel);
    const std::string bodyPath = "/Canvas/SettingPanel/Body";
    p.body.add(p.ribbon("SETTINGS", 600, kBlue));  // 0 -> 0, clear of the close button
    p.body.add(wide(
        closeButton({380, 710}, calls({call(UIC, "buttonMusic"), call(UIC, "closeSetting"), call(GC, "IsCanShoot")})),
        kWideClose));  // 0 -> 1
    // One switch row: the name with its icon, and the Off / On looks at children 1 and 2.
    auto switchRow = [](const char* name, double y, Json onClick, const char* iconTexture) {
        Node row = at(name, {0, y}, {760, 140});
        rounded(row, {760, 140}, kPanelDark, 40, true);
        row.comp("Button", {{"onClick", onClick}, {"transition", 2}, {"pressedScale", 0.96}});
        Node label = text("Name", name, {-60, 0}, {380, 110}, 52, "#ffffff", true, 3);  // 0
        label.add(icon("Icon", iconTexture, {-240, 0}, {84, 84}));
        row.add(label);
        Node off = at("Off", {240, 0}, {200, 90});  // 1: the setting is off
        rounded(off, {200, 90}, kGrey, 45, false, true);
        off.add(text("Text", "OFF", {0, 4}, {200, 84}, 46));
        off.active(false);  // settings start on; their owners redraw the rows
        row.add(off);
        Node on = at("On", {240, 0}, {200, 90});  // 2: the setting is on
        rounded(on, {200, 90}, kGreen, 45, false, true);
        on.add(text("Text", "ON", {0, 4}, {200, 84}, 46));
        row.add(on);
        return row;
    };
    const char* rows[3] = {"Sound", "Music", "Vibration"};
    const char* methods[3] = {"setSound", "setMusic", "setVibration"};
    const char* icons[3] = {"Textures/UI/Speaker", "Textures/UI/Note", "Textures/UI/Phone"};
    for (int r = 0; r < 3; ++r)
        // rows 150 apart, the last one clear of the volume box below it
        p.body.add(wide(switchRow(rows[r], 570.0 - 150 * r, calls({call(UIC, methods[r])}), icons[r]),
                        {-420, 250.0 - 150 * r}));  // 0 -> 2, 3, 4
    // The player's analytics switch (AnalyticsSwitch redraws it).
    Node analytics =
        switchRow("Analytics", -420, calls({call(UIC, "buttonMusic"), call(bodyPath + "/Analytics", "toggle")}),
                  "Textures/UI/Chart");  // 0 -> 5, right under the fullscreen switch
    analytics.comp("AnalyticsSwitch", Json::object());
    wide(analytics, {-420, -200});
    p.body.add(analytics);
    Node links = at("Links", {0, -570}, {800, 100});  // 0 -> 6
    wide(links, {420, -260});
    Node terms = plainButton("Terms", {-200, 0}, {360, 100}, press(UIC, "openTerm"));
    terms.add(text("Label", "Terms of use", {0, 0}, {360, 70}, 36, "#c8d2f0"));
    links.add(terms);
    Node policy = plainButton("Policy", {200, 0}, {360, 100}, press(UIC, "openPolicy"));
    policy.add(text("Label", "Privacy policy", {0, 0}, {360, 70}, 36, "#c8d2f0"));
    links.add(policy);
    p.body.add(links);

    Node options = at("Options", {0, -150}, {760, 640});  // 0 -> 7
    wide(options, {420, 50});
    Node volumes = at("Volumes", {0, 130}, {760, 300});
    rounded(volumes, {760, 300}, kPanelDark, 40);
    const char* sliders[3] = {"Master", "Music", "Effects"};
    for (int i = 0; i < 3; ++i) {
        Node row = at(sliders[i], {0, 95.0 - 95 * i}, {720, 90});
        row.add(text("Name", sliders[i], {-230, 0}, {240, 90}, 44, "#ffffff", true, 3));
        // The track takes the drags; its handle shows the value.
        Node track = at("Slider", {120, 0}, {440, 44});
        rounded(track, {440, 44}, "#46548a", 22, true);  // lighter than its box, darker than the handle
        Node handle = full("Handle");
        rounded(handle, {60, 60}, kGreen, 30, false, true);
        track.add(handle);
        track.comp("Scrollbar", {{"handleRect", bodyPath + "/Options/Volumes/" + sliders[i] + "/Slider/Handle"},
                                 {"size", 0.12},
                                 {"value", 1.0}});
        row.add(track);
        volumes.add(row);
    }
    options.add(volumes);
    options.add(switchRow("Fullscreen", -120, press("/Canvas/SettingPanel/Body/Options", "toggleFullscreen"),
                          "Textures/UI/Gear"));
    Node version = text("Version", "Version", {0, -500}, {760, 60}, 34, "#c8d2f0");  // under the links
    wide(version, {0, -400});
    options.add(version);
    options.comp("PlayerOptions", {{"master", bodyPath + "/Options/Volumes/Master/Slider"},
                                   {"music", bodyPath + "/Options/Volumes/Music/Slider"},
                                   {"effects", bodyPath + "/Options/Volumes/Effects/Slider"},
                                   {"fullscreenOff", bodyPath + "/Options/Fullscreen/Off"},
                                   {"fullscreenOn", bodyPath + "/Options/Fullscreen/On"},
                                   {"version", bodyPath + "/Options/Version"}});
    p.body.add(options);
    return p.done();
}

Node ratePanel() {
    const V2 size{900, 860};
    Popup p("RatePanel", size);
    blocksShooting(p.panel);
    p.body.add(p.ribbon("ENJOYING IT?", 720, kPurple));
    Node stars = at("Stars", {0, 120}, {800, 160});
    for (int i = 0; i < 5; ++i)
        stars.add(icon("Star_" + std::to_string(i), "Textures/UI/Star", {-300.0 + 150 * i, 0}, {130, 130}, kGold));
    p.body.add(stars);
    p.body.add(text("Caption", "Rate us 5 stars!", {0, -30}, {800, 80}, 52));
    p.body.add(
        pulse(button("Rate", {0, -190}, {560, 150}, kGreen, "RATE NOW", press(UIC, "showRateGame"), 60), 1.05, 0.5));
    Node later = back(plainButton("Later", {0, -330}, {400, 90},
                                  calls({call(UIC, "buttonMusic"), call(UIC, "closeRate"), call(GC, "IsCanShoot")})));
    later.add(text("Label", "Later", {0, 0}, {380, 80}, 44, "#c8d2f0"));
    p.body.add(later);
    return p.done();
}

Node pausePanel() {
    const V2 size{800, 580};
    Popup p("PausePanel", size);
    p.body.json()["components"][2]["fields"]["ignoreTimescale"] = true;  // it pops in while time stands still
    p.body.add(p.ribbon("PAUSED", 600, kBlue));
    p.body.add(text("Hint", "Tap where to throw - Esc pauses", {0, 70}, {740, 70}, 38, "#c8d2f0"));
    p.body.add(back(button("Resume", {0, -110}, {520, 160}, kGreen, "RESUME",
                           calls({call(UIC, "buttonMusic"), call(UIC, "closePause")}), 64)));
    return p.done();
}

}  // namespace gen::scenes
