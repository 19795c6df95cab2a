#pragma once
// The table of the standard (reflected) CRC-32, polynomial 0xEDB88320: entry n is
// the CRC of the single byte n, with no initial or final inversion.
#include <array>
#include <cstdint>

using TCRC32Table = std::array<uint32_t, 256>;

constexpr TCRC32Table BuildCRC32Table()
{
    TCRC32Table table {};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[n] = c;
    }
    return table;
}

// Built before any code of the program runs.
extern const TCRC32Table CRC32Table;
