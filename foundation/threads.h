#pragma once
// Detached threads and sleeping.

// Runs function(argument) on a new detached thread; name is for the reader only.
bool xirr_thread_create(const char* name, void (*function)(void*), void* argument);

void xirr_sleep(int milliseconds);
