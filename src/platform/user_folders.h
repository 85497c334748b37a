// Where the system keeps a user's files and the files shared by all users: the bases the data
// folder, the all-users folder and the per-user values are found under.
#pragma once

#include <string>

namespace kova {

// The user's application-data base, never a folder others share; no trailing slash. Not
// created.
std::string UserDataBase();

// The all-users base that may preset settings; no trailing slash. Never created.
std::string CommonDataBase();

// The file that holds the per-user values (kept in our own profile format where the system
// has no store of its own).
std::string UserValuesFilePath();

// What UserDataBase() is derived from, as one text: when it changes, the data folder may have
// moved.
std::string UserDataBaseInputs();

}  // namespace kova
