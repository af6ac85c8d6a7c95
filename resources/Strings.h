// The program's numbered texts (UTF-8).
#pragma once

// Text of string-table entry `id` in the interface's language; "" for an unknown id.
const char* LoadString(unsigned id);
