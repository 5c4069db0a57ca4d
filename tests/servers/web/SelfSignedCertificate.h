/*
 * Makes a fresh RSA key and a certificate signed with it, then writes both as PEM. A failed
 * allocation, signing or write makes the result false, and both OpenSSL objects are freed either
 * way.
 */
#pragma once
// A self-signed certificate for 127.0.0.1 and its private key, written as PEM files, for HTTPS tests
// that must not depend on files made outside the test.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>

inline bool WriteSelfSignedCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key) {
    EVP_PKEY* pkey = EVP_RSA_gen(2048);
    X509* x509 = X509_new();
    bool ok = pkey && x509;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
        // Starting an hour back keeps a slightly slow clock from finding the certificate not yet
        // valid.
        X509_gmtime_adj(X509_getm_notBefore(x509), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x509), 24 * 3600);
        X509_set_pubkey(x509, pkey);
        X509_NAME* name = X509_get_subject_name(x509);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(x509, name);
        X509V3_CTX ctx;
        X509V3_set_ctx(&ctx, x509, x509, nullptr, nullptr, 0);
        // A client that connects to an IP address matches it against an IP entry here, not against
        // a DNS name.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        ok = san && X509_add_ext(x509, san, -1) && X509_sign(x509, pkey, EVP_sha256()) > 0;
        X509_EXTENSION_free(san);
    }
    if (ok) {
        FILE* c = std::fopen(certificate.c_str(), "wb");
        FILE* k = std::fopen(key.c_str(), "wb");
        // The null cipher leaves the key unencrypted, so it loads without a passphrase.
        ok = c && k && PEM_write_X509(c, x509) && PEM_write_PrivateKey(k, pkey, nullptr, nullptr, 0, nullptr, nullptr);
        if (c) std::fclose(c);
        if (k) std::fclose(k);
    }
    X509_free(x509);
    EVP_PKEY_free(pkey);
    return ok;
}
