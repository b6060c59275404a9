/*
 * Checks the platform layer one facility at a time, each test against behaviour stated in its own
 * rows or comments. Lock files and concurrent saves are exercised from a forked child, whose exit
 * status carries its result back to the parent through waitpid. The atomic-writer tests install a
 * fault for a single step through a process-wide hook that scoped_fault clears on leaving its
 * block, so later saves in the same test run without it. The allocator tests compare the global
 * byte and block counters before and after each call, and several tests read what the code logged
 * through log_capture.
 */
#include "foundation/atomic_file.h"
#include "foundation/browser.h"
#include "foundation/bulk_allocate.h"
#include "foundation/clipboard.h"
#include "foundation/hash_table.h"
#include "foundation/lock_file.h"
#include "foundation/log.h"
#include "foundation/platform_memory.h"
#include "foundation/pointer_array.h"
#include "foundation/threads.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// ---- browser addresses ----

TEST(PlatformBrowser, OnlyHttpHttpsAndFtpReachTheBrowser) {
    struct row {
        const char* given;
        const char* opened; // "" = dropped
    };
    const row rows[] = {
        {"host/help", "http://host/help"},
        {"www.example.org", "http://www.example.org"},
        {"http://a.b/c?d=e", "http://a.b/c?d=e"},
        {"https://a.b/", "https://a.b/"},
        {"ftp://files.a.b/x", "ftp://files.a.b/x"},
        {"HTTPS://A.B/", "HTTPS://A.B/"},
        {"file:///etc/passwd", ""},
        {"javascript://alert(1)", ""},
        {"mailto://x@y", ""},
        {"://nothing", ""},
        {"httpx://a.b", ""},
        // No "://": the whole text becomes the host part of an http address.
        {"file:/etc/passwd", "http://file:/etc/passwd"},
        {"", "http://"},
    };
    for (const row& r : rows)
        EXPECT_EQ(xirr_browser_address(r.given), r.opened) << r.given;
}

// ---- printable-text filter ----

