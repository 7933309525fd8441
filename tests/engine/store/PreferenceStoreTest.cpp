/*
 * Checks a typed key-value store, kept in an SQLite file, by what survives reopening, foreign or
 * damaged files, folders that refuse writes and sudden process death. The fixture gives each test
 * a folder of its own and collects logged warnings, so a test can judge values read back, bytes on
 * disk and lines logged together. Durability is checked through a second store object on the same
 * path, since reading from the object that wrote would not prove that anything reached the file.
 * The kill tests go further: a forked child writes and dies, and the parent opens what it left.
 */
#include "engine/store/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // folders. Process ids get reused, so a folder left by an earlier run is removed before
        // this one is created.
        dir_ = fs::temp_directory_path() / ("throwline_store_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Lines below Warn are dropped here and nothing is passed on to the previous sink. An
        // empty logged_ therefore means no warning or error came through while this sink was
        // installed.
        previous_ = engine::log::setSink([this](engine::log::Level level, std::string_view line) {
            if (level >= engine::log::Level::Warn) logged_.emplace_back(line);
        });
    }
    void TearDown() override {
        // The installed sink holds a pointer to this fixture, so it has to be replaced before the
        // fixture is destroyed; a later log line would otherwise write into a dead object.
        engine::log::setSink(previous_);
        fs::remove_all(dir_);
    }
    fs::path file() const { return dir_ / "prefs.db"; }
    // Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
    // string, not an error.
    static std::string readAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path dir_;
    std::vector<std::string> logged_;
    engine::log::Sink previous_;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopenAndDeletesStick) {
    // The explicit length is needed: built from the literal alone, the string would stop at the
    // NUL and be just "a". It serves as both key and value, so both have to be stored by length.
    const std::string withNul("a\0b", 3);
    {
        PreferenceStore store(file());
        EXPECT_FALSE(store.recoveredFromCorruption());
        store.setInt("Diamond", 1250);
        store.setInt("Negative", -7);
        store.setFloat("Volume", 0.35f);
        store.setString("DataSave", R"({"Level":3,"KnifeChoose":"knife_2"})");
        store.setString("Unicode", "Gáme ✓");
        store.setString("", "empty key");
        store.setString(withNul, withNul);
        store.setString("Gone", "x");
        store.deleteKey("Gone");
        store.setInt("Volume2", 1);
        store.setFloat("Volume2", 2.5f);  // a rewrite may change the kind
    }
    PreferenceStore store(file());
    EXPECT_EQ(store.getInt("Diamond"), 1250);
    EXPECT_EQ(store.getInt("Negative"), -7);
    EXPECT_FLOAT_EQ(store.getFloat("Volume"), 0.35f);
    EXPECT_EQ(store.getString("DataSave"), R"({"Level":3,"KnifeChoose":"knife_2"})");
    EXPECT_EQ(store.getString("Unicode"), "Gáme ✓");
    EXPECT_EQ(store.getString(""), "empty key");
    EXPECT_EQ(store.getString(withNul), withNul);
    EXPECT_FALSE(store.hasKey("Gone"));
    EXPECT_FLOAT_EQ(store.getFloat("Volume2"), 2.5f);
    EXPECT_EQ(store.getInt("Volume2", -1), -1);
    // Eight remain from the writes above: the deleted "Gone" does not count, "Volume2" counts once
    // despite its two writes, and the empty key counts like the others.
    EXPECT_EQ(store.keys().size(), 8u);

    store.deleteAll();
    store.flush();
    EXPECT_TRUE(store.keys().empty());
    // Opened while the first store is still open, so the deletion must be visible through the file
    // and not depend on the first store closing.
    PreferenceStore again(file());
    EXPECT_FALSE(again.hasKey("Diamond"));
    EXPECT_TRUE(logged_.empty());
}

