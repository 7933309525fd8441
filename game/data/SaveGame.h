#pragma once
// SaveGame: the one gateway between the game and the preference store.
//
// All progress lives in the store: integers and texts under the keySaveGame names (and a few
// literal keys), and two JSON records kept as texts, the save record under DataSave and the
// face-slot record under FaceCustomSave. There is no cached copy: a caller reads the record,
// changes members and writes the whole record back with one setKey. Every write is flushed
// before the call returns.
//
// A record that does not parse (or is larger than 1 MB, or nested deeper than 64 levels), or a
// member of the wrong type or outside its range, is never allowed to take the game down or to
// erase progress: the stored text is first copied under "<key>.corrupt" (then "<key>.corrupt-2",
// ...), numbers are brought into range, what cannot be read is replaced by its default and the
// readable members are kept.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/data/StaticVar.h"

namespace engine {
class Texture;
struct Sprite;
}  // namespace engine

class SaveGame : public engine::Component {
public:
    ENGINE_COMPONENT(SaveGame)
    using keySaveGame = StaticVar::keySaveGame;

    static inline SaveGame* instance = nullptr;
    // Default faces of slots 0, 1 and 2, set in the scene.
    std::vector<std::shared_ptr<engine::Sprite>> defaultFaceSptite;

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

    // ---- the store (the literal-key forms serve keys outside keySaveGame, e.g. "timeZone")
    std::optional<std::string> getKey(keySaveGame key) const;
    std::optional<std::string> getKey(std::string_view key) const;
    // The stored integer, 0 when absent; `i` only selects this form.
    int getKey(keySaveGame key, int i) const;
    int getKey(std::string_view key, int i) const;
    bool setKey(std::string_view str, keySaveGame key);
    bool setKey(std::string_view str, std::string_view key);
    bool setKey(int i, keySaveGame key);
    bool setKey(int i, std::string_view key);
    bool checkKey(keySaveGame key) const;
    bool checkKey(std::string_view key) const;
    void deleteKey(keySaveGame key);
    void deleteKey(std::string_view key);
    void save();
    // For code that may run with no SaveGame in the scene (tests, the loading scene): through
    // the loaded one when there is one, else straight to the preference store.
    static void setKeyOrPreference(int i, keySaveGame key);

    // ---- records as trees: {} (logged) when absent or broken; written compact, in member order
    // (static: they need no SaveGame in the scene, e.g. PersistentState in the loading scene)
    static nlohmann::ordered_json readRecord(keySaveGame key = keySaveGame::DataSave);
    static void writeRecord(const nlohmann::ordered_json& record, keySaveGame key = keySaveGame::DataSave);

    // ---- coins
    bool checkDiamond(int i) const;
    // Adds `i` coins (negative spends). A spend beyond the balance shows a notice and returns
    // false; otherwise the balance is stored, the counters refreshed and, when `source` is not
    // empty, an earn or spend event logged.
    bool changeDiamond(int i, std::string_view source);
    // changeDiamond on the loaded SaveGame; false, and nothing changed, when there is none.
    static bool changeDiamondIfLoaded(int i, std::string_view source);

    // ---- tutorial
    bool checkDoneTutorial() const;
    // True when every tutorial step is done; a tutorial left part-way wipes the store and starts
    // over as a fresh install.
    bool checkTutorial();

    // ---- defaults
    void defaultKey();
    std::string setDefaultSaveGame();
    std::string setFaceCustomSave();
    void reset();

    // ---- face images in the persistent data folder
    // Writes the image as PNG under `fileName` in the data folder, atomically (a kill leaves
    // the old file or the new one). `fileName` comes from a stored record: a name that would
    // leave the folder is refused. False (logged) when nothing was written.
    bool SaveTextureToFile(const engine::Texture& texture, std::string_view fileName);
    // The PNG at `path` (inside the data folder) as a sprite over the whole image; null when
    // there is no such file or it does not decode.
    std::shared_ptr<engine::Sprite> LoadSprite(std::string_view path) const;

    static constexpr int faceSlotCount = 3;
    // Ranges of the record's numbers: anything outside is brought back in at start.
    static constexpr int maxSavedLevel = 99999;
    static constexpr int maxUpgradeLevel = 9999;
    // The saved level, within 0..maxSavedLevel whatever the record holds.
    static int savedLevel();

private:
    void checkIntegers();
    void writeDefaultFace(int slot, const std::string& fileName);
};
