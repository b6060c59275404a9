#pragma once
// A whole main window with its folders in a temporary place and no server to
// reach, for tests that feed it tags and look at its panels.
#include "config/vx_config.h"
#include "foundation/directories.h"
#include "tests/support/test_support.h"
#include "window/mw.h"

#include <gtest/gtest.h>

#include <string>

struct main_window_test : ::testing::Test {
    temp_dir t;
    scoped_env home{"HOME", t.path()};
    scoped_env appdata{"APPDATA", t.path()};
    xirr_mw* window = nullptr;

    void SetUp() override {
        xirr_client_set_up_config_directory("Mirethorn");
        VxConfig::instance().reset_for_tests();
        VxConfig::instance().load_system_config();
        VxConfig::instance().override_server("127.0.0.1:9");
        window = new xirr_mw("Mirethorn", wxDefaultPosition, wxSize(984, 728));
        window->delayed_initialization();
    }
    void TearDown() override { window->Destroy(); }

    void tag(const char* name, const std::string& data) {
        window->process_tagged_data(name, data.c_str(), static_cast<int>(data.size()));
    }
};