// A new store is laid out without a sync per step: what reaches the disk at once must then be
// whole in the main file by itself (the log mode set in its header, the table inside), so the
// first write's synced log is never read against an older header.
TEST_F(PreferenceStoreTest, ANewFileIsCompleteOnItsOwnBeforeTheFirstWrite) {
    PreferenceStore store(file());
    const std::string bytes = readAll(file());
    // The SQLite header takes up the first 100 bytes; this also keeps the fixed indexes below
    // inside the string.
    ASSERT_GE(bytes.size(), 100u);
    EXPECT_EQ(bytes[18], 2) << "write-ahead log mode in the header";
    EXPECT_EQ(bytes[19], 2);
    // The page size is stored high byte first: 0x10, 0x00 gives 4096, so the file must hold at
    // least 8192 bytes. The casts stop a byte of 0x80 or more from being sign-extended where char
    // is signed.
    const size_t page = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    EXPECT_GE(bytes.size(), 2 * page) << "the table's page is in the main file, not only in the log";
    const fs::path copy = dir_ / "alone.db";
    // Copied while the store is still open and without its log file beside it, so the copy has
    // only the main file's content to open from.
    fs::copy_file(file(), copy);
    PreferenceStore alone(copy);
    EXPECT_FALSE(alone.recoveredFromCorruption());
    alone.setInt("Diamond", 5);
    EXPECT_EQ(PreferenceStore(copy).getInt("Diamond"), 5);
    EXPECT_TRUE(logged_.empty());
}

TEST_F(PreferenceStoreTest, ReadingAnotherKindGivesTheDefault) {
    PreferenceStore store(file());
    store.setInt("i", 5);
    store.setFloat("f", 1.5f);
    store.setString("s", "12");

    EXPECT_TRUE(store.hasKey("i"));
    // The defaults differ from the stored values, so a silent conversion of 5 to 5.0 or of "12" to
    // 12 would be noticed.
    EXPECT_FLOAT_EQ(store.getFloat("i", -1.f), -1.f);
    EXPECT_EQ(store.getString("i", "d"), "d");
    EXPECT_EQ(store.getInt("f", -1), -1);
    EXPECT_EQ(store.getString("f", "d"), "d");
    EXPECT_EQ(store.getInt("s", -1), -1);  // no parsing of texts that look like numbers
    EXPECT_FLOAT_EQ(store.getFloat("s", -1.f), -1.f);
    // Missing keys read as the default too, and are not created by reading.
    EXPECT_EQ(store.getInt("missing", 42), 42);
    EXPECT_FALSE(store.hasKey("missing"));
}

TEST_F(PreferenceStoreTest, TextFileInPlaceIsKeptAsideAndStoreStartsFresh) {
    const std::string garbage = "this is not a database, it is the player's diary\n";
    // The second round overwrites the store that the first round left working. Its bytes must go
    // to ".corrupt-2", since ".corrupt-1" is already taken by the first.
    for (int round = 1; round <= 2; ++round) {
        { std::ofstream(file(), std::ios::binary) << garbage << round; }
        // Cleared each round, so the count of one below covers this recovery alone.
        logged_.clear();
        PreferenceStore store(file());
        EXPECT_TRUE(store.recoveredFromCorruption());
        ASSERT_EQ(logged_.size(), 1u) << "one clear line per recovery";
        EXPECT_NE(logged_[0].find("prefs.db"), std::string::npos) << logged_[0];

        // The original bytes are kept, each recovery under a name of its own.
        fs::path aside = file();
        aside += ".corrupt-" + std::to_string(round);
        EXPECT_EQ(readAll(aside), garbage + std::to_string(round));

        store.setInt("Level", round);
        EXPECT_EQ(store.getInt("Level"), round);
    }
    PreferenceStore store(file());
    EXPECT_FALSE(store.recoveredFromCorruption());
    EXPECT_EQ(store.getInt("Level"), 2);
}

