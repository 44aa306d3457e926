// Keys and certificates made by the tests themselves (OpenSSL): an authority that
// issues server certificates for given names and validity, and the PEM files the
// client and the scripted server load.
#pragma once

#include <string>
#include <vector>

namespace sendclient_testing {

struct KeyAndCertificate {
  std::string key_pem;
  std::string certificate_pem;
};

class TestAuthority {
 public:
  explicit TestAuthority(const std::string& name);
  ~TestAuthority();
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;

  // A server certificate for `names` (host names, or IPv4 addresses), valid from
  // `from_days` to `to_days` relative to now.
  KeyAndCertificate Issue(const std::vector<std::string>& names, int from_days = -1,
                          int to_days = 30) const;
  const std::string& certificate_pem() const { return self_.certificate_pem; }

 private:
  void* key_ = nullptr;   // EVP_PKEY
  void* cert_ = nullptr;  // X509
  KeyAndCertificate self_;
};

}  // namespace sendclient_testing
