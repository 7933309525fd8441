#pragma once
// The key-value preference store: integers, floats and texts under text keys, on SQLite.
// Every write is durable when the call returns (one committed transaction per write).
//
// A file that is not a database, cannot be opened, or fails SQLite's quick check, is kept: the
// store logs one line, moves it aside as "<name>.corrupt-<n>" (or, if it cannot be moved, opens
// a fresh file beside it) and carries over every row it can still read. Nothing already saved
// is ever deleted silently.
//
// A folder that cannot take a file (read-only, or not a folder at all) leaves the file as it is:
// its rows are read into memory and play goes on unsaved; unsavedReason() says why.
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

    enum class ValueKind { None, Int, Float, Text };
    bool hasKey(std::string_view key) const;
    // How the value under `key` was written; None when absent.
    ValueKind kindOf(std::string_view key) const;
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

    // Groups writes: after a kill or a power cut either every write made while a Transaction
    // lives is stored, or none. Transactions nest; the outermost one commits when it ends.
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PreferenceStore& store_;
    };

    const std::filesystem::path& file() const { return file_; }
    // True when the store had to set an unreadable file aside at open.
    bool recoveredFromCorruption() const { return recovered_; }
    // Empty while writes reach the disk; otherwise one line for the player, e.g.
    // "progress cannot be saved: /media/card/throwline is read-only".
    const std::string& unsavedReason() const { return unsaved_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::filesystem::path file_;
    bool recovered_ = false;
    std::string unsaved_;
    int transactionDepth_ = 0;
};

}  // namespace engine
