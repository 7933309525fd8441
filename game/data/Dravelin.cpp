/*
 * Static helpers with no object state: weighted random checks, JPEG files, distances, child
 * counting and encrypted text files. A text write runs through Encrypt, which passes the bytes to
 * runCipher and then to Base64; a read goes back through base64Decode and the same runCipher. Both
 * directions build the key and vector in the same helpers, so a change to either helper, or to the
 * settings behind them, affects files already on disk. The image functions share one folder, and
 * the chance checks draw from a pool that the caller keeps.
 */
#include "game/data/Dravelin.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"

// JPEG writing for SaveTextureFile. Static, so it cannot clash with another copy of stb in the
// engine.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace Brindle {
namespace {

constexpr int kKeyBytes = 32;  // AES-256
constexpr int kBlockBytes = 16;
constexpr int kKeyIterations = 100;

using Bytes = std::vector<unsigned char>;

// The buffer starts at the largest digest size OpenSSL can give and is cut to the length actually
// written, 20 bytes for SHA-1. Callers join and resize the result by its size, so the cut matters.
Bytes sha1(const unsigned char* data, size_t size) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    EVP_Digest(data, size, out.data(), &length, EVP_sha1(), nullptr);
    out.resize(length);
    return out;
}

// PBKDF1 (PKCS #5 v1: SHA-1, no salt) gives 20 bytes; AES-256 wants 32. The rest comes from
// one more SHA-1 over the derived bytes and a counter byte — any extension works as long as
// Encrypt and Decrypt share it, and this one keeps every key byte dependent on the phrase.
Bytes deriveKey(std::string_view passPhrase) {
    Bytes t = sha1(reinterpret_cast<const unsigned char*>(passPhrase.data()), passPhrase.size());
    // Counting from 1 makes the hash above the first of the 100. Changing the count changes the
    // key, and text written before would no longer decrypt.
    for (int i = 1; i < kKeyIterations; ++i) t = sha1(t.data(), t.size());
    Bytes key = t;
    Bytes extra = t;
    // Without this extra byte the second hash would simply be the next round of the loop above.
    extra.push_back(1);
    Bytes more = sha1(extra.data(), extra.size());
    key.insert(key.end(), more.begin(), more.end());
    // The two digests make 40 bytes, so the key is all 20 of the first and the leading 12 of the
    // second.
    key.resize(kKeyBytes);
    return key;
}

Bytes initVector() {
    std::string text = Settings::getString("textFileInitVector");
    if (text.size() != kBlockBytes)
        engine::log::warn("Dravelin: the text-file vector should be {} characters, not {}", kBlockBytes, text.size());
    Bytes iv(text.begin(), text.end());
    // A wrong length is logged but still used: 10 characters get six zero bytes at the end, 20
    // characters lose their last four. The cipher reads a full block from this buffer, so it must
    // not be shorter.
    iv.resize(kBlockBytes, 0);
    return iv;
}

// Lets unique_ptr release the context on each early return of runCipher.
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Handles both directions, with `encrypt` choosing which. Returns nothing when the context, the
// setup or a cipher step fails, so partial output never reaches the caller.
std::optional<Bytes> runCipher(bool encrypt, const unsigned char* in, size_t size, std::string_view passPhrase) {
    const Bytes key = deriveKey(passPhrase);
    const Bytes iv = initVector();
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so one spare block is enough. Encrypting 20 bytes reserves 36
    // and yields 32; decrypting those 32 reserves 48 and yields 20.
    Bytes out(size + kBlockBytes);
    int written = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in, static_cast<int>(size)) != 1) return std::nullopt;
    // The final step writes the last block straight after what the update wrote, so the offset
    // must be `written`. When decrypting, this is also where the padding is checked and removed.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) return std::nullopt;  // bad padding
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

