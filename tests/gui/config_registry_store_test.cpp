// The toolkit's registry store behind the key store interface: values land in
// the per-user file literally, and the configuration's one-time import of the
// legacy store runs through it as the app runs it.
#include "config/registry_store.h"
#include "config/vx_config.h"
#include "foundation/directories.h"
#include "foundation/platform_registry.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <filesystem>
#include <map>

namespace {

// Fixture that points HOME and APPDATA into a temporary directory, so the toolkit's per-user file
// lands at dir_/home/.Mirethorn, and makes open_registry_store() return the application's
// toolkit-backed store.
class RegistryStore : public ::testing::Test {
  protected:
    RegistryStore() : home_("HOME", dir_ / "home"), appdata_("APPDATA", dir_ / "appdata") {
        std::filesystem::create_directories(dir_ / "home");
        std::filesystem::create_directories(dir_ / "appdata");
        // The opener in place before the fixture is kept so the destructor can put it back for
        // later tests.
        previous_ = set_registry_store_opener(
            [] { return xirr_open_registry_store(config_registry_application); });
    }
    ~RegistryStore() override { set_registry_store_opener(previous_); }

    // The store's file as the toolkit reads it, with no expansion of values.
    std::map<std::string, std::string> file_values() const {
        wxFileConfig file("Mirethorn", wxEmptyString, wxEmptyString, wxEmptyString,
                          wxCONFIG_USE_LOCAL_FILE);
        file.SetExpandEnvVars(false);
        std::map<std::string, std::string> values;
        wxString key;
        long cookie = 0;
        for (bool more = file.GetFirstEntry(key, cookie); more;
             more = file.GetNextEntry(key, cookie))
            values[std::string(key.utf8_str())] = std::string(file.Read(key).utf8_str());
        return values;
    }
    std::string store_file() const { return dir_ / "home/.Mirethorn"; }

    // Declared before home_ and appdata_: members are built in declaration order, so the temporary
    // directory exists when their initializers compute paths from it.
    temp_dir dir_;
    scoped_env home_;
    scoped_env appdata_;
    registry_store_opener previous_ = nullptr;
};

// The first store is flushed and destroyed inside its own scope before the file is read; the key
// "gone" was removed before the flush, so it never reaches the file.
TEST_F(RegistryStore, ValuesAreKeptLiterallyAndRemoved) {
    {
        auto store = open_registry_store();
        ASSERT_TRUE(store);
        store->write("uuid", "$HOME/abc");
        store->write("main_size", "12");
        store->write("gone", "x");
        store->remove("gone");
        store->flush();
    }
    EXPECT_EQ(file_values(),
              (std::map<std::string, std::string>{{"main_size", "12"}, {"uuid", "$HOME/abc"}}));

    auto store = open_registry_store();
    std::string value;
    EXPECT_TRUE(store->read("uuid", &value));
    EXPECT_EQ(value, "$HOME/abc");
    int size = 0;
    // The section and name are joined as "main_size", the key written above, and the text "12" is
    // read back as the integer 12.
    EXPECT_TRUE(config_read_int(*store, "main", "size", &size));
    EXPECT_EQ(size, 12);
    EXPECT_FALSE(store->read("gone", &value));
    // Clearing every key and flushing leaves a file with no entries.
    store->remove_all();
    store->flush();
    EXPECT_TRUE(file_values().empty());
}

// Only the identifier, its creation time and a registry_version of "1" stay in the store after the
// import; the character entries and main_curr_config are gone, yet the "Hero" record still loads
// with its font size.
TEST_F(RegistryStore, LegacyFileIsImportedOnceThroughTheToolkitStore) {
    write_file(store_file(), "uuid=0123456789abcdef0123456789abcdef\n"
                             "main_uuid_create_time=1234\n"
                             "main_curr_config=Hero\n"
                             "pf001_name=Hero\n"
                             "pf001_font_size=14\n");
    ASSERT_EQ(xirr_client_set_up_config_directory("Mirethorn"), 1);
    VxConfig config;
    config.load_system_config();
    EXPECT_STREQ(config.get_uuid(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(config.get_uuid_create_time(), 1234);
    xirr_char_config* hero = config.get_or_load("Hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->font_size, 14);
    EXPECT_EQ(file_values(),
              (std::map<std::string, std::string>{{"main_uuid_create_time", "1234"},
                                                  {"registry_version", "1"},
                                                  {"uuid", "0123456789abcdef0123456789abcdef"}}));
}

} // namespace
