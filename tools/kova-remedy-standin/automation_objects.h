// The automation objects the server hands out, each over one object of the in-process
// stand-in (the application, a form, a field, a query's results and one of its entries), so
// the forms, fields, entries and errors are the stand-in's own. Members are found by name; an
// operation's DISPID is its slot in the interface the clients know it by.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <memory>

#include "ports/remedy_user.h"
#include "running_registration.h"
#include "server_lifetime.h"

namespace kova {

// The interfaces the clients ask the objects for.
extern const IID kApplicationInterface;
extern const IID kFormInterface;
extern const IID kFieldInterface;
extern const IID kQueryResultListInterface;
extern const IID kQueryResultEntryInterface;

// A new reference to an automation object over application, offered to running as the
// running instance.
IDispatch* MakeApplicationObject(CServerLifetime& lifetime, CRunningRegistration& running,
                                 std::unique_ptr<IRemedyApplication> application);

}  // namespace kova
