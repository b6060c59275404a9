// Names a hostile server chooses, through the whole main window: no toolkit
// assertion (each would raise a modal dialog over the game), no window shown
// besides the main one, and no menu entry left empty or carrying a tab.
#include "display/ansi_display.h"
#include "panels/popup_manager.h"
#include "tests/gui/main_window_fixture.h"
#include "window/main_display.h"

#include <wx/app.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace {

int assertions = 0;

void count_assertion(const wxString& file, int line, const wxString&, const wxString& cond,
                     const wxString& msg) {
    ++assertions;
    ADD_FAILURE() << "toolkit assertion at " << file.utf8_str().data() << ":" << line << " "
                  << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

} // namespace

struct HostileNames : main_window_test {
    size_t popups_made() {
        return window->popup_manager()->row().size() + window->popup_manager()->menu_only().size();
    }
};

TEST_F(HostileNames, NoAssertionNoExtraWindowNoEmptyLabel) {
    const std::vector<std::string> names = {
        "\t",  "Save\tCtrl+Q",         "caf\xe9\xff", "\xc3", "bell\x07 escape\x1b[31m nul\x01",
        "&&&", std::string(6000, 'n'),
    };
    wxAssertHandler_t previous = wxSetAssertHandler(count_assertion);
    assertions = 0;
    // An empty name defines nothing.
    tag("window_create", "\nTitle\n40 10\nlook\n\n");
    EXPECT_EQ(popups_made(), 0u);
    for (const std::string& name : names) {
        tag("window_create", name + "\n" + name + "\n40 10\nlook\n\n");
        tag("group", "10 10 10 10 10 10 " + name + "\n");
        tag("chdiv", name);
        tag("chudiv", "");
        tag("login", name);
    }
    wxTheApp->ProcessPendingEvents();
    wxSetAssertHandler(previous);
    EXPECT_EQ(assertions, 0);
    EXPECT_EQ(popups_made(), names.size());

    wxMenuBar* bar = window->GetMenuBar();
    wxMenu* popups = bar->GetMenu(size_t(bar->FindMenu("&Popups")));
    int named = 0;
    for (wxMenuItem* item : popups->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        const wxString label = item->GetItemLabel();
        EXPECT_FALSE(label.empty());
        EXPECT_EQ(label.find('\t'), wxString::npos) << label.utf8_str().data();
        ++named;
    }
    EXPECT_EQ(named, int(names.size()) + 1); // and "&Reset Window Positions"
    for (wxWindow* top : wxTopLevelWindows) {
        if (top != window) {
            EXPECT_FALSE(top->IsShown()) << top->GetName().utf8_str().data();
        }
    }

    // Past the popup bound the rest are refused, and that is said once.
    for (int i = 0; i < 100; ++i)
        tag("window_create", "w" + std::to_string(i) + "\nT\n1 1\n\n\n");
    EXPECT_EQ(popups_made(), popup_window_limit);
    std::string shown;
    for (const xirr_render_list& r : window->main_display()->render_list())
        shown.append(r.text, size_t(r.length));
    shown.append(window->main_display()->pending_text(), window->main_display()->pending_length());
    const std::string notice = "The server has defined 64 popup windows, the most the client "
                               "makes: further ones are ignored until the next connection.";
    EXPECT_NE(shown.find(notice), std::string::npos);
    EXPECT_EQ(shown.find(notice), shown.rfind(notice));
}
