#include "foundation/crc32_table.h"

constinit const TCRC32Table CRC32Table = BuildCRC32Table();
