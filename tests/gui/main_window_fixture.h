#pragma once
// A whole main window with its folders in a temporary place and no server to
// reach, for tests that feed it tags and look at its panels.
#include "config/vx_config.h"
#include "foundation/directories.h"
#include "tests/support/test_support.h"
#include "window/mw.h"

#include <gtest/gtest.h>
#include <wx/event.h>

#include <string>

// Base is the test class underneath: ::testing::Test, or a fixture whose own
// set-up (a fake library, say) must be in place before the window exists.
template <typename Base> struct main_window_fixture : Base {
    temp_dir t;
    scoped_env home{"HOME", t.path()};
    scoped_env appdata{"APPDATA", t.path()};
    xirr_mw* window = nullptr;

    void SetUp() override {
        if (opens_at_set_up()) open_window();
    }
    void TearDown() override {
        if (window) window->Destroy();
    }

    // A test that prepares something before the window is built opens it itself.
    virtual bool opens_at_set_up() const { return true; }
    // Settings as a saved character file would hold them, before the window is built.
    virtual void configure(VxConfig&) {}

    void open_window() {
        xirr_client_set_up_config_directory("Mirethorn");
        VxConfig::instance().reset_for_tests();
        VxConfig::instance().load_system_config();
        VxConfig::instance().override_server("127.0.0.1:9");
        configure(VxConfig::instance());
        window = new xirr_mw("Mirethorn", wxDefaultPosition, wxSize(984, 728));
        window->delayed_initialization();
    }

    void tag(const char* name, const std::string& data) {
        window->process_tagged_data(name, data.c_str(), static_cast<int>(data.size()));
    }
    void menu(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        window->GetEventHandler()->ProcessEvent(event);
    }
};

using main_window_test = main_window_fixture<::testing::Test>;
