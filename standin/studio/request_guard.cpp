/*
 * Decides whether Host and Origin headers name the studio. The guard holds lower-case host names
 * and compares each one, with the port added, to the lower-cased header. An origin must be plain
 * http followed by exactly an allowed host.
 */
#include "standin/studio/request_guard.h"

#include <algorithm>
#include <cctype>

namespace standin {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "fe80::2" becomes "[fe80::2]", the way a Host header writes an IPv6 address; names and IPv4
// addresses contain no colon and pass unchanged.
std::string Bracketed(const std::string& address) {
  return address.find(':') != std::string::npos && address.front() != '[' ? "[" + address + "]"
                                                                          : address;
}

}  // namespace

RequestGuard::RequestGuard(const std::string& address, int port)
    : names_{"127.0.0.1", "localhost", "[::1]"}, port_(port) {
  const std::string named = Lower(Bracketed(address));
  if (!named.empty() && std::find(names_.begin(), names_.end(), named) == names_.end()) {
    names_.push_back(named);
  }
}

bool RequestGuard::HostAllowed(const std::string& hostHeader) const {
  const std::string host = Lower(hostHeader);
  const std::string port = ":" + std::to_string(port_);
  return std::any_of(names_.begin(), names_.end(), [&](const std::string& name) {
    // Only an exact match passes: on port 8421, "localhost:8421" is allowed but "localhost:8421.x"
    // is not, and a host with no port passes only on port 80.
    return host == name + port || (port_ == 80 && host == name);
  });
}

bool RequestGuard::OriginAllowed(const std::string& originHeader) const {
  if (originHeader.empty()) return true;
  const std::string prefix = "http://";
  const std::string origin = Lower(originHeader);
  return origin.compare(0, prefix.size(), prefix) == 0 && HostAllowed(origin.substr(prefix.size()));
}

}  // namespace standin
