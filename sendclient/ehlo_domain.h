// The domain the client names in EHLO on a secured connection: the machine's fully
// qualified name, or, when none is known, an address literal of the connection's local
// address. (With Security None HELO carries the sender's address, as it always did.)
#pragma once

#include <string>
#include <string_view>

namespace tovik {

// A name that a server can take for this machine: dot-separated labels of letters,
// digits and hyphens (none empty, none longer than 63, none beginning or ending with a
// hyphen), at least two of them, at most 253 characters, a last label that is not all
// digits, and not a name of the local host alone (localhost, *.localhost, *.localdomain).
bool IsFullyQualifiedName(std::string_view name);

// "[192.0.2.1]" for an IPv4 address (an IPv4-mapped IPv6 one included),
// "[IPv6:2001:db8::1]" for any other IPv6 address.
std::string AddressLiteral(std::string_view numeric_address);

// The machine's fully qualified name: its host name when that is one, else the
// canonical name the resolver gives for it; empty when neither is.
std::string LocalFullyQualifiedName();

// `host_name` when it is a fully qualified name, else the address literal of
// `local_address`; "localhost" when the address is not known either (a stream that
// cannot tell it).
std::string EhloDomain(std::string_view host_name, std::string_view local_address);

}  // namespace tovik