TEST_F(PreferenceStoreTest, UncreatableLocationStillGivesAWorkingStore) {
    { std::ofstream(dir_ / "notADir") << "x"; }
    // A regular file stands where a folder is needed, so the path cannot be created whatever
    // rights the user has, root included.
    PreferenceStore store(dir_ / "notADir" / "prefs.db");
    EXPECT_FALSE(logged_.empty());
    store.setString("k", "v");
    EXPECT_EQ(store.getString("k"), "v");
    EXPECT_EQ(readAll(dir_ / "notADir"), "x");
    EXPECT_NE(store.unsavedReason().find("progress cannot be saved: "), std::string::npos) << store.unsavedReason();
}

// A folder that refuses new files: the store says so, reads what the file holds, writes nothing.
TEST_F(PreferenceStoreTest, ReadOnlyFolderKeepsTheFileAndPlaysOnFromMemory) {
    fs::path folder = dir_ / "ro";
    {
        PreferenceStore store(folder / "prefs.db");
        store.setInt("Diamond", 640);
    }
    // Without the write bit no entry can be added to the folder, while the execute bit still lets
    // the existing file be reached and read.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const bool refuses = ::access(folder.c_str(), W_OK) != 0;
    // Write access is given back before any early exit, so that TearDown can work on a normal
    // folder.
    if (!refuses) fs::permissions(folder, fs::perms::owner_all);
    if (!refuses) {
        // Mode bits do not stop root; a kernel folder does.
        if (::access("/sys", W_OK) == 0 && fs::is_directory("/sys")) {
            PreferenceStore sys("/sys/prefs.db");
            if (sys.unsavedReason().empty()) GTEST_SKIP() << "no folder here refuses new files";
            EXPECT_EQ(sys.unsavedReason(), "progress cannot be saved: /sys is read-only");
            sys.setInt("k", 1);
            EXPECT_EQ(sys.getInt("k"), 1) << "play goes on";
            return;
        }
        GTEST_SKIP() << "no folder here refuses new files";
    }
    // Taken after the first store has closed, so these bytes already include the 640 and anything
    // that closing wrote.
    const auto before = readAll(folder / "prefs.db");
    {
        PreferenceStore store(folder / "prefs.db");
        EXPECT_EQ(store.unsavedReason(), "progress cannot be saved: " + folder.string() + " is read-only");
        EXPECT_EQ(store.getInt("Diamond"), 640) << "what is stored is played with";
        store.setInt("Diamond", 700);
        EXPECT_EQ(store.getInt("Diamond"), 700);
    }
    fs::permissions(folder, fs::perms::owner_all);
    // Compared after the second store is destroyed, so a write made as late as its closing would
    // be caught too. The 700 lived in memory only.
    EXPECT_EQ(readAll(folder / "prefs.db"), before) << "nothing is written over the file";
}

// A store that opens and reads its first row can still be damaged further in.
TEST_F(PreferenceStoreTest, DamagedPagesAreFoundAtOpenAndReadableValuesCarriedOver) {
    {
        PreferenceStore store(file());
        store.setString("A-first", "kept");
        // 400 values of 200 bytes come to 80,000 bytes, about 20 pages of 4096, which puts the
        // page scrambled below well inside the file.
        for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
        store.flush();
    }
    // A leftover log could hold good copies of pages and hide the damage made below. Removing a
    // file that is not there is no error, so this also works when closing has already cleaned up.
    fs::remove(fs::path(file().string() + "-wal"));
    fs::remove(fs::path(file().string() + "-shm"));
    std::string bytes = readAll(file());
    ASSERT_GT(bytes.size(), 8u * 4096);
    // Scramble one page in the middle of the table's b-tree; page 1 (the schema) stays whole.
    for (size_t i = 5 * 4096; i < 6 * 4096; ++i) bytes[i] = static_cast<char>(i * 131 + 7);
    { std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes; }

    logged_.clear();
    PreferenceStore store(file());
    EXPECT_TRUE(store.recoveredFromCorruption());
    ASSERT_EQ(logged_.size(), 1u) << "told once";
    EXPECT_NE(logged_[0].find("integrity"), std::string::npos) << logged_[0];
    EXPECT_EQ(readAll(fs::path(file().string() + ".corrupt-1")), bytes) << "the damaged file is kept as it was";
    EXPECT_EQ(store.getString("A-first"), "kept") << "readable values are carried over";
    // More than "A-first" must come through, but the exact number is left open because the values
    // on the scrambled page may be lost.
    EXPECT_GT(store.keys().size(), 1u);
    store.setInt("after", 1);
    EXPECT_EQ(store.getInt("after"), 1);
}

