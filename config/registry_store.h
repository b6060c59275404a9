#pragma once
// The registry store as the configuration reaches it: opened through a function
// the app installs at start-up (the toolkit's store), a map in headless tests.
#include "foundation/key_store.h"

#include <memory>

// The name the store is kept under.
constexpr const char* config_registry_application = "Mirethorn";

using registry_store_opener = std::unique_ptr<xirr_key_store> (*)();

// With no opener installed the store cannot be opened and is skipped.
// Returns the opener installed before.
registry_store_opener set_registry_store_opener(registry_store_opener opener);
std::unique_ptr<xirr_key_store> open_registry_store();

// Registry helpers: value prefix + "_" + name (just name when prefix is null).
bool config_read_int(xirr_key_store& store, const char* prefix, const char* name, int* out);
void config_write_int(xirr_key_store& store, const char* prefix, const char* name, int value);
