#include "engine/store/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// How a value was written; reading it back as another kind gives the caller's default.
enum class Kind : int { Int = 0, Float = 1, Text = 2 };

// One prepared statement, reset after every use so no read keeps a lock open.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            log::error("PreferenceStore: cannot prepare \"{}\": {}", sql, sqlite3_errmsg(db));
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(Statement&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept {
        if (this != &o) {
            sqlite3_finalize(stmt_);
            stmt_ = o.stmt_;
            o.stmt_ = nullptr;
        }
        return *this;
    }
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

struct ResetOnExit {
    sqlite3_stmt* s;
    ~ResetOnExit() {
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
};

void bindKey(sqlite3_stmt* s, int index, std::string_view key) {
    sqlite3_bind_text(s, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

bool exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error) *error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// A store that opens can still be damaged inside (a flipped byte in a page): quick_check finds
// that before the game reads half its progress and fails to write the rest.
bool passesQuickCheck(sqlite3* db, std::string& error) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &s, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    std::string verdict;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        verdict = text ? text : "";
    } else {
        verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    if (verdict == "ok") return true;
    error = "integrity check failed: " + verdict;
    return false;
}

// Opens `path` and proves it is a usable store: a file that is not a database only shows up
// at the first statement, so the schema is created (or checked) here.
// Both the file's contents and its name in the folder reach the disk.
bool syncFileAndFolder(const std::string& path) {
    bool ok = true;
    for (const std::string& p : {path, std::filesystem::path(path).parent_path().string()}) {
        const int fd = ::open(p.empty() ? "." : p.c_str(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && ::fsync(fd) == 0 && ok;
        if (fd >= 0) ::close(fd);
    }
    return ok;
}

sqlite3* openAndCheck(const std::string& path, int flags, std::string& error) {
    std::error_code ec;
    const bool creating = path != ":memory:" && !std::filesystem::exists(path, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // A new file holds nothing to lose until its first write: it is laid out unsynced, folded
    // into the main file and synced once, instead of one sync of the disk per step (six, at
    // the first start of the game). A file cut short by a power cut here reads as damaged and
    // is set aside like any other.
    if (creating && !exec(db, "PRAGMA synchronous=OFF;", &error)) {
        sqlite3_close(db);
        return nullptr;
    }
    // WAL with synchronous=FULL syncs the log on every commit: a write that returned survives a
    // kill or a power cut, and readers never see half a write.
    if (!exec(db, "PRAGMA journal_mode=WAL;", &error) ||
        !exec(db,
              "CREATE TABLE IF NOT EXISTS prefs ("
              "  key TEXT PRIMARY KEY NOT NULL,"
              "  kind INTEGER NOT NULL,"
              "  value);",
              &error) ||
        (creating && (!exec(db, "PRAGMA wal_checkpoint(TRUNCATE);", &error) || !syncFileAndFolder(path))) ||
        !exec(db, "PRAGMA synchronous=FULL;", &error) ||
        !exec(db, "SELECT key, kind, value FROM prefs LIMIT 1;", &error) || !passesQuickCheck(db, error)) {
        if (error.empty()) error = "the new file could not be synced to the disk";
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Why `folder` cannot take a new file; empty when it can. Asking the file system beats
// reading mode bits: a read-only mount or a folder that is really a file says so here.
std::string folderProblem(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return "is not a folder";
    const auto probe = folder / (".write-test-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int e = errno;
        if (e == EROFS || e == EACCES || e == EPERM) return "is read-only";
        return std::string("cannot be written (") + std::strerror(e) + ")";
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// "<name>.corrupt-<n>" with the first n not taken, so earlier casualties are never overwritten.
std::filesystem::path asidePath(const std::filesystem::path& file) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        auto candidate = file;
        candidate += ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(candidate, ec)) return candidate;
    }
}

}  // namespace

struct PreferenceStore::Impl {
    sqlite3* db = nullptr;
    Statement select, upsert, remove, removeAll, listKeys;

    ~Impl() {
        select = {};
        upsert = {};
        remove = {};
        removeAll = {};
        listKeys = {};
        if (db) sqlite3_close(db);
    }

    void prepare() {
        if (!db) return;
        select = Statement(db, "SELECT kind, value FROM prefs WHERE key = ?1;");
        upsert = Statement(db,
                           "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value;");
        remove = Statement(db, "DELETE FROM prefs WHERE key = ?1;");
        removeAll = Statement(db, "DELETE FROM prefs;");
        listKeys = Statement(db, "SELECT key FROM prefs ORDER BY key;");
    }

    // Copies every row that can still be read from the store file at `from` (which may be
    // damaged) into this one, in one transaction; returns how many.
    int carryOver(const std::filesystem::path& from) {
        if (!db || !upsert) return 0;
        sqlite3* old = nullptr;
        if (sqlite3_open_v2(from.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(old);
            return 0;
        }
        sqlite3_stmt* rows = nullptr;
        int copied = 0;
        if (sqlite3_prepare_v2(old, "SELECT key, kind, value FROM prefs;", -1, &rows, nullptr) == SQLITE_OK) {
            exec(db, "BEGIN;");
            while (sqlite3_step(rows) == SQLITE_ROW) {
                sqlite3_stmt* s = upsert.get();
                sqlite3_bind_value(s, 1, sqlite3_column_value(rows, 0));
                sqlite3_bind_value(s, 2, sqlite3_column_value(rows, 1));
                sqlite3_bind_value(s, 3, sqlite3_column_value(rows, 2));
                write(upsert, "carrying a value over");
                ++copied;
            }
            exec(db, "COMMIT;");
        }
        sqlite3_finalize(rows);
        sqlite3_close(old);
        return copied;
    }

    // Runs a write statement; in autocommit mode it is its own committed transaction.
    void write(const Statement& s, const char* what) {
        if (!s) return;
        ResetOnExit reset{s.get()};
        int rc = sqlite3_step(s.get());
        if (rc != SQLITE_DONE) log::error("PreferenceStore: {} failed: {}", what, sqlite3_errmsg(db));
    }

    template <class Read>
    auto read(std::string_view key, Kind kind, Read readValue, decltype(readValue(nullptr)) fallback) const {
        sqlite3_stmt* s = select.get();
        if (!s) return fallback;
        ResetOnExit reset{s};
        bindKey(s, 1, key);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            if (sqlite3_column_int(s, 0) != static_cast<int>(kind)) return fallback;
            return readValue(s);
        }
        if (rc != SQLITE_DONE) log::error("PreferenceStore: reading \"{}\" failed: {}", key, sqlite3_errmsg(db));
        return fallback;
    }
};

PreferenceStore::PreferenceStore(std::filesystem::path file) : impl_(std::make_unique<Impl>()), file_(std::move(file)) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");

    std::string error;
    if (std::string problem = folderProblem(folder); !problem.empty()) {
        unsaved_ = "progress cannot be saved: " + folder.string() + " " + problem;
    } else {
        impl_->db = openAndCheck(file_.string(), flags, error);
        if (impl_->db && sqlite3_db_readonly(impl_->db, "main") == 1) {
            sqlite3_close(impl_->db);
            impl_->db = nullptr;
            unsaved_ = "progress cannot be saved: " + file_.string() + " is read-only";
        }
    }
    if (!unsaved_.empty()) {
        // Leave the file alone; what it holds is played with, and nothing is written over it.
        std::string memory;
        impl_->db = openAndCheck(":memory:", flags, memory);
        impl_->prepare();
        const int carried = std::filesystem::exists(file_, ec) ? impl_->carryOver(file_) : 0;
        log::error("PreferenceStore: {}; playing on with {} stored values that will not be kept", unsaved_, carried);
        return;
    }
    if (!impl_->db) {
        recovered_ = true;
        // Keep whatever is there: set it aside if we can, else start a new file next to it.
        auto aside = asidePath(file_);
        std::filesystem::rename(file_, aside, ec);
        std::string where;
        std::filesystem::path readFrom = aside;
        if (!ec) {
            for (const char* side : {"-wal", "-shm"}) {
                auto from = file_;
                from += side;
                auto to = aside;
                to += side;
                std::error_code sideEc;
                if (std::filesystem::exists(from, sideEc)) std::filesystem::rename(from, to, sideEc);
            }
            where = "kept it as " + aside.string();
        } else {
            readFrom = file_;
            auto fresh = file_;
            fresh += ".fresh";
            where = "cannot move it (" + ec.message() + "), left it in place and started " + fresh.string();
            file_ = fresh;
        }
        std::string second;
        impl_->db = openAndCheck(file_.string(), flags, second);
        if (!impl_->db) {
            // Nowhere to write on disk: play on with a store that lives as long as the process.
            unsaved_ = "progress cannot be saved: " + file_.string() + " cannot be created (" + second + ")";
            impl_->db = openAndCheck(":memory:", flags, second);
        }
        impl_->prepare();
        const int carried = impl_->carryOver(readFrom);
        log::error("PreferenceStore: {} is not a usable store ({}); {} and carried over {} readable values{}",
                   readFrom == aside ? file_.string() : readFrom.string(), error, where, carried,
                   unsaved_.empty() ? "" : "; " + unsaved_);
        return;
    }
    impl_->prepare();
}

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::hasKey(std::string_view key) const {
    sqlite3_stmt* s = impl_->select.get();
    if (!s) return false;
    ResetOnExit reset{s};
    bindKey(s, 1, key);
    return sqlite3_step(s) == SQLITE_ROW;
}

PreferenceStore::ValueKind PreferenceStore::kindOf(std::string_view key) const {
    sqlite3_stmt* s = impl_->select.get();
    if (!s) return ValueKind::None;
    ResetOnExit reset{s};
    bindKey(s, 1, key);
    if (sqlite3_step(s) != SQLITE_ROW) return ValueKind::None;
    switch (static_cast<Kind>(sqlite3_column_int(s, 0))) {
        case Kind::Int:
            return ValueKind::Int;
        case Kind::Float:
            return ValueKind::Float;
        case Kind::Text:
            return ValueKind::Text;
    }
    return ValueKind::None;
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    return impl_->read(
        key, Kind::Int, [](sqlite3_stmt* s) { return sqlite3_column_int(s, 1); }, defaultValue);
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    return impl_->read(
        key, Kind::Float, [](sqlite3_stmt* s) { return static_cast<float>(sqlite3_column_double(s, 1)); },
        defaultValue);
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    return impl_->read(
        key, Kind::Text,
        [](sqlite3_stmt* s) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1))) : std::string();
        },
        std::string(defaultValue));
}

