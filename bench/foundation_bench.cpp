// Speed of the foundation's byte-level work against peers doing the same work in the
// same run: Windows-1250 conversion both ways (ICU and iconv, each allocating its
// output as ours does: a new string of the input's length) on one 64 MiB text and on
// a million short ones, and Blowfish (OpenSSL's bf-ecb on the same bytes, in place)
// with its key set-up. Every figure is the median of rounds in which ours and the peers
// run in turn, the order flipping every round, after one round to warm up.
// The checksum stream's CRC-32 lives in the object model and is measured by
// objectmodel_bench.
//
// foundation_bench [rounds]
#include "bench/bench_timing.h"
#include "foundation/cipher.h"
#include "foundation/text_conversion.h"
#include "platform/rtl/streams.h"

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iconv.h>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

constexpr qsizetype kMiB = 1024 * 1024;
int gRounds = 7;

// Medians of seconds per run: [0] ours, then each peer, all in the same rounds.
std::vector<double> Measure(const bench::Side& ours, const std::vector<bench::Side>& peers)
{
    std::vector<bench::Side> sides{ours};
    sides.insert(sides.end(), peers.begin(), peers.end());
    return bench::Alternate(sides, gRounds);
}

// One line per figure: ours, each peer, the ratio to the first peer with its goal.
void Report(const char* what, const char* includes, double amount, const char* unit, double goal,
            const bench::Side& ours, const std::vector<bench::Side>& peers)
{
    const std::vector<double> m = Measure(ours, peers);
    const double oursRate = amount / m[0];
    const double ratio = oursRate / (amount / m[1]);
    std::printf("%-40s ours %10.1f %s", what, oursRate, unit);
    for (size_t p = 0; p < peers.size(); ++p)
        std::printf(" | %s %10.1f", peers[p].name, amount / m[1 + p]);
    std::printf("\n");
    const std::string against = std::string("ratio to ") + peers[0].name;
    if (goal > 0)
        bench::PrintRatio(against.c_str(), ratio, goal);
    else
        std::printf("  %-52s %6.2f x   (no goal set)\n", against.c_str(), ratio);
    std::printf("    %s\n", includes);
}

QByteArray Windows1250Text(qsizetype size, uint32_t seed)
{
    // Polish prose-like bytes: mostly ASCII letters and blanks, some national letters.
    static const char alphabet[] = "abcdefghijklmnoprstuwyz ABCDEFGHIJ .,\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
    QByteArray bytes(size, Qt::Uninitialized);
    uint32_t x = seed;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = alphabet[(x >> 24) % (sizeof(alphabet) - 1)];
    }
    return bytes;
}

// ICU's Windows-1250 converter, opened once like our tables.
struct Icu {
    UConverter* converter = nullptr;
    Icu()
    {
        UErrorCode status = U_ZERO_ERROR;
        converter = ucnv_open("windows-1250", &status);
        if (U_FAILURE(status)) {
            std::printf("ICU has no windows-1250 converter\n");
            std::exit(2);
        }
    }
    ~Icu() { ucnv_close(converter); }

    QString Decode(const QByteArray& bytes) const
    {
        QString text(bytes.size(), Qt::Uninitialized);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(converter, reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                                        bytes.constData(), int32_t(bytes.size()), &status);
        text.resize(n);
        return text;
    }
    QByteArray Encode(const QString& text) const
    {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = ucnv_fromUChars(converter, bytes.data(), int32_t(bytes.size()),
                                          reinterpret_cast<const UChar*>(text.constData()), int32_t(text.size()),
                                          &status);
        bytes.resize(n);
        return bytes;
    }
};

// iconv both ways, descriptors opened once.
struct Iconv {
    iconv_t toUtf16 = iconv_open("UTF-16LE", "CP1250");
    iconv_t fromUtf16 = iconv_open("CP1250", "UTF-16LE");
    ~Iconv()
    {
        iconv_close(toUtf16);
        iconv_close(fromUtf16);
    }

