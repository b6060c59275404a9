#pragma once
// The demo web host: serves a sound pack folder over plain HTTP on loopback,
// with the compressed list the client's updater fetches first.
#include <string>

// Lists the pack, then listens on host_port ("HOST:PORT", port 0: any) and
// serves on a thread of its own. The port listened on, or -1.
int start_demo_http_server(const std::string& host_port, const std::string& pack_dir);
