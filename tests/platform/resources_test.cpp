#include "platform/rtl/exceptions.h"
#include "platform/rtl/resources.h"

#include <gtest/gtest.h>

namespace {

const char kBytes[] = "0123456789";

TEST(Resources, LookupIgnoresLetterCase)
{
    RegisterResource(QStringLiteral("PROBA"), RT_RCDATA, kBytes, 10);
    for (const char* name : {"PROBA", "proba", "Proba", "pRoBa"}) {
        const char* data = nullptr;
        std::size_t size = 0;
        ASSERT_TRUE(FindResource(QString::fromLatin1(name), RT_RCDATA, &data, &size)) << name;
        EXPECT_EQ(data, kBytes);
        EXPECT_EQ(size, 10u);
    }
    EXPECT_FALSE(FindResource(QStringLiteral("PROBA"), TResourceType(3)));
    EXPECT_FALSE(FindResource(QStringLiteral("PROB"), RT_RCDATA));
}

TEST(Resources, LaterRegistrationReplacesEarlier)
{
    RegisterResource(QStringLiteral("Dwa"), RT_RCDATA, kBytes, 3);
    RegisterResource(QStringLiteral("DWA"), RT_RCDATA, kBytes + 5, 4);
    const char* data = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(FindResource(QStringLiteral("dwa"), RT_RCDATA, &data, &size));
    EXPECT_EQ(data, kBytes + 5);
    EXPECT_EQ(size, 4u);
}

TEST(ResourceStream, MissingResourceRaisesResNotFound)
{
    try {
        TResourceStream stream(QStringLiteral("Szablon000"), RT_RCDATA);
        FAIL() << "no exception";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Resource Szablon000 not found"));
        EXPECT_STREQ(e.ClassName(), "EResNotFound");
    }
}

TEST(ResourceStream, ReadsSeeksAndRefusesWrites)
{
    RegisterResource(QStringLiteral("CYFRY"), RT_RCDATA, kBytes, 10);
    TResourceStream stream(QStringLiteral("cyfry"), RT_RCDATA);
    EXPECT_EQ(stream.Size(), 10);
    EXPECT_EQ(stream.Memory(), kBytes);
    EXPECT_EQ(stream.ClassName(), QStringLiteral("TResourceStream"));
    EXPECT_TRUE(stream.InheritsFrom(TStream::Class()));

    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 4);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("0123"));
    EXPECT_EQ(stream.Read(buffer, 8), 6);              // short read at the end
    EXPECT_EQ(QByteArray(buffer, 6), QByteArray("456789"));
    EXPECT_EQ(stream.Read(buffer, 8), 0);

    EXPECT_EQ(stream.Seek(-3, TSeekOrigin::soEnd), 7);
    EXPECT_EQ(stream.Read(buffer, 8), 3);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("789"));
    stream.SetPosition(20);                             // past the end reads nothing
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    stream.SetPosition(2);
    EXPECT_EQ(stream.Position(), 2);

    try {
        stream.Write("x", 1);
        FAIL() << "no exception";
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can't write to a read-only resource stream"));
    }
    EXPECT_THROW(stream.WriteBuffer("x", 1), EStreamError);
}

} // namespace
