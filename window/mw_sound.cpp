// The main window's side of the audio output: starting it with the window,
// the audio switch, the "sound" tag, the button click and closing at exit.
#include "window/mw.h"

#include "config/vx_config.h"
#include "foundation/log.h"
#include "panels/image_button.h"
#include "sound/audio_output.h"
#include "sound/soundpack.h"

void xirr_mw::start_audio_output() {
    set_button_click_sound([](void*) { xirr_audio_noise_tick::play(); }, nullptr);
    VxConfig& config = VxConfig::instance();
    if (!config.get_system_audio_enable() || finish_audio_start()) return;
    XIRR_LOG(2, "Warning in xirr_mw::delayed_initialization() - unable to open audio path.  "
                "Disabling in config.\n");
    config.SetSystemAudio(0);
}

void xirr_mw::close_audio_output() {
    if (xirr_audio_enabled())
        stop_audio();
    else
        release_audio();
}

bool xirr_mw::config_start_audio() {
    return start_audio();
}

// An output that never started (the switch going back off after a failed
// start) has nothing to stop.
void xirr_mw::config_stop_audio() {
    if (xirr_audio_enabled()) stop_audio();
}
