/*
 * Keeps linked GL programs on disk as driver binaries, so that a later load can skip compiling the
 * same shader sources. The driver's strings and both sources hash to a key, which names the file
 * and is repeated in its header. load() returns 0 whenever it has no usable program, and the
 * caller then has to compile. For a program built that way, prepare() belongs before linking and
 * store() after it. Until setFolder() gives a folder, all three do nothing, and the folder and
 * counts are shared by the whole process.
 */
#include "engine/render/ProgramCache.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::filesystem::path gFolder;
ProgramCache::Counts gCounts;

constexpr char kMagic[8] = {'T', 'L', 'P', 'R', 'O', 'G', '1', '\n'};

// Copied to and from the file as raw bytes, so changing a field changes the file format, and
// kMagic has to change with it for old files to be turned down.
struct Header {
    char magic[8];
    uint64_t key;
    uint32_t format;
    uint32_t length;
};

// FNV-1a, 64 bits: stable from build to build, unlike std::hash.
uint64_t hashOf(const std::string& text, uint64_t h = 14695981039346656037ull) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return (h ^ 0xff) * 1099511628211ull;  // a separator, so "ab"+"c" differs from "a"+"bc"
}

bool driverKeepsBinaries() {
    // Asked once and remembered, so the first call needs a current GL context. Epoxy gives
    // versions times ten: 30 is ES 3.0 and 41 is desktop GL 4.1, where program binaries became
    // core.
    static const bool yes = [] {
        if (!epoxy_is_desktop_gl() ? epoxy_gl_version() < 30
                                   : epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary"))
            return false;
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        return formats > 0;
    }();
    return yes;
}

uint64_t keyOf(const std::string& vertex, const std::string& fragment) {
    uint64_t h = 14695981039346656037ull;
    // A binary suits only the driver that made it. With the driver's strings in the key, an
    // updated driver looks for another file name and simply finds none.
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        h = hashOf(s ? s : "", h);
    }
    return hashOf(fragment, hashOf(vertex, h));
}

std::filesystem::path fileOf(uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
    return gFolder / name;
}

}  // namespace

void ProgramCache::setFolder(std::filesystem::path folder) { gFolder = std::move(folder); }
const std::filesystem::path& ProgramCache::folder() { return gFolder; }
ProgramCache::Counts ProgramCache::counts() { return gCounts; }

bool ProgramCache::available() { return driverKeepsBinaries(); }

unsigned ProgramCache::load(const std::string& vertex, const std::string& fragment) {
    if (gFolder.empty() || !driverKeepsBinaries()) return 0;
    const uint64_t key = keyOf(vertex, fragment);
    std::ifstream in(fileOf(key), std::ios::binary);
    if (!in) return 0;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Header h{};
    if (bytes.size() >= sizeof h) std::memcpy(&h, bytes.data(), sizeof h);
    // The size test comes first because the unsigned subtraction would wrap on a file shorter than
    // the header. With a 24-byte header, a length of 1000 needs a file of exactly 1024 bytes, so a
    // cut-off file fails here and never reaches the driver.
    const bool whole = bytes.size() >= sizeof h && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.key == key &&
                       bytes.size() - sizeof h == h.length;
    GLuint program = 0;
    GLint linked = 0;
    if (whole) {
        program = glCreateProgram();
        glProgramBinary(program, h.format, bytes.data() + sizeof h, GLsizei(h.length));
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // A format the driver no longer takes is an error flag too; it is this miss's, not the caller's.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    if (!linked) {
        if (program) glDeleteProgram(program);
        // Counts a file that was found but not usable; an absent file returned earlier, uncounted.
        // The file stays until store() with the same sources renames a new one over it.
        ++gCounts.refused;
        log::debug("renderer: the kept program {} does not load; compiling it again", fileOf(key).string());
        return 0;
    }
    ++gCounts.loaded;
    return program;
}

// The hint takes effect at the next link, so call this before glLinkProgram.
void ProgramCache::prepare(unsigned program) {
    if (!gFolder.empty() && driverKeepsBinaries())
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache::store(unsigned program, const std::string& vertex, const std::string& fragment) {
    if (gFolder.empty() || !driverKeepsBinaries()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // The driver reports length 0 for a program that did not link, so nothing is written for it.
    if (length <= 0) return;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = keyOf(vertex, fragment);
    std::vector<char> bytes(sizeof h + size_t(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &got, &format, bytes.data() + sizeof h);
    if (got <= 0) return;
    h.format = format;
    h.length = uint32_t(got);
    std::memcpy(bytes.data(), &h, sizeof h);
    // The driver may write fewer bytes than it announced; the unused tail is cut so the file size
    // agrees with h.length, as load() demands.
    bytes.resize(sizeof h + size_t(got));
    // Written beside and renamed over: a reader sees the old file or the new one, never half.
    // Not synced: a file lost to a power cut only means one more compile.
    std::error_code ec;
    std::filesystem::create_directories(gFolder, ec);
    const auto file = fileOf(h.key);
    auto temp = file;
    // The process id keeps two running copies from writing the same temporary file. It sits in the
    // same folder, since a rename replaces in one step only within one file system.
    temp += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return;
    }
    ++gCounts.stored;
}

}  // namespace engine
