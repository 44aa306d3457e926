/*
 * Makes throwaway P-256 keys and certificates in memory and hands them out as PEM text. The
 * constructor builds a self-signed authority and keeps its key and certificate for the life of the
 * object; Issue() signs server certificates with them, each under a new key. Both start from
 * NewCertificate(), then set the issuer and the extensions, and sign last, because the signature
 * covers all fields set before it.
 */
#include "tests/sendclient/test_certificates.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace sendclient_testing {
namespace {

// With no cipher and no passphrase the key is written unencrypted, so it can be loaded without a
// prompt.
std::string KeyPem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  // The data pointer leads into the BIO's own memory and has no terminating zero, so the text is
  // copied by length before the BIO is freed.
  std::string out(data, static_cast<size_t>(n));
  BIO_free(bio);
  return out;
}

std::string CertificatePem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<size_t>(n));
  BIO_free(bio);
  return out;
}

// For a self-signed certificate, cert and issuer are the same object. The "hash" value for the
// subject key identifier is computed from the public key in cert, so that key must already be set.
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) throw std::runtime_error("bad certificate extension " + value);
  // X509_add_ext() stores a copy, at the end of the list for -1, so the extension made here is
  // still ours to free.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

X509* NewCertificate(EVP_PKEY* key, const std::string& common_name, int from_days, int to_days) {
  X509* cert = X509_new();
  // The version field counts from zero: 2 means version 3, the one that allows extensions.
  X509_set_version(cert, 2);
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the encoded serial within eight bytes; with it set, a zero byte
  // would be put in front to keep the number positive.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
  BN_free(bn);
  // Days count from now and may be negative: -1 becomes -86400 seconds, a start one day ago. Two
  // negative values give a certificate that has already expired.
  X509_gmtime_adj(X509_getm_notBefore(cert), static_cast<long>(from_days) * 86400);
  X509_gmtime_adj(X509_getm_notAfter(cert), static_cast<long>(to_days) * 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1,
                             0);
  return cert;
}

}  // namespace

TestAuthority::TestAuthority(const std::string& name) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = NewCertificate(key, name, -1, 365);
  X509_set_issuer_name(cert, X509_get_subject_name(cert));
  AddExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(cert, cert, NID_subject_key_identifier, "hash");
  X509_sign(cert, key, EVP_sha256());
  key_ = key;
  cert_ = cert;
  // The PEM text is made once here. The raw key and certificate stay in key_ and cert_, which the
  // destructor frees.
  self_ = {KeyPem(key), CertificatePem(cert)};
}

TestAuthority::~TestAuthority() {
  X509_free(static_cast<X509*>(cert_));
  EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

KeyAndCertificate TestAuthority::Issue(const std::vector<std::string>& names, int from_days,
                                       int to_days) const {
  auto* issuer = static_cast<X509*>(cert_);
  EVP_PKEY* key = EVP_EC_gen("P-256");
  // Without names the subject is "server" and no alternative name is added.
  X509* cert = NewCertificate(key, names.empty() ? "server" : names.front(), from_days, to_days);
  X509_set_issuer_name(cert, X509_get_subject_name(issuer));
  std::string alt;
  for (const std::string& n : names) {
    unsigned char buf[4];
    alt += (alt.empty() ? "" : ",") +
           std::string(::inet_pton(AF_INET, n.c_str(), buf) == 1 ? "IP:" : "DNS:") + n;
  }
  if (!alt.empty()) AddExtension(cert, issuer, NID_subject_alt_name, alt);
  AddExtension(cert, issuer, NID_basic_constraints, "CA:FALSE");
  AddExtension(cert, issuer, NID_ext_key_usage, "serverAuth");
  // Signed with the authority's key, not with the new one, so that the certificate verifies
  // against certificate_pem().
  X509_sign(cert, static_cast<EVP_PKEY*>(key_), EVP_sha256());
  KeyAndCertificate out{KeyPem(key), CertificatePem(cert)};
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

}  // namespace sendclient_testing
