#include "engine/store/PreferenceStore.h"

#include <sqlite3.h>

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

// Opens `path` and proves it is a usable store: a file that is not a database only shows up
// at the first statement, so the schema is created (or checked) here.
sqlite3* openAndCheck(const std::string& path, int flags, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // WAL with synchronous=FULL syncs the log on every commit: a write that returned survives a
    // kill or a power cut, and readers never see half a write.
    if (!exec(db, "PRAGMA journal_mode=WAL;", &error) || !exec(db, "PRAGMA synchronous=FULL;", &error) ||
        !exec(db,
              "CREATE TABLE IF NOT EXISTS prefs ("
              "  key TEXT PRIMARY KEY NOT NULL,"
              "  kind INTEGER NOT NULL,"
              "  value);",
              &error) ||
        !exec(db, "SELECT key, kind, value FROM prefs LIMIT 1;", &error)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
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
        select = Statement(db, "SELECT kind, value FROM prefs WHERE key = ?1;");
        upsert = Statement(db,
                           "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value;");
        remove = Statement(db, "DELETE FROM prefs WHERE key = ?1;");
        removeAll = Statement(db, "DELETE FROM prefs;");
        listKeys = Statement(db, "SELECT key FROM prefs ORDER BY key;");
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

    std::string error;
    impl_->db = openAndCheck(file_.string(), flags, error);
    if (!impl_->db) {
        recovered_ = true;
        // Keep whatever is there: set it aside if we can, else start a new file next to it.
        auto aside = asidePath(file_);
        std::filesystem::rename(file_, aside, ec);
        if (!ec) {
            for (const char* side : {"-wal", "-shm"}) {
                auto from = file_;
                from += side;
                auto to = aside;
                to += side;
                std::error_code sideEc;
                if (std::filesystem::exists(from, sideEc)) std::filesystem::rename(from, to, sideEc);
            }
            log::error("PreferenceStore: {} is not a usable store ({}); kept it as {} and started empty",
                       file_.string(), error, aside.string());
        } else {
            auto fresh = file_;
            fresh += ".fresh";
            log::error("PreferenceStore: {} is not a usable store ({}) and cannot be moved ({}); left it in place "
                       "and started empty in {}",
                       file_.string(), error, ec.message(), fresh.string());
            file_ = fresh;
        }
        std::string second;
        impl_->db = openAndCheck(file_.string(), flags, second);
        if (!impl_->db) {
            // Nowhere to write on disk: play on with a store that lives as long as the process.
            log::error("PreferenceStore: cannot create {} ({}); preferences will not be saved", file_.string(),
                       second);
            impl_->db = openAndCheck(":memory:", flags, second);
        }
    }
    if (impl_->db) impl_->prepare();
}

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::hasKey(std::string_view key) const {
    sqlite3_stmt* s = impl_->select.get();
    if (!s) return false;
    ResetOnExit reset{s};
    bindKey(s, 1, key);
    return sqlite3_step(s) == SQLITE_ROW;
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
