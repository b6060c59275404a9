#pragma once
// A termination request from the system (SIGTERM, SIGINT, SIGHUP) is turned
// into a flag that the main timer polls, so the client leaves through its
// orderly exit instead of dying mid-save.

void xirr_install_termination_handler();

// True once a termination signal has arrived.
bool xirr_termination_requested();
