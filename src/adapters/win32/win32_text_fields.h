// Reading the agent's typed text out of edit controls: cut at the field's limit, and for a
// secret, without leaving copies of it behind.
#pragma once

#include <windows.h>

#include <string>

namespace kova {

// Sets how many characters the agent can type into the edit field.
void LimitTyping(HWND edit, int maxChars);

// The field's text as UTF-8, at most maxChars UTF-16 characters of it.
std::string FieldTextUpTo(HWND field, int maxChars);

// As FieldTextUpTo, for a password: the wide copy lives in a buffer that is wiped after use.
std::string SecretFieldTextUpTo(HWND field, int maxChars);

// Overwrites the field's text and empties it, with its undo buffer, so that the control's
// memory no longer holds the secret when it goes.
void EmptySecretField(HWND field);

}  // namespace kova
