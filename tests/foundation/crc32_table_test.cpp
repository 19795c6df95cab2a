#include "foundation/crc32_table.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// The register as the object model's checksum stream keeps it: starts at all ones,
// no final inversion.
uint32_t Fold(const QByteArray& bytes, uint32_t crc = 0xFFFFFFFFu)
{
    for (const char b : bytes)
        crc = CRC32Table[(crc ^ uint8_t(b)) & 0xFF] ^ (crc >> 8);
    return crc;
}

} // namespace

TEST(CRC32Table, EqualsTheStandardReflectedTable)
{
    const z_crc_t* reference = get_crc_table();
    for (int n = 0; n < 256; ++n)
        EXPECT_EQ(CRC32Table[n], reference[n]) << "entry " << n;
}

TEST(CRC32Table, KnownEntriesAndChecksums)
{
    struct Entry {
        int index;
        uint32_t value;
    };
    for (const Entry& e : {Entry {0, 0x00000000u}, Entry {1, 0x77073096u}, Entry {128, 0xEDB88320u},
                           Entry {255, 0x2D02EF8Du}})
        EXPECT_EQ(CRC32Table[e.index], e.value) << "entry " << e.index;

    struct Check {
        const char* text;
        uint32_t crc;  // standard CRC-32 (with the final inversion)
    };
    for (const Check& c : {Check {"", 0x00000000u}, Check {"123456789", 0xCBF43926u},
                           Check {"The quick brown fox jumps over the lazy dog", 0x414FA339u}})
        EXPECT_EQ(~Fold(c.text), c.crc) << c.text;

    // Without the final inversion, as the checksum stream reports it.
    EXPECT_EQ(Fold("abc"), 0xCADBBE3Du);
    EXPECT_EQ(Fold(""), 0xFFFFFFFFu);
}
