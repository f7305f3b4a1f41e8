#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// Why an AES routine gave no bytes.
struct AESError {
    enum class Kind {
        KeyError,     // "Invalid key", code 0: a key text without UTF-8 bytes, which a QString never is
        IVError,      // "IV generation failed", status of the random source
        CryptorError, // "Encryption failed" / "Decryption failed", status of the cipher step
    };
    // Cipher statuses, in the numbers that logs written by earlier versions carry.
    static constexpr int ParamError = -4300;
    static constexpr int AlignmentError = -4303;
    static constexpr int DecodeError = -4304;

    Kind kind;
    QString message;
    int code;
};

// The bytes of an AES routine, or its error.
struct AESResult {
    QByteArray data;
    std::optional<AESError> error;

    bool ok() const { return !error.has_value(); }
};

// AES-256 and SHA digests. Keys always come from the caller; nothing is stored.
//
// Encrypted bytes: a random 16-byte initialisation vector, then the AES-256-CBC ciphertext
// with PKCS#7 padding. The key is the key text's UTF-8 bytes cut after 32 bytes or padded
// with zero bytes up to 32. Stored values depend on both layouts.
namespace Crypto {

AESResult encryptAES256(const QByteArray& data, const QString& key);
AESResult decryptAES256(const QByteArray& data, const QString& key);
// Base64 of the encrypted UTF-8 bytes; none on any failure.
std::optional<QString> encryptAES256(const QString& text, const QString& key);
// The text of decrypted Base64; none on any failure, also when the bytes are no UTF-8.
std::optional<QString> decryptAES256(const QString& text, const QString& key);

// Lower-case hexadecimal digests of the text's UTF-8 bytes.
QString sha256(const QString& text);
QString sha512(const QString& text);

// The 32-byte SHA-256 digest, or the 64-byte SHA-512 digest.
QByteArray shaDigest(const QByteArray& data, bool useSHA256);
// Two lower-case hexadecimal digits per byte, no separators.
QString hexString(const QByteArray& data);

} // namespace Crypto
