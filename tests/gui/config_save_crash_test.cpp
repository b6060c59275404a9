// The configuration saved through the toolkit's own store file: a save stopped
// after any step (as if the client were killed, or the step failed) leaves the
// store, the system file and a character file each old or new, and saves that
// come in bursts are coalesced.
#include "config/registry_store.h"
#include "config/vx_config.h"
#include "foundation/atomic_file.h"
#include "foundation/platform_registry.h"
#include "tests/unit/config_fixture.h"

#include <wx/fileconf.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace {

class config_file_store_test : public config_test {
  protected:
    config_file_store_test() {
        set_registry_store_opener(
            [] { return xirr_open_registry_store(config_registry_application); });
    }
    std::string store_file() const { return dir_ / "home/.Mirethorn"; }
};

// The store's values, read the way the client opens it.
std::map<std::string, std::string> store_values() {
    wxFileConfig store("Mirethorn", wxEmptyString, wxEmptyString, wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE);
    store.SetExpandEnvVars(false);
    std::map<std::string, std::string> values;
    wxString key;
    long cookie = 0;
    for (bool more = store.GetFirstEntry(key, cookie); more; more = store.GetNextEntry(key, cookie))
        values[std::string(key.utf8_str())] = std::string(store.Read(key).utf8_str());
    return values;
}

unsigned file_mode(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The migration empties the store and writes it again in one save: a crash at any step
// of it keeps the identifier, and the next start imports again when it has to.
TEST_F(config_file_store_test, MigrationStoppedAtAnyStepKeepsTheIdentifier) {
    const std::string legacy = "uuid=0123456789abcdef0123456789abcdef\n"
                               "main_curr_config=Hero\n"
                               "pf001_name=Hero\n"
                               "pf001_input_height=60\n";
    for (int s = 0; s < atomic_write_step_count; s++) {
        SCOPED_TRACE("step " + std::to_string(s));
        write_file(store_file(), legacy);
        atomic_write_fault fault{static_cast<atomic_write_step>(s), true};
        xirr_atomic_write_inject_fault(&fault);
        restart().load_system_config();
        xirr_atomic_write_inject_fault(nullptr);
        const bool replaced = s >= static_cast<int>(atomic_write_step::renamed);
        EXPECT_EQ(store_values().count("pf001_name"), replaced ? 0u : 1u);

        VxConfig& c = restart();
        c.load_system_config();
        EXPECT_STREQ(c.get_uuid(), "0123456789abcdef0123456789abcdef");
        EXPECT_EQ(store_values().size(), 3u);
    }
}

// A save stopped after any step of any of its writes (as if the client were killed, or
// as if that step failed) leaves each of the store, the system file and a character file
// either old or new, and the next start finds a consistent identifier and settings.
TEST_F(config_file_store_test, SaveStoppedAtAnyStepKeepsEveryFileOldOrNew) {
    const std::string uuid_a(32, 'a');
    const std::string uuid_b(32, 'b');
    const std::vector<std::string> files = {store_file(), system_file(), char_file("Hero")};
    auto read_all = [&] {
        std::vector<std::string> texts;
        for (const auto& f : files)
            texts.push_back(read_file(f));
        return texts;
    };
    // Loads what is on disk, sets sky_bar and the identifier; set_uuid saves.
    auto save_state = [](VxConfig& c, const std::string& uuid, int sky_bar) {
        c.load_system_config();
        c.select_character_config("Hero");
        c.set_sky_bar(sky_bar);
        c.set_uuid(uuid.c_str());
    };
    for (int s = 0; s < atomic_write_step_count; s++) {
        for (bool crash : {true, false}) {
            SCOPED_TRACE("step " + std::to_string(s) + (crash ? " crash" : " failure"));
            save_state(restart(), uuid_a, 1);
            // Leftovers of the previous round are gone after a complete save.
            for (const auto& f : files)
                EXPECT_FALSE(file_exists(xirr_atomic_temp_path(f))) << f;
            const auto old_texts = read_all();

            VxConfig b;
            atomic_write_fault fault{static_cast<atomic_write_step>(s), crash};
            xirr_atomic_write_inject_fault(&fault);
            save_state(b, uuid_b, 0);
            xirr_atomic_write_inject_fault(nullptr);
            const auto seen = read_all();

            const bool replaced = s >= static_cast<int>(atomic_write_step::renamed);
            VxConfig& next = restart();
            next.load_system_config();
            EXPECT_EQ(next.get_uuid(), replaced ? uuid_b : uuid_a);
            EXPECT_EQ(next.get_sky_bar(), replaced ? 0 : 1);

            // The same state saved whole gives the exact new texts to compare with.
            b.save_system_config();
            EXPECT_EQ(seen, replaced ? read_all() : old_texts);
        }
    }
    for (const auto& f : files)
        EXPECT_EQ(file_mode(f), 0600u) << f;
    EXPECT_EQ(file_mode(config_dir_), 0700u);
    EXPECT_EQ(file_mode(config_dir_ + "/char_configs"), 0700u);
}

// A burst of uuid tags costs one save a second; a save rewrites only what changed.

// A burst of uuid tags costs one save a second; a save rewrites only what changed.
TEST_F(config_file_store_test, SavesAreCoalescedAndUnchangedFilesAreNotRewritten) {
    long long now = 100000;
    config_->set_clock([](void* t) { return *static_cast<long long*>(t); }, &now);
    config_->load_system_config();
    config_->select_character_config("Hero");
    for (const char* name : {"Zed", "Ann"})
        config_->create_new_config(name, config_->current_char_cfg());
    const std::vector<std::string> files = {store_file(), system_file(), char_file("Hero"),
                                            char_file("Zed"), char_file("Ann")};
    auto inodes = [&] {
        std::vector<ino_t> numbers;
        for (const auto& f : files) {
            struct stat info;
            numbers.push_back(stat(f.c_str(), &info) == 0 ? info.st_ino : 0);
        }
        return numbers;
    };

    // The first tag saves at once.
    config_->set_uuid(std::string(32, 'a').c_str());
    EXPECT_EQ(store_values().at("uuid"), std::string(32, 'a'));
    const auto first = inodes();
    for (ino_t n : first)
        EXPECT_NE(n, 0u);

    // Later ones within the second wait for it.
    now += 400;
    config_->set_uuid(std::string(32, 'b').c_str());
    config_->set_uuid(std::string(32, 'c').c_str());
    now += 599;
    config_->save_if_due();
    EXPECT_EQ(store_values().at("uuid"), std::string(32, 'a'));
    EXPECT_EQ(inodes(), first);
    now += 1;
    config_->save_if_due();
    EXPECT_EQ(store_values().at("uuid"), std::string(32, 'c'));
    // The character records did not change: their files are not written again.
    const auto second = inodes();
    EXPECT_NE(second[0], first[0]);
    EXPECT_EQ(std::vector<ino_t>(second.begin() + 2, second.end()),
              std::vector<ino_t>(first.begin() + 2, first.end()));

    // Nothing requested, nothing saved; a save with nothing changed writes nothing.
    now += 10000;
    config_->save_if_due();
    config_->save_system_config();
    EXPECT_EQ(inodes(), second);

    // One changed record is the one file written.
    config_->set_sky_bar(0);
    config_->save_system_config();
    const auto third = inodes();
    for (size_t i = 0; i < files.size(); i++)
        EXPECT_EQ(third[i] != second[i], files[i] == char_file("Hero")) << files[i];
    restart().load_system_config();
    EXPECT_EQ(config_->get_uuid(), std::string(32, 'c'));
    EXPECT_EQ(config_->get_sky_bar(), 0);
}

} // namespace
