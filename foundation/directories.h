#pragma once
// The client's configuration folder and the directory helpers that create it.
#include <string>

// Creates every directory of path ("\\" and "/" both separate; a last component
// without a trailing separator is not created) with mode. 1, or 0 with the failing
// path appended to error_text when given.
int xirr_recursive_mkdir(const char* path, int mode, std::string* error_text);

// Creates path, sets it to mode (also when it already existed) and proves it
// writable with a probe file that never remains. 1 or 0.
int xirr_create_and_check_writeable_directory(const char* path, int mode, std::string* error_text);

// Settles the configuration folder: application-data folder + "/" + base name.
// 0 only when there is no application-data folder; an unwritable folder leaves
// the configuration directory unset and returns 1.
int xirr_client_set_up_config_directory(const char* base_name);

// The configuration directory, or nullptr when none.
const char* xirr_client_config_directory();
