// vexor-bare-frame: the floor the client's start-up and idle memory are
// measured against. A plain toolkit frame with what every client window has
// (a menu bar, a drawn panel, a text control) and nothing of ours; it writes
// "painted" to standard output once the drawn panel has been painted, so
// vexor-ingest can time it from exec the same way as the client.
#include <wx/wx.h>

#include <cstdio>
#include <cstdlib>

namespace {

class drawn_panel : public wxPanel {
  public:
    explicit drawn_panel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &drawn_panel::on_paint, this);
    }

  private:
    void on_paint(wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetBrush(*wxBLUE_BRUSH);
        dc.DrawRectangle(10, 10, 200, 16);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText("bare frame", 10, 40);
        if (!told_) {
            told_ = true;
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
        }
    }
    bool told_ = false;
};

class bare_frame : public wxFrame {
  public:
    bare_frame() : wxFrame(nullptr, wxID_ANY, "bare frame", wxDefaultPosition, wxSize(1024, 768)) {
        auto* bar = new wxMenuBar;
        auto* file = new wxMenu;
        file->Append(wxID_OPEN, "&Open");
        file->Append(wxID_EXIT, "E&xit");
        bar->Append(file, "&File");
        auto* edit = new wxMenu;
        edit->Append(wxID_COPY, "&Copy");
        bar->Append(edit, "&Edit");
        SetMenuBar(bar);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new drawn_panel(this), 1, wxEXPAND);
        sizer->Add(new wxTextCtrl(this, wxID_ANY), 0, wxEXPAND);
        SetSizer(sizer);
    }
};

class bare_app : public wxApp {
  public:
    bool OnInit() override {
        (new bare_frame)->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(bare_app);

int main(int argc, char** argv) {
    // Off as in the client: Mesa's GL, which neither draws, is not the floor.
    setenv("GDK_GL", "disable", 0);
    return wxEntry(argc, argv);
}