void PreferenceStore::setInt(std::string_view key, int value) {
    sqlite3_stmt* s = impl_->upsert.get();
    if (!s) return;
    bindKey(s, 1, key);
    sqlite3_bind_int(s, 2, static_cast<int>(Kind::Int));
    sqlite3_bind_int(s, 3, value);
    impl_->write(impl_->upsert, "setInt");
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    sqlite3_stmt* s = impl_->upsert.get();
    if (!s) return;
    bindKey(s, 1, key);
    sqlite3_bind_int(s, 2, static_cast<int>(Kind::Float));
    sqlite3_bind_double(s, 3, static_cast<double>(value));
    impl_->write(impl_->upsert, "setFloat");
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    sqlite3_stmt* s = impl_->upsert.get();
    if (!s) return;
    bindKey(s, 1, key);
    sqlite3_bind_int(s, 2, static_cast<int>(Kind::Text));
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    impl_->write(impl_->upsert, "setString");
}

void PreferenceStore::deleteKey(std::string_view key) {
    sqlite3_stmt* s = impl_->remove.get();
    if (!s) return;
    bindKey(s, 1, key);
    impl_->write(impl_->remove, "deleteKey");
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(store) {
    if (store_.transactionDepth_++ == 0 && store_.impl_->db) {
        std::string error;
        if (!exec(store_.impl_->db, "BEGIN IMMEDIATE;", &error))
            log::error("PreferenceStore: cannot begin a transaction: {}", error);
    }
}

PreferenceStore::Transaction::~Transaction() {
    if (--store_.transactionDepth_ != 0 || !store_.impl_->db) return;
    std::string error;
    if (sqlite3_get_autocommit(store_.impl_->db)) return;  // BEGIN failed: every write committed alone
    if (!exec(store_.impl_->db, "COMMIT;", &error)) {
        log::error("PreferenceStore: a transaction did not commit: {}", error);
        exec(store_.impl_->db, "ROLLBACK;");
    }
}

void PreferenceStore::deleteAll() { impl_->write(impl_->removeAll, "deleteAll"); }

void PreferenceStore::flush() {
    // Each write already committed with a full sync; a checkpoint folds the log into the main
    // file so a copy of the file alone is complete.
    if (impl_->db) sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::vector<std::string> PreferenceStore::keys() const {
    std::vector<std::string> out;
    sqlite3_stmt* s = impl_->listKeys.get();
    if (!s) return out;
    ResetOnExit reset{s};
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out.emplace_back(text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 0))) : std::string());
    }
    return out;
}

}  // namespace engine
