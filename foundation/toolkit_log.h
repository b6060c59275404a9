#pragma once
// The toolkit's own diagnostics go to the debug log. Left to itself it raises
// a modal dialog for a failed assertion (and traps on a second one while that
// dialog is open) or for a logged error: a server's odd text must never put
// a dialog over the game or end the client.
void route_toolkit_diagnostics_to_log();
