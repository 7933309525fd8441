#pragma once
// FileData: the remote ad settings. Members are matched by name; a missing member keeps its
// default below (0 or empty, but 40 s and 45 s for the ad intervals, the game's own defaults).
// parse() answers false, leaving the record untouched, when the text is not a JSON object.
// Every number has a range (intervals at least 5 s, switches 0 or 1, levels from 0); a member
// outside it, or of the wrong type, is logged and read as missing.
#include <string>

struct FileData {
    int LevelAllowADS = 0;
    static constexpr int minAdIntervalSeconds = 5;
    int timeIntersitialDefault = 40;
    int timeIntersitialIdle = 45;
    int firstTime = 0;
    int enableCrossPromotion = 0;
    std::string iconUrl;
    std::string bannerUrl;
    std::string videoUrl;
    std::string androidApp;
    std::string iosApp;
    int menuShowIcon = 0;
    int endgameShowIcon = 0;
    int settingShowBanner = 0;
    int endgameShowBanner = 0;
    int startShowVideo = 0;
    int endgameShowVideo = 0;

    // Throws nothing. `error` (when given) receives why a text was refused.
    static bool parse(const std::string& text, FileData& out, std::string* error = nullptr);
};
