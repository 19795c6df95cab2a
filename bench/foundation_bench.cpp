// Speed of the foundation's byte-level work: Windows-1250 conversion both ways,
// the CRC-32 table against zlib's crc32, and Blowfish stream encryption.
// Each measurement is the best of three runs.
#include "foundation/cipher.h"
#include "foundation/crc32_table.h"
#include "foundation/text_conversion.h"
#include "platform/rtl/streams.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdio>
#include <functional>
#include <zlib.h>

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

double BestSeconds(const std::function<void()>& prepare, const std::function<void()>& run)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void Report(const char* what, qsizetype bytes, double seconds)
{
    std::printf("%-48s %8.1f MB/s  (%.3f s for %lld MiB)\n", what, double(bytes) / kMiB / seconds,
                seconds, static_cast<long long>(bytes / kMiB));
}

QByteArray Windows1250Text(qsizetype size)
{
    // Polish prose-like bytes: mostly ASCII letters and blanks, some national letters.
    static const char alphabet[] = "abcdefghijklmnoprstuwyz ABCDEFGHIJ .,\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t x = 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = alphabet[(x >> 24) % (sizeof(alphabet) - 1)];
    }
    return bytes;
}

QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    uint64_t x = 88172645463325252ull;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        bytes[i] = char(x);
    }
    return bytes;
}

uint32_t TableCRC32(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const auto* end = p + bytes.size();
    for (; p != end; ++p)
        crc = CRC32Table[(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace

int main()
{
    const qsizetype textSize = 64 * kMiB;
    const QByteArray ansi = Windows1250Text(textSize);
    QString text;
    const double decode = BestSeconds([] {}, [&] { text = PolskiAnsiToUnicode(ansi); });
    Report("Windows-1250 -> UTF-16 (PolskiAnsiToUnicode)", textSize, decode);
    QByteArray back;
    const double encode = BestSeconds([] {}, [&] { back = PolskiAnsi(text); });
    Report("UTF-16 -> Windows-1250 (PolskiAnsi)", textSize, encode);
    if (back != ansi)
        std::printf("  round trip differs!\n");

    const qsizetype dataSize = 64 * kMiB;
    const QByteArray data = RandomBytes(dataSize);
    uint32_t ours = 0;
    uLong theirs = 0;
    const double crcOurs = BestSeconds([] {}, [&] { ours = TableCRC32(data); });
    const double crcZlib = BestSeconds([] {}, [&] {
        theirs = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()),
                       static_cast<uInt>(data.size()));
    });
    Report("CRC-32, our table", dataSize, crcOurs);
    Report("CRC-32, zlib crc32", dataSize, crcZlib);
    std::printf("  CRC-32 ours %08X, zlib %08lX: %s\n", ours, theirs, ours == theirs ? "equal" : "DIFFERENT");

    TSzyfrator cipher("klucz do pomiaru");
    TMemoryStream stream;
    const double blowfish = BestSeconds(
        [&] {
            // A private copy with room for the padding, so the run measures the cipher.
            stream.Clear();
            stream.SetBytes(data);
            stream.SetSize(dataSize + 8);
            stream.SetSize(dataSize);
        },
        [&] { cipher.SzyfrujStrumien(stream); });
    Report("Blowfish stream encryption", dataSize, blowfish);
    return ours == theirs && back == ansi ? 0 : 1;
}
