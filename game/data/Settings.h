#pragma once
// Settings of the build: server addresses, keys and pass phrases. Never literals in game code.
//
// Values come from, in rising priority: the built-in defaults (Settings.cpp), the content's
// settings.json, and settings.json in the persistent data folder. Both files are flat JSON
// objects; a file that does not parse, or a value of the wrong type, is logged and the value
// below it is used. The files are read on first use.
#include <string>
#include <string_view>

class Settings {
public:
    Settings() = delete;

    static std::string getString(std::string_view key);
    static double getNumber(std::string_view key);
    static int getInt(std::string_view key);
    static bool getBool(std::string_view key);

    // Reads the two files again (after the data folder or content root changed).
    static void reload();
    // Lays the members of a JSON object text over the current values (tests, the command line).
    // False (logged) when the text is not a JSON object.
    static bool apply(std::string_view jsonObjectText);
    // Back to the built-in defaults only; the files are read again on next use.
    static void reset();
};
