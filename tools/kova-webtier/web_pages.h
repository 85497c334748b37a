// The small pages around the form: the login page, the page that sends the browser on to the
// form, the form's frame, and the page of a refused request.
#pragma once

#include <string>

#include "view_form_request.h"

namespace kova::webtier {

// The login form again, at the servlet's own URL: it asks for a user name and password and
// opens the servlet with the same form, server, mode and view.
std::string LoginPage(const std::string& context, const CViewFormRequest& request);

// Once its own load has finished, sends the browser on to the path (an escaped URL path).
std::string ForwardPage(const std::string& path);

// The form page's one frame.
std::string FramePage(const std::string& form);

std::string RefusedPage(const std::string& reason);

}  // namespace kova::webtier