std::string base64Encode(const Bytes& data) {
    // Each started group of 3 bytes becomes 4 characters, so 32 bytes give 44. EVP_EncodeBlock
    // also writes a closing zero, which falls on the string's own terminator.
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// Refuses empty text and lengths that are not a multiple of 4. Past that check there are at least
// four characters, so looking at the last two stays in range.
std::optional<Bytes> base64Decode(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    Bytes out(text.size() / 4 * 3);
    int n =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t padding = text.back() == '=' ? (text[text.size() - 2] == '=' ? 2 : 1) : 0;
    // For 44 characters ending in one '=', the decoder reports 33 bytes and 32 remain. Left in
    // place, the extra bytes would break the whole-block length the cipher needs.
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

std::filesystem::path textFile(std::string_view nameFile) {
    // The file name is "/<name>.txt" appended to the folder path, exactly as the old save
    // files were named.
    return std::filesystem::path(Preferences::dataFolder().string() + "/" + std::string(nameFile) + ".txt");
}

std::filesystem::path imageFolder() { return Preferences::dataFolder() / Settings::getString("productName"); }

}  // namespace

// ---- chance checks

std::vector<int> Dravelin::GetSourceXacSuat() {
    // Low values are the likeliest, because a value can appear only in entries above it. An entry
    // k is below m with chance m / k, or surely when k <= m, so on average a `maxValue` of 500
    // passes about 85% of draws, not 50%.
    std::vector<int> source(1000);
    source[0] = 0;
    for (int k = 1; k < 1000; ++k) source[k] = engine::Random::Range(0, k);
    return source;
}

bool Dravelin::CheckXacSuat(std::span<const int> source, int maxValue) {
    if (source.empty()) return false;
    return source[engine::Random::Range(0, static_cast<int>(source.size()))] < maxValue;
}

// Makes one draw and tests it against the thresholds in order, so they should rise: with {10, 50,
// 200} a draw of 30 gives 1. A result of 0 stands for the first band, for no match and for an
// empty pool alike.
int Dravelin::CheckXacSuat(std::span<const int> source, std::span<const int> arrayValue) {
    if (source.empty()) return 0;
    const int v = source[engine::Random::Range(0, static_cast<int>(source.size()))];
    for (size_t i = 0; i < arrayValue.size(); ++i)
        if (v < arrayValue[i]) return static_cast<int>(i);
    return 0;
}

// ---- image files

std::filesystem::path Dravelin::GetPathTextureFile(std::string_view fileName) {
    return imageFolder() / std::filesystem::path(fileName);
}

bool Dravelin::isExistsTextureFile(std::string_view fileName) {
    std::error_code ec;
    // The error_code form reports a failed lookup as false instead of throwing.
    return std::filesystem::exists(GetPathTextureFile(fileName), ec);
}

// Makes sure the folder exists, then stops if the name is taken, and only then writes. A folder
// that cannot be created is not reported here; it shows up as a failed write below.
void Dravelin::SaveTextureFile(std::string_view fileName, const engine::Texture& texture2D) {
    std::error_code ec;
    const auto folder = imageFolder();
    if (!std::filesystem::is_directory(folder, ec)) {
        engine::log::error("chưa có thư mục {}", Settings::getString("productName"));
        std::filesystem::create_directories(folder, ec);
    }
    const auto file = GetPathTextureFile(fileName);
    if (std::filesystem::exists(file, ec)) {
        engine::log::error("Ảnh {} đã có rồi!!", fileName);
        return;
    }
    // Logged before each write attempt, so this line alone does not mean that the save failed.
    engine::log::error("Ảnh {} chưa có!!", fileName);
    // The 4 is the number of channels, so pixels() must hold four bytes per pixel without gaps
    // between rows: a 64 x 64 image needs 16384 bytes. JPEG drops the alpha channel, and 90 is the
    // quality.
    if (texture2D.width() <= 0 || texture2D.height() <= 0 ||
        !stbi_write_jpg(file.string().c_str(), texture2D.width(), texture2D.height(), 4, texture2D.pixels().data(), 90))
        engine::log::error("Dravelin: could not write {}", file.string());
}

void Dravelin::RenameFile(const std::filesystem::path& fileInfo, std::string_view newName) {
    std::error_code ec;
    // Unlike SaveTextureFile, this replaces a file that already has the new name.
    std::filesystem::rename(fileInfo, fileInfo.parent_path() / std::filesystem::path(newName), ec);
    if (ec) engine::log::error("Dravelin: cannot rename {} to {}: {}", fileInfo.string(), newName, ec.message());
}

// ---- geometry and scene

float Dravelin::Distance(const engine::Node& t1, const engine::Node& t2) {
    // Narrowing to vec2 drops z: nodes at (0, 0, 5) and (3, 4, -2) are 5 apart.
    return Distance(engine::vec2(t1.position()), engine::vec2(t2.position()));
}

float Dravelin::Distance(engine::vec2 v1, engine::vec2 v2) { return glm::distance(v1, v2); }

bool Dravelin::Distance(const engine::Node& t1, const engine::Node& t2, float compare) {
    // The limit itself counts as within range, here and in the other two comparing overloads.
    return Distance(t1, t2) <= compare;
}

bool Dravelin::Distance(engine::vec2 v1, engine::vec2 v2, float compare) { return Distance(v1, v2) <= compare; }

bool Dravelin::Distance(const engine::Node& t1, engine::vec2 v2, float compare) {
    const float d = Distance(engine::vec2(t1.position()), v2);
    engine::log::debug("Distance {}", d);
    return d <= compare;
}

// Looks at direct children and their own activeSelf() flag; grandchildren are not visited.
int Dravelin::ChildCountActive(const engine::Node& t) {
    int count = 0;
    for (auto& child : t.children())
        if (child->activeSelf()) ++count;
    return count;
}

// ---- encrypted text files

void Dravelin::WriteString(std::string_view nameFile, std::string_view valueReplace) {
    // Opening truncates the file, so the new value replaces the old one whole. The folder is not
    // created here.
    const auto file = textFile(nameFile);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << Encrypt(valueReplace, Settings::getString("textFilePassPhrase"));
    // Writing to a stream that did not open also sets its fail state, so this one check covers a
    // failed open too.
    if (!out) engine::log::error("Dravelin: could not write {}", file.string());
}

std::optional<std::string> Dravelin::ReadString(std::string_view nameFile) {
    const auto file = textFile(nameFile);
    std::error_code ec;
    // A missing file is an ordinary case and returns quietly, while text that fails to decrypt is
    // logged by Decrypt.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Decrypt(text.str(), Settings::getString("textFilePassPhrase"));
}

// Empty text still produces one padding block, which is 24 Base64 characters. An empty result
// therefore means failure, not an empty input.
std::string Dravelin::Encrypt(std::string_view plainText, std::string_view passPhrase) {
    auto sealed =
        runCipher(true, reinterpret_cast<const unsigned char*>(plainText.data()), plainText.size(), passPhrase);
    if (!sealed) {
        engine::log::error("Dravelin: encryption failed");
        return {};
    }
    return base64Encode(*sealed);
}

std::optional<std::string> Dravelin::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
    auto bytes = base64Decode(cipherText);
    if (!bytes) {
        engine::log::error("Dravelin: the text is not Base64");
        return std::nullopt;
    }
    auto plain = runCipher(false, bytes->data(), bytes->size(), passPhrase);
    if (!plain) {
        engine::log::error("Dravelin: the text was not made with this key and vector");
        return std::nullopt;
    }
    // Built from the byte range, so zero bytes inside the text are kept.
    return std::string(plain->begin(), plain->end());
}

}  // namespace Brindle