TEST(PlatformClipboardText, KeepsPrintableTextAndMarksTheRest) {
    struct row {
        std::string in;
        std::string out;
    };
    // The rows pin the filter's output byte for byte. Tab, line feed and carriage return pass,
    // other control bytes and DEL become '.', and the trailing comments give the code point each
    // multi-byte input decodes to.
    const row rows[] = {
        {"look at sign", "look at sign"},
        {"a\tb\nc\r\n", "a\tb\nc\r\n"},
        {std::string("\x01\x1b[0m\x7f", 6), "..[0m."}, // DEL is above 126, low byte a control
        {"caf\xC3\xA9", "caf.\xE9"},                   // U+00E9
        {"\xC2\xA0", ".\xA0"},                         // U+00A0
        {"\xE2\x82\xAC 5", ".\xAC 5"},                 // U+20AC
        {"\xF0\x9F\x98\x80!", ".!"},                   // U+1F600: low byte NUL
        {"\xC4\x8Ax", ".x"},                           // U+010A: low byte line feed
        {"\xA9", ")"},                                 // stray continuation: low six bits
        {"\x80", "."},                                 // stray continuation giving NUL
        {"\xC3"
         "A",
         ".A"}, // cut sequence: code 3, then A
        {"\xFF\xF8", ".."},
        {"", ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(printable_text(r.in), r.out) << r.in;
}

// ---- threads, sleep ----

TEST(PlatformThreads, RunsTheFunctionWithItsArgumentOnAnotherThread) {
    struct shared {
        std::atomic<int> value{0};
    } data;
    ASSERT_TRUE(xirr_thread_create(
        "test worker", [](void* arg) { static_cast<shared*>(arg)->value.store(42); }, &data));
    // The loop polls at most 5000 times with xirr_sleep(1) between checks, so a thread that never
    // runs fails the test instead of hanging it.
    for (int i = 0; i < 5000 && data.value.load() == 0; ++i)
        xirr_sleep(1);
    EXPECT_EQ(data.value.load(), 42);
    // A null function is refused and reported as false.
    EXPECT_FALSE(xirr_thread_create("none", nullptr, nullptr));
}

// ---- lock files ----

namespace {

// 0 when a child process could take the lock, 1 when it was refused.
int lock_refused_in_child(const std::string& path) {
    // The child tries the lock and reports the result through its exit code. The parent returns -1
    // if the child did not exit normally.
    pid_t pid = fork();
    if (pid == 0) {
        int handle = lock_file_acquire(path.c_str());
        _exit(handle == lock_file_none ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(PlatformLockFile, HeldLockIsRefusedToEveryOtherHolderUntilReleased) {
    temp_dir dir;
    std::string path = dir / "download.lck";
    // The lock path already holds a file with contents, so the test can check that acquiring the
    // lock neither truncates nor rewrites it.
    write_file(path, "stale contents");

    int handle = lock_file_acquire(path.c_str());
    ASSERT_NE(handle, lock_file_none);
    // An existing file is left as it is; reading it opens and closes another
    // descriptor, which must not drop the lock.
    EXPECT_EQ(read_file(path), "stale contents");

    EXPECT_EQ(lock_refused_in_child(path), 1);
    // A second acquire in the same process is refused too. The next child check shows that this
    // failed attempt did not drop the lock held by handle.
    EXPECT_EQ(lock_file_acquire(path.c_str()), lock_file_none);
    EXPECT_EQ(lock_refused_in_child(path), 1);

    lock_file_release(handle);
    // Releasing the lock leaves the file in place, and both a child and this process can then take
    // the lock again.
    EXPECT_TRUE(file_exists(path));
    EXPECT_EQ(lock_refused_in_child(path), 0);
    int again = lock_file_acquire(path.c_str());
    EXPECT_NE(again, lock_file_none);
    lock_file_release(again);

    std::string fresh = dir / "fresh.lck";
    int fresh_handle = lock_file_acquire(fresh.c_str());
    struct stat info;
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    // A lock file that did not exist before is created readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    lock_file_release(fresh_handle);

    EXPECT_EQ(lock_file_acquire((dir / "missing/dir/x.lck").c_str()), lock_file_none);
    // Releasing lock_file_none is called here to show that it is accepted without effect.
    lock_file_release(lock_file_none);

    // A link planted where the lock file goes is never followed, so the lock
    // cannot create or touch a file elsewhere.
    std::string target = dir / "victim";
    std::string planted = dir / "planted.lck";
    ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);
    EXPECT_EQ(lock_file_acquire(planted.c_str()), lock_file_none);
    EXPECT_FALSE(file_exists(target));
}

// ---- atomic file writer ----

namespace {

struct scoped_fault {
    // Arms the writer with one step at which to stop. The destructor disarms it, so saves made
    // after the scope run normally.
    explicit scoped_fault(atomic_write_fault f) { xirr_atomic_write_inject_fault(&f); }
    ~scoped_fault() { xirr_atomic_write_inject_fault(nullptr); }
};

unsigned file_mode(const std::string& path) {
    struct stat info;
    // Uses lstat, so a link reports its own mode rather than its target's. A missing path gives 0.
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

TEST(PlatformAtomicFile, StoppedAfterAnyStepLeavesTheOldFileOrTheNewOne) {
    const std::string old_text = "old complete contents\n";
    const std::string new_text = "new contents, longer than the old ones\n";
    // Every step is run twice: once as a crash, which stops the writer outright, and once as a
    // plain failure. Either way the faulted save must report write_failed.
    for (int s = 0; s < atomic_write_step_count; s++) {
        for (bool crash : {true, false}) {
            const auto step = static_cast<atomic_write_step>(s);
            SCOPED_TRACE("step " + std::to_string(s) + (crash ? " crash" : " failure"));
            temp_dir dir;
            const std::string path = dir / "settings.cfg";
            const std::string temp = xirr_atomic_temp_path(path);
            write_file(path, old_text);
            {
                scoped_fault fault({step, crash});
                EXPECT_EQ(xirr_atomic_write_file(path, new_text),
                          atomic_write_result::write_failed);
            }
            // The file holds the new text only from the renamed step onward; before that the old
            // text must survive.
            const bool replaced = s >= static_cast<int>(atomic_write_step::renamed);
            EXPECT_EQ(read_file(path), replaced ? new_text : old_text);
            // Only a killed writer leaves its temporary file behind, and only before the rename.
            EXPECT_EQ(file_exists(temp), crash && !replaced);

            // The next save replaces any leftover and leaves nothing beside the file.
            EXPECT_EQ(xirr_atomic_write_file(path, "third\n"), atomic_write_result::done);
            EXPECT_EQ(read_file(path), "third\n");
            EXPECT_FALSE(file_exists(temp));
            // The writer's default mode is 0600, whatever mode the file had before.
            EXPECT_EQ(file_mode(path), 0600u);
        }
    }
}

// Two clients saving the same file share one temporary name: every save still
// lands whole, and the file is always one of the two texts.
TEST(PlatformAtomicFile, ConcurrentWritersNeverMixTheirTexts) {
    temp_dir dir;
    const std::string path = dir / "shared.cfg";
    // The two texts differ in both length and byte, so a torn or interleaved save could not read
    // back as either one.
    const std::string mine(64 * 1024, 'p');
    const std::string theirs(96 * 1024, 'c');
    write_file(path, mine);
    pid_t pid = fork();
    if (pid == 0) {
        int failures = 0;
        for (int i = 0; i < 40; i++)
            failures += xirr_atomic_write_file(path, theirs) != atomic_write_result::done;
        _exit(failures == 0 ? 0 : 1);
    }
    int failures = 0;
    int mixed = 0;
    for (int i = 0; i < 40; i++) {
        failures += xirr_atomic_write_file(path, mine) != atomic_write_result::done;
        const std::string seen = read_file(path);
        // A read taken right after each parent save must see one text whole, never a mix of the
        // two.
        mixed += seen != mine && seen != theirs;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mixed, 0);
    // The child's zero exit status means all 40 of its saves reported done.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(PlatformAtomicFile, UpdateLeavesAFileThatHoldsTheSameBytes) {
    temp_dir dir;
    const std::string path = dir / "same.cfg";
    auto inode = [&] {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    write_file(path, "same text");
    chmod(path.c_str(), 0644);
    write_file(xirr_atomic_temp_path(path), "leftover");
    const ino_t before = inode();
    // Identical bytes leave the file in place: the inode is unchanged, yet the mode drops from
    // 0644 to 0600 and the leftover temporary file is removed.
    EXPECT_EQ(xirr_atomic_update_file(path, "same text"), atomic_write_result::done);
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(file_mode(path), 0600u);
    EXPECT_FALSE(file_exists(xirr_atomic_temp_path(path)));
    // A prefix, a longer text or other bytes of the same length are written.
    for (const char* text : {"same tex", "same text!", "same texT"}) {
        const ino_t old = inode();
        EXPECT_EQ(xirr_atomic_update_file(path, text), atomic_write_result::done);
        EXPECT_EQ(read_file(path), text);
        // Any difference, including a prefix, a longer text or one changed byte, replaces the
        // file, so the inode changes.
        EXPECT_NE(inode(), old) << text;
    }
}

TEST(PlatformAtomicFile, RefusesWhatItCannotCreateAndNeverFollowsALeftoverLink) {
    temp_dir dir;
    // A missing parent directory makes the temporary file impossible to open, and the save fails
    // with open_failed.
    EXPECT_EQ(xirr_atomic_write_file(dir / "missing/x.cfg", "x"), atomic_write_result::open_failed);

    // A link planted where the temporary file goes is removed, its target untouched.
    const std::string path = dir / "a.cfg";
    const std::string target = dir / "elsewhere";
    write_file(target, "keep me");
    ASSERT_EQ(symlink(target.c_str(), xirr_atomic_temp_path(path).c_str()), 0);
    // The explicit mode 0640 replaces the default 0600, as the mode check below confirms.
    EXPECT_EQ(xirr_atomic_write_file(path, "new", 0640), atomic_write_result::done);
    EXPECT_EQ(read_file(target), "keep me");
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(file_mode(path), 0640u);
    EXPECT_FALSE(file_exists(xirr_atomic_temp_path(path)));

    // A temporary name that cannot be replaced (a folder) fails the save; the old file stays.
    std::filesystem::create_directories(xirr_atomic_temp_path(path));
    // A directory at the temporary path cannot be removed the way the link was, so the save fails
    // and the file keeps "new".
    EXPECT_EQ(xirr_atomic_write_file(path, "newer"), atomic_write_result::open_failed);
    EXPECT_EQ(read_file(path), "new");
}

// ---- bulk allocation ----

TEST(PlatformBulkAllocate, RoundsSizesAndLinksOneBlockInAddressOrder) {
    struct row {
        int size, block;
        int object_size, count;
    };
    // Sizes round up to a multiple of 4 with a minimum of 8, so 5 and 0 become 8 and 13 becomes
    // 16. The count is the block size divided by the object size, at least 1: 100 / 12 = 8, 262144
    // / 24 = 10922, and a block of 10 or 0 still gives one object.
    const row rows[] = {
        {5, 100, 8, 12},  {1, 100, 8, 12},   {8, 100, 8, 12},         {12, 100, 12, 8},
        {13, 100, 16, 6}, {100, 10, 100, 1}, {24, 262144, 24, 10922}, {0, 0, 8, 1},
    };
    for (const row& r : rows) {
        long long bytes_before = xirr_bulk_allocated_bytes;
        int blocks_before = xirr_bulk_allocated_blocks;
        char* first = static_cast<char*>(xirr_bulk_allocate(r.size, "test", r.block));
        ASSERT_NE(first, nullptr);

        int count = 0;
        // The block comes back as a free list in address order, each link exactly object_size
        // bytes past the one before it.
        for (char* p = first; p; p = static_cast<char*>(xirr_free_list_next(p)), ++count) {
            char* next = static_cast<char*>(xirr_free_list_next(p));
            if (next) {
                EXPECT_EQ(next, p + r.object_size) << r.size << "/" << r.block;
            }
        }
        EXPECT_EQ(xirr_bulk_object_size(r.size), r.object_size) << r.size;
        EXPECT_EQ(count, r.count) << r.size << "/" << r.block;
        // The global counters grow by one block and by count times object size bytes, not by the
        // requested block size.
        EXPECT_EQ(xirr_bulk_allocated_bytes - bytes_before,
                  static_cast<long long>(r.count) * r.object_size);
        EXPECT_EQ(xirr_bulk_allocated_blocks - blocks_before, 1);
    }
}

TEST(PlatformBulkAllocate, ReportsEachBlockOnTheVerboseChannel) {
    log_capture log(3);
    // At verbose level 3, a request for 5-byte objects in 100-byte blocks is reported as 12
    // objects of 8 bytes, 96 bytes in all.
    xirr_bulk_allocate(5, "class test_record", 100);
    EXPECT_NE(log.text().find("Allocating     12 objects of size      8 (       96 bytes), type "
                              "'class test_record'\n"),
              std::string::npos);
}

// ---- string hash ----

namespace {

// The hash formula over a byte sequence, in 64-bit arithmetic cut to 32 bits.
uint32_t reference_hash(uint64_t start, const std::vector<uint8_t>& bytes) {
    // Every step is masked to 32 bits, so the 64-bit arithmetic wraps exactly like 32-bit unsigned
    // arithmetic.
    const uint64_t m = 0xFFFFFFFFu;
    uint64_t h = start;
    for (uint8_t c : bytes) {
        h = ((h + c) * 1025) & m;
        h ^= h >> 6;
    }
    h = (h * 9) & m;
    h ^= h >> 11;
    return static_cast<uint32_t>((h * 32769) & m);
}

uint32_t reference_string_hash(const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    uint32_t n = static_cast<uint32_t>(text.size());
    // The string form appends the text's length as four bytes, lowest first, and starts from the
    // fixed seed.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(n >> (8 * i)));
    return reference_hash(1564184925u, bytes);
}

} // namespace

// Blocks of 2 MB come prepared ahead by a thread of their own; each is still a
// fresh, zeroed, aligned block of its own, also after the spare was given back.
TEST(PlatformMemory, PreparedBlocksAreFreshAlignedAndDistinct) {
    constexpr size_t size = 2 * 1024 * 1024;
    std::vector<char*> blocks;
    for (int i = 0; i < 6; ++i) {
        // Releasing the prepared spare before the fourth request means later blocks must also pass
        // these checks after the spare is gone.
        if (i == 3) xirr_release_prepared_block();
        char* block = xirr_map_aligned_block(size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % size, 0u);
        for (char* other : blocks)
            EXPECT_NE(block, other);
        bool zero = true;
        for (size_t at = 0; at < size; at += 512)
            zero = zero && block[at] == 0 && block[at + 511] == 0;
        EXPECT_TRUE(zero) << "block " << i;
        // Filling each block with 0x5a means a block handed out twice would fail the zero check
        // the second time.
        std::memset(block, 0x5a, size);
        blocks.push_back(block);
    }
    for (char* block : blocks)
        xirr_unmap_block(block, size);
    // The spare is released once more so the test leaves no prepared block behind.
    xirr_release_prepared_block();
}

TEST(PlatformStringHash, MatchesTheFormulaForTextAndByteRanges) {
    const std::string texts[] = {"",
                                 "a",
                                 "download.lck",
                                 "soundpack/rain.ogg",
                                 std::string(300, 'x'),
                                 "\xff\xfe high bytes"};
    for (const std::string& t : texts) {
        EXPECT_EQ(string_hash(t.c_str()), reference_string_hash(t)) << t;
        // The byte-range form adds the length to the seed instead of appending it, so its results
        // differ from the string form's.
        EXPECT_EQ(string_hash(t.data(), t.size()),
                  reference_hash(1564184925u + t.size(), {t.begin(), t.end()}))
            << t;
    }
    // The byte-range form sees past a NUL.
    const char with_nul[] = {'a', 0, 'b'};
    EXPECT_EQ(string_hash(with_nul, 3), reference_hash(1564184925u + 3, {'a', 0, 'b'}));
    // A null string hashes the same as the empty string.
    EXPECT_EQ(string_hash(nullptr), reference_string_hash(""));
}

// ---- hash table ----

namespace {

struct named {
    std::string name;
};

// The item hash and the key hash apply the same string_hash to the same name, so a lookup by name
// lands in the item's bucket.
uint32_t named_hash(const void* item) {
    return string_hash(static_cast<const named*>(item)->name.c_str());
}
uint32_t key_hash(const void* key) {
    return string_hash(static_cast<const char*>(key));
}
bool named_matches(const void* item, const void* key) {
    return static_cast<const named*>(item)->name == static_cast<const char*>(key);
}
// Sending every item and key to hash 7 puts them all in bucket 7, as the log below shows.
uint32_t same_hash(const void*) {
    return 7;
}

} // namespace

TEST(PlatformHashTable, DoublesAtThe130thItemAndKeepsEveryItemFindable) {
    std::vector<named> items(200);
    for (size_t i = 0; i < items.size(); ++i)
        items[i].name = "file" + std::to_string(i) + ".ogg";

    VoidPointerHashTable table(named_hash, key_hash, named_matches);
    EXPECT_EQ(table.bucket_count(), 256);
    for (int i = 0; i < 129; ++i)
        ASSERT_TRUE(table.add(&items[i]));
    // 129 items still fit in 256 buckets. The 130th add doubles the table to 512, and every item
    // stays findable afterwards.
    EXPECT_EQ(table.bucket_count(), 256);
    ASSERT_TRUE(table.add(&items[129]));
    EXPECT_EQ(table.bucket_count(), 512);
    EXPECT_EQ(table.count(), 130);
    for (int i = 130; i < 200; ++i)
        ASSERT_TRUE(table.add(&items[i]));

    for (const named& n : items)
        EXPECT_EQ(table.lookup(n.name.c_str()), &n) << n.name;
    EXPECT_EQ(table.lookup("absent.ogg"), nullptr);

    EXPECT_TRUE(table.remove(&items[5]));
    // A second remove of the same item reports false and leaves the count at 199.
    EXPECT_FALSE(table.remove(&items[5]));
    EXPECT_EQ(table.lookup("file5.ogg"), nullptr);
    EXPECT_EQ(table.count(), 199);

    // clear empties the table, and the table accepts and finds items again afterwards.
    table.clear();
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.lookup("file6.ogg"), nullptr);
    EXPECT_TRUE(table.add(&items[6]));
    EXPECT_EQ(table.lookup("file6.ogg"), &items[6]);
}

TEST(PlatformHashTable, RefusesDuplicatesAndWarnsOfCrowdedBuckets) {
    log_capture log(1);
    std::vector<named> items(53);
    for (size_t i = 0; i < items.size(); ++i)
        items[i].name = "n" + std::to_string(i);
    VoidPointerHashTable table(same_hash, same_hash, named_matches);

    for (int i = 0; i < 52; ++i)
        ASSERT_TRUE(table.add(&items[i]));
    // The duplicate is found by named_matches on the name and refused, so the count stays 52.
    EXPECT_FALSE(table.add(&items[3]));
    EXPECT_EQ(table.count(), 52);
    EXPECT_TRUE(table.add(&items[52])); // crowded, but still added
    for (const named& n : items)
        EXPECT_EQ(table.lookup(n.name.c_str()), &n);

    // The first 51 adds are silent. The crowd warning begins once the bucket already holds 51
    // items, while the refused duplicate logs only its own line.
    EXPECT_EQ(log.text(), "Error in VoidPointerHashTable::add(), found 51 things in bucket 7.\n"
                          "Error in VoidPointerHashTable::add(), attempt to add duplicate thing.\n"
                          "Error in VoidPointerHashTable::add(), found 52 things in bucket 7.\n");
}

// ---- pointer array ----

TEST(PlatformPointerArray, GrowsByDoublingAndReadsNothingOutsideItsItems) {
    std::vector<int> values(300);
    pointer_array array;
    EXPECT_EQ(array.get(0), nullptr);
    EXPECT_EQ(array.capacity(), 64);
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(array.append(&values[i]));
        // Capacity starts at 64 and doubles whenever the array is full, so the 65th item raises it
        // to 128 and the 257th to 512.
        int expected_capacity = 64;
        while (expected_capacity < i + 1)
            expected_capacity *= 2;
        EXPECT_EQ(array.capacity(), expected_capacity) << i;
    }
    EXPECT_EQ(array.count(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(array.get(i), &values[i]);
    // Indexes outside 0 to count - 1 return nullptr.
    EXPECT_EQ(array.get(-1), nullptr);
    EXPECT_EQ(array.get(300), nullptr);
}
