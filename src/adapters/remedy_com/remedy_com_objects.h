// The desktop help-desk client's application, form, field and query objects over COM: each
// holds one reference to its automation object and calls it by name.
#pragma once

#include <memory>

#include "adapters/remedy_com/com_handles.h"
#include "ports/remedy_user.h"

namespace kova {

// The application object's port, none when dispatch holds none.
std::unique_ptr<IRemedyApplication> MakeComApplication(CDispatchRef dispatch);

}  // namespace kova
