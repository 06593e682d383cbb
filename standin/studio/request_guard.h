// Which requests the studio answers. A page from another site must not drive it: a request
// must name the studio's own address in its Host (else a name that some site's DNS turned to
// 127.0.0.1 would reach it), and a request that changes anything must come from the studio's
// own page, or from no page at all.
#pragma once

#include <string>
#include <vector>

namespace standin {

class RequestGuard {
 public:
  // The loopback names, and `address` when it is another one; all on `port`.
  RequestGuard(const std::string& address, int port);

  bool HostAllowed(const std::string& hostHeader) const;
  // An empty origin (a request no page made) is allowed; "null" and every other site are not.
  bool OriginAllowed(const std::string& originHeader) const;

  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;  // lower case; IPv6 in brackets
  int port_;
};

}  // namespace standin
