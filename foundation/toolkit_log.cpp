/*
 * Installs an assertion handler and a log target that turn the toolkit's failed assertions and log
 * messages into debug-log lines through XIRR_LOG, with assertions always at level 1.
 */
#include "foundation/toolkit_log.h"

#include "foundation/log.h"

#include <wx/debug.h>
#include <wx/log.h>

namespace {

void log_assertion(const wxString& file, int line, const wxString& function,
                   const wxString& condition, const wxString& message) {
    XIRR_LOG(1, "Error in %s(), toolkit assertion \"%s\" failed at %s:%d%s%s.\n",
             static_cast<const char*>(function.utf8_str()),
             static_cast<const char*>(condition.utf8_str()),
             static_cast<const char*>(file.utf8_str()), line, message.empty() ? "" : ": ",
             static_cast<const char*>(message.utf8_str()));
}

class debug_log_target : public wxLog {
  protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override {
        // Error and anything more severe map to 1, warning to 2 and every milder level to 3;
        // wxLOG_Message, for one, gives 3.
        const int wanted = level <= wxLOG_Error ? 1 : level == wxLOG_Warning ? 2 : 3;
        XIRR_LOG(wanted, "toolkit - %s\n", static_cast<const char*>(text.utf8_str()));
    }
};

} // namespace

void route_toolkit_diagnostics_to_log() {
    wxSetAssertHandler(log_assertion);
    // SetActiveTarget returns the previous target, which is deleted here so it does not leak.
    delete wxLog::SetActiveTarget(new debug_log_target);
}
