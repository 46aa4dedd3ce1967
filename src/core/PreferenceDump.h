#pragma once
// The text of `marrow --dump-prefs`: one line per stored key, "key<TAB>type<TAB>value\n",
// sorted by key. Types are "int", "float" and "string"; floats are written in the shortest
// C-locale text that reads back to the same float. A backslash, tab, line feed or carriage
// return inside a key or a string is written as \\, \t, \n or \r so that every entry stays on
// one line.
#include <string>

#include "engine/prefs/Preferences.h"

std::string DumpPreferences(const engine::PreferenceStore& store);