// The process dies the instant the write returns: no destructor, no close, no exit handlers.
TEST_F(PreferenceStoreTest, WriteIsDurableWhenTheProcessIsKilledRightAfter) {
    // Round 0 leaves through _exit, which skips destructors and exit handlers; round 1 is stopped
    // by SIGKILL, which cannot be caught. Both must leave the same values.
    for (int kill = 0; kill < 2; ++kill) {
        fs::remove(file());
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child has to end inside this branch. If it ran on, two processes would carry out the
        // rest of the test run.
        if (child == 0) {
            auto* store = new PreferenceStore(file());  // leaked on purpose: never closed
            store->setInt("Diamond", 100);
            store->setString("DataSave", "{\"Level\":9}");
            // Rewrites a key as the very last step, so finding 100 afterwards would mean that the
            // write nearest to the death was lost.
            store->setInt("Diamond", 777);
            if (kill) ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (kill) {
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            ASSERT_TRUE(WIFEXITED(status));
        }
        PreferenceStore store(file());
        EXPECT_FALSE(store.recoveredFromCorruption());
        EXPECT_EQ(store.getInt("Diamond"), 777);
        EXPECT_EQ(store.getString("DataSave"), "{\"Level\":9}");
    }
}

// A transaction keeps all of its writes or none, even when the process dies inside it.
TEST_F(PreferenceStoreTest, TransactionIsAllOrNothingAcrossAKill) {
    // In round 0 the child dies after the outer transaction has closed, so 110, Level 4 and 20
    // must all be there. In round 1 it dies with the outer one still open, so Diamond is back at
    // 10 and DataSave does not exist.
    for (int killInside = 0; killInside < 2; ++killInside) {
        fs::remove(file());
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto* store = new PreferenceStore(file());  // never closed
            // Written before the transaction begins, so it is kept by itself. It also gives the
            // rolled-back case a value of 10 to return to, which cannot be mistaken for a missing
            // key.
            store->setInt("Diamond", 10);
            {
                // No commit is called by name: leaving the scope is what commits, so the closing
                // brace marks the point from which the writes must last.
                PreferenceStore::Transaction outer(*store);
                store->setString("DataSave", "{\"Level\":4}");
                {
                    PreferenceStore::Transaction inner(*store);  // nested: commits with the outer one
                    store->setInt("Diamond", 110);
                }
                // Placed after the inner scope has ended and before the outer one does. If the
                // inner transaction committed by itself, the 110 would survive and the check for
                // 10 would fail.
                if (killInside) ::raise(SIGKILL);
                store->setInt("ProcessGift", 20);
            }
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Both rounds end in SIGKILL, so a normal exit here would mean that the child never
        // reached its kill.
        ASSERT_TRUE(WIFSIGNALED(status));
        PreferenceStore store(file());
        if (killInside) {
            EXPECT_EQ(store.getInt("Diamond"), 10);
            EXPECT_FALSE(store.hasKey("DataSave"));
        } else {
            EXPECT_EQ(store.getInt("Diamond"), 110);
            EXPECT_EQ(store.getString("DataSave"), "{\"Level\":4}");
            EXPECT_EQ(store.getInt("ProcessGift"), 20);
        }
    }
}

}  // namespace
