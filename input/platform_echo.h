#pragma once
// Draws a widget's pending changes as soon as the event being handled is
// over, instead of at the toolkit's next frame: the toolkit paces frames
// 16 ms apart, so a typed key's echo could wait most of a frame behind the
// previous key's (or the text display's) repaint. Only the widget's part of
// the window is drawn then; other parts waiting to be repainted keep to the
// toolkit's frame.
class wxWindow;

void paint_after_event(wxWindow* window);

// Whether input events (keys, the mouse) wait to be handled: long work on
// the GUI thread stops early for them.
bool toolkit_input_waiting();
