// The main window's side of the audio output: starting it with the window,
// with the button click, and closing it at exit.
#include "window/mw.h"

#include "config/vx_config.h"
#include "foundation/log.h"
#include "panels/image_button.h"
#include "sound/audio_output.h"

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
