#pragma once
// FileData: the remote ad settings. Members are matched by name; a missing member stays 0
// (numbers) or empty (texts). parse() answers false, leaving the record untouched, when the
// text is not a JSON object; members of the wrong type are logged and read as missing.
#include <string>

struct FileData {
    int LevelAllowADS = 0;
    int timeIntersitialDefault = 0;
    int timeIntersitialIdle = 0;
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
