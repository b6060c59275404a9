// Entry of the GUI test binary: a real GTK application object without a main
// window, errors to stderr so no dialog can stall a headless run.
#include "config/registry_store.h"
#include "foundation/platform_registry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The X server sometimes drops a fresh connection on a loaded machine (seen
// with Xvfb: the first read gets end of file), and the toolkit then reports
// no display. A fresh process tries again, a few times at most.
void try_again_in_a_fresh_process(const std::vector<std::string>& arguments) {
    const char* done = std::getenv("VEXOR_GUI_DISPLAY_TRIES");
    int tries = done ? std::atoi(done) : 0;
    if (!std::getenv("DISPLAY") || tries >= 4) return;
    std::fprintf(stderr, "could not open the display, trying again\n");
    setenv("VEXOR_GUI_DISPLAY_TRIES", std::to_string(tries + 1).c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        try_again_in_a_fresh_process(arguments);
        std::fprintf(stderr, "GUI tests need a display (run them under xvfb-run)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // A toolkit assertion would open a dialog and stall a headless run.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
        std::fprintf(stderr, "wx assertion %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
                     func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
    });
    wxInitAllImageHandlers();
    // The configuration reaches the toolkit's registry store, as in the app.
    set_registry_store_opener([] { return xirr_open_registry_store(config_registry_application); });
    int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
