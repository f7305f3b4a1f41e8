#include "Plinth/Crypto.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QStringDecoder>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

constexpr int KeyLength = 32;
constexpr int IVLength = 16;
constexpr int BlockLength = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The key text's UTF-8 bytes, cut after 32 bytes or followed by zero bytes up to 32,
// so that two keys agreeing in their first 32 bytes are one key and "" is 32 zeros.
QByteArray aesKeyData(const QString& key) {
    QByteArray bytes = key.toUtf8().left(KeyLength);
    bytes.append(KeyLength - bytes.size(), '\0');
    return bytes;
}

AESError cryptorError(bool encrypting, int code) {
    return {AESError::Kind::CryptorError,
            encrypting ? QStringLiteral("Encryption failed") : QStringLiteral("Decryption failed"), code};
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

} // namespace

namespace Crypto {

AESResult encryptAES256(const QByteArray& data, const QString& key) {
    const QByteArray keyData = aesKeyData(key);
    QByteArray output(data.size() + 2 * BlockLength, '\0');
    const int randomStatus = RAND_bytes(bytes(output), IVLength);
    if (randomStatus != 1)
        return {{}, AESError{AESError::Kind::IVError, QStringLiteral("IV generation failed"), randomStatus}};

    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int finalWritten = 0;
    unsigned char* out = bytes(output) + IVLength;
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, bytes(keyData), bytes(output)) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &written, bytes(data), int(data.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1)
        return {{}, cryptorError(true, AESError::ParamError)};
    output.truncate(IVLength + written + finalWritten);
    return {output, std::nullopt};
}

AESResult decryptAES256(const QByteArray& data, const QString& key) {
    const QByteArray keyData = aesKeyData(key);
    const qsizetype cipherLength = data.size() - IVLength;
    if (cipherLength < BlockLength || cipherLength % BlockLength != 0)
        return {{}, cryptorError(false, AESError::AlignmentError)};

    QByteArray output(cipherLength, '\0');
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, bytes(keyData), bytes(data)) != 1)
        return {{}, cryptorError(false, AESError::ParamError)};
    int written = 0;
    int finalWritten = 0;
    // A wrong key nearly always shows here, as padding that does not check out.
    if (EVP_DecryptUpdate(context.get(), bytes(output), &written, bytes(data) + IVLength,
                          int(cipherLength)) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytes(output) + written, &finalWritten) != 1)
        return {{}, cryptorError(false, AESError::DecodeError)};
    output.truncate(written + finalWritten);
    return {output, std::nullopt};
}

std::optional<QString> encryptAES256(const QString& text, const QString& key) {
    const AESResult result = encryptAES256(text.toUtf8(), key);
    if (!result.ok())
        return std::nullopt;
    return QString::fromLatin1(result.data.toBase64());
}

std::optional<QString> decryptAES256(const QString& text, const QString& key) {
    // Characters outside the Base64 alphabet (line breaks, blanks) are skipped.
    QByteArray base64;
    base64.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' ||
            u == u'/' || u == u'=')
            base64.append(char(u));
    }
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const AESResult result = decryptAES256(decoded.decoded, key);
    if (!result.ok())
        return std::nullopt;
    QStringDecoder toUtf16(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString plain = toUtf16(result.data);
    if (toUtf16.hasError())
        return std::nullopt;
    return plain;
}

QString sha256(const QString& text) {
    return hexString(shaDigest(text.toUtf8(), true));
}

QString sha512(const QString& text) {
    return hexString(shaDigest(text.toUtf8(), false));
}

QByteArray shaDigest(const QByteArray& data, bool useSHA256) {
    return QCryptographicHash::hash(data,
                                    useSHA256 ? QCryptographicHash::Sha256 : QCryptographicHash::Sha512);
}

QString hexString(const QByteArray& data) {
    return QString::fromLatin1(data.toHex());
}

} // namespace Crypto