    QString Decode(const QByteArray& bytes) const
    {
        QString text(bytes.size(), Qt::Uninitialized);
        char* in = const_cast<char*>(bytes.constData());
        size_t inLeft = size_t(bytes.size());
        char* out = reinterpret_cast<char*>(text.data());
        size_t outLeft = size_t(text.size()) * 2;
        iconv(toUtf16, nullptr, nullptr, nullptr, nullptr);
        iconv(toUtf16, &in, &inLeft, &out, &outLeft);
        text.resize(text.size() - qsizetype(outLeft / 2));
        return text;
    }
    QByteArray Encode(const QString& text) const
    {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
        size_t inLeft = size_t(text.size()) * 2;
        char* out = bytes.data();
        size_t outLeft = size_t(bytes.size());
        iconv(fromUtf16, nullptr, nullptr, nullptr, nullptr);
        iconv(fromUtf16, &in, &inLeft, &out, &outLeft);
        bytes.resize(bytes.size() - qsizetype(outLeft));
        return bytes;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::atoi(argv[1]) > 0)
        gRounds = std::atoi(argv[1]);
    // Large blocks from the heap, and the heap never trimmed: a run reuses the memory
    // of the output it replaces instead of paying the system to map it again.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    std::printf("medians of %d interleaved rounds; MiB = 2^20 bytes of the 8-bit side\n", gRounds);
    bool same = true;

    // ---- Windows-1250 <-> UTF-16, one large text ----
    const qsizetype bigSize = 64 * kMiB;
    const QByteArray big = Windows1250Text(bigSize, 1);
    const QString bigText = PolskiAnsiToUnicode(big);
    const Icu icu;
    const Iconv iconvPeer;
    same = same && icu.Decode(big) == bigText && iconvPeer.Decode(big) == bigText &&
           icu.Encode(bigText) == big && iconvPeer.Encode(bigText) == big && PolskiAnsi(bigText) == big;
    QString textOut;
    QByteArray bytesOut;
    auto dropOutputs = [&] {
        textOut = QString();
        bytesOut = QByteArray();
    };
    const double mib = double(bigSize) / kMiB;
    Report("Windows-1250 -> UTF-16, 64 MiB", "one text into a new QString of the same length", mib, "MiB/s", 1.0,
           {"ours", dropOutputs, [&] { textOut = PolskiAnsiToUnicode(big); }},
           {{"ICU", dropOutputs, [&] { textOut = icu.Decode(big); }},
            {"iconv", dropOutputs, [&] { textOut = iconvPeer.Decode(big); }}});
    Report("UTF-16 -> Windows-1250, 64 MiB", "one text into a new QByteArray of the same length", mib, "MiB/s", 1.0,
           {"ours", dropOutputs, [&] { bytesOut = PolskiAnsi(bigText); }},
           {{"ICU", dropOutputs, [&] { bytesOut = icu.Encode(bigText); }},
            {"iconv", dropOutputs, [&] { bytesOut = iconvPeer.Encode(bigText); }}});

