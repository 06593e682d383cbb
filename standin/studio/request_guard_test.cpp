/*
 * Tests the guard's Host and Origin checks. Loopback names in any case on the bound port pass.
 * Other ports, a missing port, an empty header and names that merely begin or end like an allowed
 * one are refused. An origin must be absent, or plain http with the same host and port.
 */
#include "standin/studio/request_guard.h"

#include <gtest/gtest.h>

namespace standin {
namespace {

// One header value with the expected answer; the same struct serves the Origin cases.
struct HostCase {
  const char* header;
  bool allowed;
};

TEST(RequestGuardTest, AnswersOnlyRequestsAddressedToTheStudio) {
  const RequestGuard guard("127.0.0.1", 8421);
  for (const HostCase& test :
       std::initializer_list<HostCase>{{"127.0.0.1:8421", true},
                                       {"localhost:8421", true},
                                       {"LocalHost:8421", true},
                                       {"[::1]:8421", true},
                                       {"127.0.0.1:8422", false},
                                       {"127.0.0.1", false},
                                       {"", false},
                                       {"evil.example:8421", false},
                                       {"localhost.evil.example:8421", false},
                                       {"127.0.0.1:8421.evil.example", false},
                                       {"192.168.1.20:8421", false}}) {
    // Streaming the header into the failure message names the case that failed.
    EXPECT_EQ(guard.HostAllowed(test.header), test.allowed) << test.header;
  }
}

TEST(RequestGuardTest, AnswersTheAddressTheUserNamedAndThePortlessFormOnPort80) {
  // The named address is added to the loopback names; IPv6 addresses gain brackets, and letters
  // are matched without case.
  EXPECT_TRUE(RequestGuard("192.168.1.20", 9000).HostAllowed("192.168.1.20:9000"));
  EXPECT_TRUE(RequestGuard("::1", 9000).HostAllowed("[::1]:9000"));
  EXPECT_TRUE(RequestGuard("fe80::2", 9000).HostAllowed("[FE80::2]:9000"));
  EXPECT_TRUE(RequestGuard("127.0.0.1", 80).HostAllowed("localhost"));
  // A network address passes only when it is the one the guard was made with.
  EXPECT_FALSE(RequestGuard("127.0.0.1", 9000).HostAllowed("192.168.1.20:9000"));
}

TEST(RequestGuardTest, TakesChangesOnlyFromItsOwnPageOrFromNoPage) {
  const RequestGuard guard("127.0.0.1", 8421);
  for (const HostCase& test :
       std::initializer_list<HostCase>{{"", true},
                                       {"http://127.0.0.1:8421", true},
                                       {"http://localhost:8421", true},
                                       {"null", false},
                                       {"https://127.0.0.1:8421", false},
                                       {"http://127.0.0.1:8000", false},
                                       {"http://evil.example", false},
                                       {"http://evil.example:8421", false}}) {
    EXPECT_EQ(guard.OriginAllowed(test.header), test.allowed) << test.header;
  }
}

}  // namespace
}  // namespace standin
