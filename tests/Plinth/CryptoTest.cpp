#include "Plinth/Crypto.h"

#include <gtest/gtest.h>

namespace {

// Made with the openssl command line tool: key text "secret" (zero-padded to 32 bytes),
// IV 00 01 .. 0f, plain text "Velt Zeiterfassung". Values stored by earlier versions
// look exactly like this: IV first, then the CBC ciphertext.
const QByteArray StoredValue =
    QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"
                        "38c800ea3b6ae244c9911c12948a4c79acf69991da7ac5ccb4ce23b4d940947c");

TEST(Crypto, digestsMatchTheStandardVectors) {
    EXPECT_EQ(Crypto::sha256(QString()),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(Crypto::sha256(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(Crypto::sha512(QStringLiteral("abc")),
              QStringLiteral("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                             "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"));
    EXPECT_EQ(Crypto::sha512(QString()),
              QStringLiteral("cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
                             "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"));
}

TEST(Crypto, digestOfBytesAndItsHexText) {
    EXPECT_EQ(Crypto::shaDigest(QByteArray("abc"), true).size(), 32);
    EXPECT_EQ(Crypto::shaDigest(QByteArray("abc"), false).size(), 64);
    EXPECT_EQ(Crypto::hexString(Crypto::shaDigest(QByteArray("abc"), true)),
              Crypto::sha256(QStringLiteral("abc")));
    EXPECT_EQ(Crypto::hexString(QByteArray::fromHex("00ab")), QStringLiteral("00ab"));
    EXPECT_EQ(Crypto::hexString(QByteArray()), QString());
}

struct LengthCase {
    int plainLength;
    int encryptedLength;
};

class AESLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(AESLength, isTheIVPlusThePaddedBlocksAndRoundTrips) {
    const QByteArray plain(GetParam().plainLength, 'x');
    const AESResult encrypted = Crypto::encryptAES256(plain, QStringLiteral("key"));
    ASSERT_TRUE(encrypted.ok());
    EXPECT_EQ(encrypted.data.size(), GetParam().encryptedLength);
    const AESResult decrypted = Crypto::decryptAES256(encrypted.data, QStringLiteral("key"));
    ASSERT_TRUE(decrypted.ok());
    EXPECT_EQ(decrypted.data, plain);
}

INSTANTIATE_TEST_SUITE_P(Lengths, AESLength,
                         ::testing::Values(LengthCase{0, 32}, LengthCase{15, 32}, LengthCase{16, 48},
                                           LengthCase{17, 48}, LengthCase{100, 128}));

TEST(Crypto, decryptsValuesStoredInTheKnownLayout) {
    const AESResult decrypted = Crypto::decryptAES256(StoredValue, QStringLiteral("secret"));
    ASSERT_TRUE(decrypted.ok());
    EXPECT_EQ(decrypted.data, QByteArray("Velt Zeiterfassung"));
    EXPECT_EQ(Crypto::decryptAES256(QString::fromLatin1(StoredValue.toBase64()), QStringLiteral("secret")),
              QStringLiteral("Velt Zeiterfassung"));
}

TEST(Crypto, wrongKeyFailsAsADecryptionError) {
    const AESResult decrypted = Crypto::decryptAES256(StoredValue, QStringLiteral("secreT"));
    ASSERT_FALSE(decrypted.ok());
    EXPECT_EQ(decrypted.error->kind, AESError::Kind::CryptorError);
    EXPECT_EQ(decrypted.error->message, QStringLiteral("Decryption failed"));
    EXPECT_EQ(decrypted.error->code, AESError::DecodeError);
    EXPECT_EQ(Crypto::decryptAES256(QString::fromLatin1(StoredValue.toBase64()), QStringLiteral("secreT")),
              std::nullopt);
}

TEST(Crypto, inputShorterThanTheIVFailsToDecrypt) {
    for (const QByteArray& input :
         {QByteArray(), QByteArray(15, 'a'), QByteArray(16, 'a'), QByteArray(33, 'a')}) {
        const AESResult decrypted = Crypto::decryptAES256(input, QStringLiteral("key"));
        ASSERT_FALSE(decrypted.ok()) << input.size();
        EXPECT_EQ(decrypted.error->message, QStringLiteral("Decryption failed"));
    }
}

TEST(Crypto, freshIVForEveryEncryption) {
    const QByteArray plain("the same bytes");
    const AESResult first = Crypto::encryptAES256(plain, QStringLiteral("key"));
    const AESResult second = Crypto::encryptAES256(plain, QStringLiteral("key"));
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(first.data, second.data);
    EXPECT_EQ(Crypto::decryptAES256(first.data, QStringLiteral("key")).data, plain);
    EXPECT_EQ(Crypto::decryptAES256(second.data, QStringLiteral("key")).data, plain);
}

TEST(Crypto, keysAgreeingInTheirFirst32BytesAreOneKey) {
    const QString longKey = QStringLiteral("0123456789abcdefghijklmnopqrstuvWXYZ!@#$");
    const AESResult encrypted = Crypto::encryptAES256(QByteArray("payload"), longKey);
    ASSERT_TRUE(encrypted.ok());
    EXPECT_EQ(Crypto::decryptAES256(encrypted.data, longKey.left(32)).data, QByteArray("payload"));

    // The empty key is 32 zero bytes, the same as a key of one NUL character.
    const AESResult empty = Crypto::encryptAES256(QByteArray("payload"), QString());
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(Crypto::decryptAES256(empty.data, QString(QChar(0))).data, QByteArray("payload"));
}

TEST(Crypto, textRoundTripsThroughBase64) {
    const QString plain = QStringLiteral("Grüße aus Köln 🎉");
    const std::optional<QString> encrypted = Crypto::encryptAES256(plain, QStringLiteral("key"));
    ASSERT_TRUE(encrypted.has_value());
    EXPECT_FALSE(encrypted->contains(QLatin1Char('\n')));
    EXPECT_EQ(QByteArray::fromBase64(encrypted->toLatin1()).size(), 16 + 32);
    EXPECT_EQ(Crypto::decryptAES256(*encrypted, QStringLiteral("key")), plain);
    // Line breaks from a mail or a text field are skipped.
    const QString wrapped = encrypted->left(20) + QStringLiteral("\r\n") + encrypted->mid(20);
    EXPECT_EQ(Crypto::decryptAES256(wrapped, QStringLiteral("key")), plain);
}

TEST(Crypto, textThatIsNoCiphertextGivesNone) {
    EXPECT_EQ(Crypto::decryptAES256(QStringLiteral("not base64 at all!"), QStringLiteral("key")),
              std::nullopt);
    EXPECT_EQ(Crypto::decryptAES256(QString(), QStringLiteral("key")), std::nullopt);
    // Valid ciphertext of bytes that are no UTF-8.
    const AESResult binary = Crypto::encryptAES256(QByteArray::fromHex("fffe80"), QStringLiteral("key"));
    ASSERT_TRUE(binary.ok());
    EXPECT_EQ(Crypto::decryptAES256(QString::fromLatin1(binary.data.toBase64()), QStringLiteral("key")),
              std::nullopt);
}

} // namespace
