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
    static LazyLibrary* library = new LazyLibrary(VELT_CRYPTO_LIBRARY);
    return *library;
}

} // namespace

int RAND_bytes(unsigned char* buf, int num) {
    return LAZY_LIBRARY_CALL(crypto(), RAND_bytes, buf, num);
}

EVP_CIPHER_CTX* EVP_CIPHER_CTX_new() {
    return LAZY_LIBRARY_CALL(crypto(), EVP_CIPHER_CTX_new);
}

void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* c) {
    LAZY_LIBRARY_CALL(crypto(), EVP_CIPHER_CTX_free, c);
}

const EVP_CIPHER* EVP_aes_256_cbc() {
    return LAZY_LIBRARY_CALL(crypto(), EVP_aes_256_cbc);
}

int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                       const unsigned char* iv) {
    return LAZY_LIBRARY_CALL(crypto(), EVP_EncryptInit_ex, ctx, cipher, impl, key, iv);
}

int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl) {
    return LAZY_LIBRARY_CALL(crypto(), EVP_EncryptUpdate, ctx, out, outl, in, inl);
}

int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
    return LAZY_LIBRARY_CALL(crypto(), EVP_EncryptFinal_ex, ctx, out, outl);
}

int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                       const unsigned char* iv) {
    return LAZY_LIBRARY_CALL(crypto(), EVP_DecryptInit_ex, ctx, cipher, impl, key, iv);
}

int EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl) {
    return LAZY_LIBRARY_CALL(crypto(), EVP_DecryptUpdate, ctx, out, outl, in, inl);
}

int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) {
    return LAZY_LIBRARY_CALL(crypto(), EVP_DecryptFinal_ex, ctx, outm, outl);
}
