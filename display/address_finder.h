#pragma once
// Finding a web address around a clicked character of a line.

// The address around text[offset] as [first, last]; false when the character
// is not part of an address that passes address_is_valid.
bool find_address(const char* text, int length, int offset, int* first, int* last);

// The validity test for an address candidate (one containing a '.').
bool address_is_valid(const char* text, int length);
