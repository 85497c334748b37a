// Telephone links (tel:, callto:, sip:) as a browser or mail reader hands them to the program,
// read into the number the softphone dials. What a link may hold is strict, since it comes from
// any web page: a link that is not plainly a number is refused, never sent on as it came.
//
// The rules, in order:
// - At most kMaxDialLinkBytes bytes; the scheme tel, callto or sip, without regard to case,
//   then ":". callto may go on with "//".
// - Anything from the first "?" on (headers) is dropped.
// - sip: the user part before the first "@" is the number; a sip link without "@" names only a
//   host and is refused. callto: the part before an "@" when there is one.
// - Parameters from the first ";" on are dropped.
// - %XX escapes are decoded once; "%" without two hexadecimal digits is refused. A decoded
//   byte is taken as a character of the number, never as a separator of the link.
// - The visual separators "-", ".", " " and brackets are dropped; then what remains must be
//   digits, with one "+" allowed in front, and between 1 and kMaxDialNumberBytes characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kova {

inline constexpr std::size_t kMaxDialLinkBytes = 2048;
// The softphone's "Destination number" hands over this much.
inline constexpr std::size_t kMaxDialNumberBytes = 59;

// True when text starts with one of the link schemes and ":", without regard to case: the
// command line takes such an argument as a link to dial.
bool IsDialLink(std::string_view text);

struct CDialLink {
    std::string m_strNumber;   // the number to dial; empty when refused
    std::string m_strRefusal;  // why the link was refused, naming it; empty when it was not
};

CDialLink ReadDialLink(std::string_view link);

// True when number is what ReadDialLink gives: digits, one "+" allowed in front, 1 to
// kMaxDialNumberBytes characters.
bool IsDialableNumber(std::string_view number);

// The link as a message may show it: control characters blanked, bytes outside ASCII shown as
// "?", cut after 80 bytes with "..." after it.
std::string ShownLink(std::string_view link);

}  // namespace kova