    // ---- the same on a million short texts (field values) ----
    const int shortCount = 1000000;
    std::vector<QByteArray> shortBytes;
    std::vector<QString> shortTexts;
    shortBytes.reserve(shortCount);
    shortTexts.reserve(shortCount);
    qsizetype shortTotal = 0;
    for (int i = 0; i < shortCount; ++i) {
        shortBytes.push_back(Windows1250Text(8 + i % 33, uint32_t(i)));
        shortTexts.push_back(PolskiAnsiToUnicode(shortBytes.back()));
        shortTotal += shortBytes.back().size();
    }
    std::vector<QString> textsOut(shortCount);
    std::vector<QByteArray> bytesOuts(shortCount);
    auto dropShort = [&] {
        textsOut.assign(shortCount, QString());
        bytesOuts.assign(shortCount, QByteArray());
    };
    for (int i = 0; i < shortCount; i += 997)
        same = same && icu.Decode(shortBytes[size_t(i)]) == shortTexts[size_t(i)] &&
               iconvPeer.Encode(shortTexts[size_t(i)]) == shortBytes[size_t(i)] &&
               PolskiAnsi(shortTexts[size_t(i)]) == shortBytes[size_t(i)];
    const double shortM = double(shortCount) / 1e6;
    auto decodeAll = [&](const auto& decode) {
        return [&, decode] {
            for (int i = 0; i < shortCount; ++i)
                textsOut[size_t(i)] = decode(shortBytes[size_t(i)]);
        };
    };
    auto encodeAll = [&](const auto& encode) {
        return [&, encode] {
            for (int i = 0; i < shortCount; ++i)
                bytesOuts[size_t(i)] = encode(shortTexts[size_t(i)]);
        };
    };
    std::printf("short texts: %d of 8..40 characters, %.1f MiB in all\n", shortCount, double(shortTotal) / kMiB);
    Report("Windows-1250 -> UTF-16, short texts", "each into a new QString of its length", shortM, "M texts/s", 1.0,
           {"ours", dropShort, decodeAll([](const QByteArray& b) { return PolskiAnsiToUnicode(b); })},
           {{"ICU", dropShort, decodeAll([&](const QByteArray& b) { return icu.Decode(b); })},
            {"iconv", dropShort, decodeAll([&](const QByteArray& b) { return iconvPeer.Decode(b); })}});
    Report("UTF-16 -> Windows-1250, short texts", "each into a new QByteArray of its length", shortM, "M texts/s", 1.0,
           {"ours", dropShort, encodeAll([](const QString& t) { return PolskiAnsi(t); })},
           {{"ICU", dropShort, encodeAll([&](const QString& t) { return icu.Encode(t); })},
            {"iconv", dropShort, encodeAll([&](const QString& t) { return iconvPeer.Encode(t); })}});

    // ---- Blowfish ----
    if (!OSSL_PROVIDER_load(nullptr, "legacy") || !OSSL_PROVIDER_load(nullptr, "default")) {
        std::printf("OpenSSL's legacy provider (Blowfish) is not available\n");
        return 2;
    }
    EVP_CIPHER* bf = EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const QByteArray key("klucz do pomiaru");
    const QByteArray plain = big;  // a multiple of 8 bytes: OpenSSL needs no padding
    TSzyfrator cipher(key);
    TMemoryStream stream;
    QByteArray work;
    // Both encrypt a private copy in place; ours also adds its 8 bytes of padding.
    Report("Blowfish ECB encryption, 64 MiB", "in place on a private copy made outside the clock", mib, "MiB/s",
           1.0,
           {"ours",
            [&] {
                stream.Clear();
                stream.SetBytes(plain);
                stream.SetSize(bigSize + 8);  // the copy, with room for the padding
                stream.SetSize(bigSize);
            },
            [&] { cipher.SzyfrujStrumien(stream); }},
           {{"OpenSSL",
             [&] {
                 work = plain;
                 work.detach();
             },
             [&] {
                 EVP_EncryptInit_ex2(ctx, bf, nullptr, nullptr, nullptr);
                 EVP_CIPHER_CTX_set_key_length(ctx, int(key.size()));
                 EVP_EncryptInit_ex2(ctx, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nullptr,
                                     nullptr);
                 EVP_CIPHER_CTX_set_padding(ctx, 0);
                 int n = 0;
                 auto* p = reinterpret_cast<unsigned char*>(work.data());
                 EVP_EncryptUpdate(ctx, p, &n, p, int(work.size()));
             }}});
    const int keyCount = 2000;
    Report("Blowfish key set-up", "prepare a 16-byte key (P array and S-boxes; ours also checks them)",
           double(keyCount) / 1000, "k keys/s", 0,
           {"ours", nullptr,
            [&] {
                for (int i = 0; i < keyCount; ++i) {
                    TSzyfrator c(key);
                    (void)c;
                }
            }},
           {{"OpenSSL", nullptr, [&] {
                 for (int i = 0; i < keyCount; ++i) {
                     EVP_EncryptInit_ex2(ctx, bf, nullptr, nullptr, nullptr);
                     EVP_CIPHER_CTX_set_key_length(ctx, int(key.size()));
                     EVP_EncryptInit_ex2(ctx, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                         nullptr, nullptr);
                 }
             }}});
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(bf);

    if (!same)
        std::printf("  !! the conversions do not all give the same result\n");
    return same ? 0 : 1;
}
