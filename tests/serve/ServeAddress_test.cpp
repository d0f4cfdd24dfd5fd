#include <gtest/gtest.h>

#include <stdexcept>

#include "serve/PlayServer.h"

namespace {

struct AddressCase {
  const char* text;
  const char* host;
  int port;
  bool loopback;
};

class ServeAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServeAddresses, ReadAsHostAndPort) {
  const serve::ServeAddress a = serve::ServeAddress::Parse(GetParam().text);
  EXPECT_EQ(a.host, GetParam().host);
  EXPECT_EQ(a.port, GetParam().port);
  EXPECT_EQ(a.loopback(), GetParam().loopback);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServeAddresses,
                         ::testing::Values(AddressCase{"8080", "127.0.0.1", 8080, true},
                                           AddressCase{"0", "127.0.0.1", 0, true},
                                           AddressCase{"localhost:9000", "localhost", 9000, true},
                                           AddressCase{"[::1]:81", "::1", 81, true},
                                           AddressCase{"0.0.0.0:8080", "0.0.0.0", 8080, false},
                                           AddressCase{"192.168.1.20:80", "192.168.1.20", 80, false}));

TEST(ServeAddress, AnythingElseIsRefusedNamingTheOption) {
  for (const char* bad : {"", "http", "80x", ":80", "127.0.0.1:", "127.0.0.1:65536", "-1", "1:2:99999"}) {
    SCOPED_TRACE(bad);
    try {
      (void)serve::ServeAddress::Parse(bad);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("--serve"), std::string::npos);
    }
  }
}

}  // namespace
