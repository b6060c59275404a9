#pragma once
// The accessible name, description and role of a drawn panel, for screen
// readers' object navigation. The toolkit's own accessibility layer is not
// built on this platform, so this goes to the panel's native widget directly.
#include <string>

class wxWindow;

enum class accessible_role { panel, button, text, frame };

// Sets what differs from what the panel's accessible object already holds.
void set_accessible(wxWindow* window, const std::string& name, const std::string& description,
                    accessible_role role);
// The name the panel's accessible object holds now (tests).
std::string accessible_name(wxWindow* window);
std::string accessible_description(wxWindow* window);
