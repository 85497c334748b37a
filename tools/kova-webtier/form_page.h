// The form page: one frame, the fields arid<id>, the check box groups RCGroup<suffix>, and
// the script the client drives it with (CharType, F(id).S(value)), which reports every write,
// tick, missing F and touched sentinel back to the tool.
#pragma once

#include <string>

#include "webtier_config.h"

namespace kova::webtier {

// The page of the given load (1 to config.m_nReloads); before the last load it loads itself
// again as "?load=<next>" once this load has finished.
std::string FormPage(const CWebTierConfig& config, const std::string& server,
                     const std::string& form, int load);

}  // namespace kova::webtier
