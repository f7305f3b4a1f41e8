// The functions of libcrypto that Crypto calls, each forwarding to its namesake in the
// library, opened at the first call: only the AES routines need it, and loading it with the
// program cost more than any library that the start still loads without using.
//
// Without the library every call answers a null value or 0, which Crypto reports as the
// failure of its step.

#include "Plinth/LazyLibrary.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

LazyLibrary& crypto() {
    static LazyLibrary library(VELT_CRYPTO_LIBRARY);
    return library;
}

} // namespace

#define CRYPTO_CALL(function, ...) forwardCall<&function>(crypto(), #function __VA_OPT__(, ) __VA_ARGS__)

int RAND_bytes(unsigned char* buf, int num) {
    return CRYPTO_CALL(RAND_bytes, buf, num);
}

EVP_CIPHER_CTX* EVP_CIPHER_CTX_new() {
    return CRYPTO_CALL(EVP_CIPHER_CTX_new);
}

void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* c) {
    CRYPTO_CALL(EVP_CIPHER_CTX_free, c);
}

const EVP_CIPHER* EVP_aes_256_cbc() {
    return CRYPTO_CALL(EVP_aes_256_cbc);
}

int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                       const unsigned char* iv) {
    return CRYPTO_CALL(EVP_EncryptInit_ex, ctx, cipher, impl, key, iv);
}

int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl) {
    return CRYPTO_CALL(EVP_EncryptUpdate, ctx, out, outl, in, inl);
}

int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
    return CRYPTO_CALL(EVP_EncryptFinal_ex, ctx, out, outl);
}

int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                       const unsigned char* iv) {
    return CRYPTO_CALL(EVP_DecryptInit_ex, ctx, cipher, impl, key, iv);
}

int EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl) {
    return CRYPTO_CALL(EVP_DecryptUpdate, ctx, out, outl, in, inl);
}

int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) {
    return CRYPTO_CALL(EVP_DecryptFinal_ex, ctx, outm, outl);
}
