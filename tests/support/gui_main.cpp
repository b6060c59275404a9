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

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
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
