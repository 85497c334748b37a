// The server configuration the desktop program is tried against: extension 201 and a pop of
// caller id, call id and user data into a form that pops on ring and saves on the pop.
#pragma once

namespace kova::test {

constexpr const char* kDesktopServerConfig =
    "[devices]\n"
    "201 = 5001\n"
    "[CustomSettings]\n"
    "Entries1 = RemedyServer=remedy1,Form=HPD:Case Log,callid=536870914,callerid=536870915,"
    "userdata=536870920,popformopenmode=1,saveformonpop=1,alertcallerid=1,alertcallid=1,"
    "alertuserdata=1,\n"
    "[general]\n"
    "AgentLogin = 0\n";

}  // namespace kova::test
