// Dialling a destination handed in from outside the softphone window (a clicked link, another
// program) through the window's own "&Dial" path, so both keep one set of rules and texts.
#include "telephony/softphone.h"

namespace kova {

void CSoftphone::ShowDestination(const std::string& destination) {
    Open();
    m_ports.m_view.SetDestinationText(destination);
}

void CSoftphone::DialDestination(const std::string& destination) {
    ShowDestination(destination);
    if (!CheckLine(SoftphoneDial)) {
        return;
    }
    MakeCallFromFields();
}

}  // namespace kova
