/*
 * Supplies the top-level window class and the shared application icon, which is decoded once from
 * an embedded PNG and attached to each frame when it decoded.
 */
#include "panels/frame.h"

#include "foundation/log.h"
#include "resources/embedded_resources.h"

#include <wx/image.h>
#include <wx/mstream.h>

const wxIcon& xirr_application_icon() {
    static wxIcon icon;
    static bool loaded = false;
    if (loaded) return icon;
    // The flag is set before any failure, so a missing or broken picture is tried only once and
    // later calls return the invalid icon.
    loaded = true;
    const embedded_resource* res = find_embedded_resource("app_icon_32.png");
    if (!res) return icon;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(res->data, res->size);
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    if (image.IsOk())
        icon.CopyFromBitmap(wxBitmap(image, 32));
    else
        XIRR_LOG(2, "Error in xirr_application_icon(), icon image failed to decode.\n");
    return icon;
}

xirr_frame::xirr_frame(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size,
                       long style)
    : wxFrame(parent, id, title, wxDefaultPosition, size, style, "xirr frame " + title) {
    // An invalid icon leaves the frame's default icon in place.
    const wxIcon& icon = xirr_application_icon();
    if (icon.IsOk()) SetIcon(icon);
}
