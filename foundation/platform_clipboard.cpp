/*
 * Copies text to and from the toolkit clipboard, converting between the client's
 * one-byte-per-character text and the toolkit's wide strings, and passes both directions through
 * printable_text. Each call retries opening up to 300 times, 10 ms apart (about three seconds),
 * since another program may hold the clipboard. Toolkit error messages are silenced, and
 * exceptions are caught so a failed attempt closes the clipboard before the next try.
 */
#include "foundation/clipboard.h"

#include "foundation/log.h"
#include "foundation/threads.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>
#include <wx/string.h>

namespace {

constexpr int clipboard_tries = 300;
constexpr int clipboard_pause_ms = 10;

// The client's text is 8-bit: every byte is one character.
std::string latin1_to_utf8(const std::string& text) {
    wxString wide(text.data(), wxConvISO8859_1, text.size());
    wxScopedCharBuffer utf8 = wide.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

} // namespace

bool set_clipboard_data(const char* text) {
    // A null text is stored as an empty string.
    std::string filtered = printable_text(latin1_to_utf8(text ? text : ""));
    wxString wide(filtered.data(), wxConvISO8859_1, filtered.size());

    wxLogNull no_toolkit_errors;
    for (int attempt = 0; attempt < clipboard_tries; ++attempt) {
        if (attempt > 0) xirr_sleep(clipboard_pause_ms);
        try {
            if (!wxTheClipboard->Open()) continue;
            // The clipboard takes ownership of the data object, so it is not deleted here.
            bool stored = wxTheClipboard->SetData(new wxTextDataObject(wide));
            wxTheClipboard->Close();
            if (stored) return true;
        } catch (...) {
            if (wxTheClipboard->IsOpened()) wxTheClipboard->Close();
        }
    }
    XIRR_LOG(2, "Error in set_clipboard_data(), unable to open clipboard.\n");
    return false;
}

bool get_clipboard_data(std::string* out) {
    if (!out) return false;
    wxLogNull no_toolkit_errors;
    for (int attempt = 0; attempt < clipboard_tries; ++attempt) {
        if (attempt > 0) xirr_sleep(clipboard_pause_ms);
        try {
            if (!wxTheClipboard->Open()) continue;
            // With no text format offered, the call returns false at once, without retrying.
            if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) &&
                !wxTheClipboard->IsSupported(wxDF_TEXT)) {
                wxTheClipboard->Close();
                return false;
            }
            wxTextDataObject data;
            bool fetched = wxTheClipboard->GetData(data);
            wxTheClipboard->Close();
            if (fetched) {
                wxString text = data.GetText();
                wxScopedCharBuffer utf8 = text.utf8_str();
                *out = printable_text(std::string(utf8.data(), utf8.length()));
                return true;
            }
        } catch (...) {
            if (wxTheClipboard->IsOpened()) wxTheClipboard->Close();
        }
    }
    XIRR_LOG(2, "Error in get_clipboard_data(), unable to open clipboard.\n");
    return false;
}
