// The automation members the pops call, by the names the desktop help-desk client's objects
// answer to. Integers go as VT_I4, texts as VT_BSTR; objects come back as VT_DISPATCH.
#pragma once

namespace kova::dispatch_names {

// The application object.
inline constexpr const wchar_t* kLogin = L"Login";        // user, password, flag -> handle
inline constexpr const wchar_t* kOpenForm = L"OpenForm";  // handle, server, form, mode, flag
inline constexpr const wchar_t* kGetActiveForm = L"GetActiveForm";  // -> form or none
inline constexpr const wchar_t* kLoadForm = L"LoadForm";  // handle, server, form, entry, mode, flag
inline constexpr const wchar_t* kGetLoginState = L"GetLoginState";  // -> number

// A form.
inline constexpr const wchar_t* kSaveAsNewEntry = L"SaveAsNewEntry";  // -> entry id or none
inline constexpr const wchar_t* kSaveChanges = L"SaveChanges";
inline constexpr const wchar_t* kBringForward = L"BringForward";
inline constexpr const wchar_t* kGetField = L"GetField";                  // field id -> field
inline constexpr const wchar_t* kGetFieldByNumber = L"GetFieldByNumber";  // number -> field
inline constexpr const wchar_t* kGiveFieldFocus = L"GiveFieldFocus";      // field id
inline constexpr const wchar_t* kQuery = L"Query";                        // text -> result list
inline constexpr const wchar_t* kGetName = L"GetName";                    // -> text

// A field: a property read and written as text.
inline constexpr const wchar_t* kValue = L"Value";

// A query's result list and its entries.
inline constexpr const wchar_t* kGetCount = L"GetCount";      // -> number
inline constexpr const wchar_t* kGetEntry = L"GetEntry";      // position from 1 -> entry
inline constexpr const wchar_t* kGetEntryId = L"GetEntryId";  // -> text

}  // namespace kova::dispatch_names
