#pragma once
// The base of every drawn panel: a child window that renders itself into its
// own off-screen bitmap and shows it with one blit, never erasing first.
// Panels that animate join one global list that the main timer ticks.
#include "graphics/bitmap.h"
#include "panels/flash_counter.h"

#include <wx/window.h>

#include <memory>

class wxDC;
class wxRegion;

class xirr_embedded_window : public wxWindow {
  public:
    xirr_embedded_window(wxWindow* parent, wxWindowID id, const wxString& name,
                         const wxSize& size = wxSize(20, 20), long style = wxBORDER_NONE);
    ~xirr_embedded_window() override;

    // Recompute geometry after a size change.
    virtual void update_layout(bool bitmap_recreated) = 0;
    // Paint the whole panel into the bitmap.
    virtual void render(xirr_bitmap& bitmap) = 0;
    // One animation tick; false takes the panel off the animation list.
    virtual bool animation_callback(int elapsed_ms);
    // Whether the next animation ticks would change anything; a panel that
    // stays on the list for good says when it rests, so the tick can slow down.
    virtual bool animation_active() const { return true; }
    // Sizes below 1 become 1; the bitmap is recreated only on a real change.
    virtual void set_size(int width, int height);
    virtual void set_size_and_position(int x, int y, int width, int height);
    virtual void relayout() { update_layout(true); }

    void Refresh(bool erase_background = true, const wxRect* rect = nullptr) override;

    // The off-screen raster at the panel's size, made on first use after a
    // resize: a panel that paints its pieces on the spot never has one made.
    xirr_bitmap& bitmap();
    wxSize raster_size() const { return size_; }
    flash_counter& flash() { return flash_; }
    const flash_counter& flash() const { return flash_; }

    // Starts the shared flash, joins the animation list and repaints; a
    // panel's animation_callback then calls step_flash.
    void start_flash();
    bool step_flash(int elapsed_ms);

    // Link of the global animation list.
    xirr_embedded_window* animation_next = nullptr;

  protected:
    // Puts the parts of `pieces` on the screen: by default renders the whole
    // panel into its bitmap and hands those parts of it on.
    virtual void paint_pieces(wxDC& dc, const wxRegion& pieces);

  private:
    void on_paint(wxPaintEvent& event);
    void on_erase_background(wxEraseEvent& event) {}
    void on_size(wxSizeEvent& event);
    // Returns true when the size changed (the bitmap is then made anew).
    bool ensure_bitmap(int width, int height);

    wxSize size_;
    std::unique_ptr<xirr_bitmap> bitmap_;
    flash_counter flash_;
};

// The global animation list, newest first; GUI thread only.
void animation_list_register(xirr_embedded_window* window);
void animation_list_unregister(xirr_embedded_window* window);
bool animation_list_contains(const xirr_embedded_window* window);
// The main tick's animation step: every registered panel's callback, the
// successor taken before each call so a panel may remove itself.
void animation_list_tick_all(int elapsed_ms);
// Whether any registered panel is still moving.
bool animation_list_active();
// Called whenever a panel joins the list (the main tick speeds up for it).
void animation_list_set_wake(void (*wake)(void*), void* data);

// A frame with cut corners: the four sides in the colour, then black corners.
void draw_frame_rect(xirr_bitmap& bitmap, const xirr_color& colour, int width, int height);
