#pragma once
// ProgramCache: linked GL programs kept on disk in the driver's own form (glProgramBinary),
// so a later start links a program without compiling its GLSL. A driver's first compile in a
// process sets up its whole GLSL compiler (about 8 ms on llvmpipe, even when its own shader
// cache holds the result); a program read back costs under 1 ms, and the first frame waits for
// one. A file is named by a hash of the driver (vendor, renderer, version) and both sources:
// a new driver or a changed shader is a miss, never a wrong program. A file that is damaged,
// cut short or refused by the driver is a miss too: the program is compiled as before and the
// file written again. Off until a folder is set, and wherever the driver keeps no binaries.
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class ProgramCache {
public:
    // Where the files go (made when first written); empty turns the cache off.
    static void setFolder(std::filesystem::path folder);
    static const std::filesystem::path& folder();

    // Whether the driver hands out program binaries at all (Mesa does not with its own shader
    // cache turned off): without them nothing is kept. Needs a current context.
    static bool available();
    // A linked program for these sources from the folder, or 0 (a miss). Needs a current context.
    static unsigned load(const std::string& vertex, const std::string& fragment);
    // Call before glLinkProgram on a program that is to be stored.
    static void prepare(unsigned program);
    // Writes a program just linked from these sources into the folder (failures are quiet: the
    // next start compiles again).
    static void store(unsigned program, const std::string& vertex, const std::string& fragment);

    struct Counts {
        int loaded = 0, stored = 0, refused = 0;  // refused: a file there that did not load
    };
    static Counts counts();
};

}  // namespace engine
