#pragma once
// The key-value preference store: integers, floats and texts under text keys, on SQLite.
// Every write is durable when the call returns (one committed transaction per write).
//
// A file that is not a database, or cannot be opened, is left where it is: the store logs one
// line, moves it aside as "<name>.corrupt-<n>" (or, if it cannot be moved, opens a fresh file
// beside it) and starts empty. Nothing already saved is ever deleted silently.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PreferenceStore {
public:
    // Opens (creating when missing) the store at `file`.
    explicit PreferenceStore(std::filesystem::path file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool hasKey(std::string_view key) const;
    // Reading a key stored with another type gives the default, as a missing key does.
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();
    void flush();  // writes are already durable; kept for callers that ask
    std::vector<std::string> keys() const;

    const std::filesystem::path& file() const { return file_; }
    // True when the store had to set an unreadable file aside at open.
    bool recoveredFromCorruption() const { return recovered_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::filesystem::path file_;
    bool recovered_ = false;
};

}  // namespace engine
