#pragma once
// The client's version, as the identification line and the About text give it.
inline constexpr const char* client_version = "1.095-w32-rc4";
