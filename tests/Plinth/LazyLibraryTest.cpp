#include "Plinth/LazyLibrary.h"

#include "ErrorLogCapture.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <dlfcn.h>

namespace {

// Forwarders as the program writes them, under names of their own: the test links the maths
// library, whose names are taken. Each finds its function once, at its first call.
double cosine(double angle) {
    static LazyLibrary maths("libm.so.6");
    return forwardCall<&cosine>(maths, "cos", angle);
}

LazyLibrary& missingLibrary() {
    static LazyLibrary library("libvelt-missing-library.so.1");
    return library;
}

double cosineOfAMissingLibrary(double angle) {
    return forwardCall<&cosineOfAMissingLibrary>(missingLibrary(), "cos", angle);
}

void procedureOfAMissingLibrary(int value) {
    forwardCall<&procedureOfAMissingLibrary>(missingLibrary(), "abs", value);
}

double missingFunction(double value) {
    static LazyLibrary maths("libm.so.6");
    return forwardCall<&missingFunction>(maths, "velt_no_such_function", value);
}

} // namespace

TEST(LazyLibraryTest, AFunctionOfALibraryThatOpensAnswersAsItself) {
    EXPECT_DOUBLE_EQ(cosine(0), 1.0);
    EXPECT_DOUBLE_EQ(cosine(3.14159265358979323846), -1.0);
}

TEST(LazyLibraryTest, WithoutTheLibraryOrTheFunctionACallAnswersNothingAndTheLogSaysWhyOnce) {
    ErrorLogCapture log;
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(cosineOfAMissingLibrary(1), 0.0);
        procedureOfAMissingLibrary(1);
        EXPECT_EQ(missingFunction(1), 0.0);
    }

    const QStringList entries = log.entries();
    ASSERT_EQ(entries.size(), 2) << entries.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(entries[0].contains(QStringLiteral("libvelt-missing-library"))) << entries[0].toStdString();
    EXPECT_TRUE(entries[1].contains(QStringLiteral("velt_no_such_function"))) << entries[1].toStdString();
}

// The program's forwarders of libcrypto bear its names; exported, they would stand in for it
// to every library of the process that calls it, libcrypto itself among them, also after
// their library object is gone at exit.
TEST(LazyLibraryTest, AProgramsForwardersStandInForTheLibraryToNoOneElse) {
    using Forwarder = void*;
    for (const auto& [name, forwarder] : {std::pair{"RAND_bytes", Forwarder(&RAND_bytes)},
                                          std::pair{"EVP_CIPHER_CTX_free", Forwarder(&EVP_CIPHER_CTX_free)}})
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), forwarder) << name;
}
