// Code-page conversion with our own tables. The single-byte tables give the upper
// half (0x80..0xFF) of each page; the lower half is ASCII in all of them.
#include "platform/os/codepages.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace {

// Code page 1250, bytes 0x80..0xFF.
constexpr char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Code page 1251, bytes 0x80..0xFF.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Code page 1252, bytes 0x80..0xFF.
constexpr char16_t kCp1252High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Code page 852, bytes 0x80..0xFF.
constexpr char16_t kCp852High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

// Code page 28592, bytes 0x80..0xFF.
constexpr char16_t kCp28592High[128] = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087,
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F,
    0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097,
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F,
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

struct SingleBytePage {
    uint32_t codePage;
    const char16_t* high;  // 128 entries, 0x80..0xFF
};

// ISO-8859-1 has no table: its bytes are the first 256 code points.
constexpr SingleBytePage kPages[] = {
    {1250, kCp1250High}, {1251, kCp1251High}, {1252, kCp1252High},
    {852, kCp852High},   {28592, kCp28592High}, {28591, nullptr},
};

const SingleBytePage* FindPage(uint32_t codePage)
{
    for (const auto& page : kPages)
        if (page.codePage == codePage)
            return &page;
    return nullptr;
}

char16_t ByteToChar(const SingleBytePage& page, uint8_t b)
{
    if (b < 0x80 || page.high == nullptr)
        return b;
    return page.high[b - 0x80];
}

// Flat tables of one page for the hot loops: the character of every byte, and the
// byte of every character below U+0300 (-1 when the page has none).
struct FlatTables {
    char16_t decode[256];
    int16_t encodeLow[0x300];
};

// Reverse table of one page: (character, byte) pairs of the upper half sorted by
// character, searched by halving.
struct ReverseEntry {
    char16_t ch;
    uint8_t byte;
};
using ReverseTable = std::array<ReverseEntry, 128>;

ReverseTable BuildReverse(const SingleBytePage& page)
{
    ReverseTable table{};
    for (int i = 0; i < 128; ++i)
        table[i] = {ByteToChar(page, uint8_t(0x80 + i)), uint8_t(0x80 + i)};
    std::sort(table.begin(), table.end(),
              [](const ReverseEntry& a, const ReverseEntry& b) { return a.ch < b.ch; });
    return table;
}

const ReverseTable& Reverse(const SingleBytePage& page)
{
    static const std::array<ReverseTable, std::size(kPages)> tables = [] {
        std::array<ReverseTable, std::size(kPages)> t{};
        for (size_t i = 0; i < std::size(kPages); ++i)
            t[i] = BuildReverse(kPages[i]);
        return t;
    }();
    return tables[&page - kPages];
}

int CharToByte(const SingleBytePage& page, char32_t cp);

const FlatTables& Flat(const SingleBytePage& page)
{
    static const std::array<FlatTables, std::size(kPages)> tables = [] {
        std::array<FlatTables, std::size(kPages)> t{};
        for (size_t i = 0; i < std::size(kPages); ++i) {
            for (int b = 0; b < 256; ++b)
                t[i].decode[b] = ByteToChar(kPages[i], uint8_t(b));
            for (char32_t c = 0; c < 0x300; ++c)
                t[i].encodeLow[c] = int16_t(CharToByte(kPages[i], c));
        }
        return t;
    }();
    return tables[&page - kPages];
}

// The byte for a code point, or -1 when the page has none.
int CharToByte(const SingleBytePage& page, char32_t cp)
{
    if (cp < 0x80)
        return int(cp);
    if (page.high == nullptr)
        return cp < 0x100 ? int(cp) : -1;
    if (cp > 0xFFFF)
        return -1;
    const ReverseTable& table = Reverse(page);
    auto it = std::lower_bound(table.begin(), table.end(), char16_t(cp),
                               [](const ReverseEntry& e, char16_t c) { return e.ch < c; });
    if (it != table.end() && it->ch == cp)
        return it->byte;
    return -1;
}

// One code point of a UTF-16 text at position i; len gets 1 or 2. A lone surrogate
// is returned as itself.
char32_t CodePointAt(const QString& text, qsizetype i, int& len)
{
    const char16_t c = text.at(i).unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
        len = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
    }
    len = 1;
    return c;
}

bool IsNonSpacingMark(char32_t cp)
{
    // No combining mark lies below U+0300; the category lookup is the slow part.
    return cp >= 0x300 && QChar::category(cp) == QChar::Mark_NonSpacing;
}

// One letter with the combining marks after it (or a lone mark) from position i;
// gives the byte, or -1 when nothing is written, and the position after the cluster.
int EncodeCluster(const QString& text, qsizetype i, const SingleBytePage& page, char replacement,
                  bool& replacementUsed, qsizetype& next)
{
    const qsizetype n = text.size();
    int len = 1;
    const char32_t base = CodePointAt(text, i, len);
    qsizetype j = i + len;
    while (j < n) {
        int markLen = 1;
        const char32_t mark = CodePointAt(text, j, markLen);
        if (!IsNonSpacingMark(mark))
            break;
        j += markLen;
    }
    next = j;
    if (IsNonSpacingMark(base))
        return -1;  // a mark with no letter before it has nothing to combine with
    int b = -1;
    if (j > i + len) {
        // A letter with combining marks: the precomposed letter when the page has
        // it, else the bare letter; marks that cannot be placed are dropped.
        const QString composed = text.mid(i, j - i).normalized(QString::NormalizationForm_C);
        int composedLen = 1;
        b = CharToByte(page, CodePointAt(composed, 0, composedLen));
    }
    if (b < 0)
        b = CharToByte(page, base);
    if (b < 0) {
        b = uint8_t(replacement);
        replacementUsed = true;
    }
    return b;
}

QByteArray EncodeSingleByte(const QString& text, const SingleBytePage& page, char replacement,
                            bool& replacementUsed)
{
    // Every cluster takes at least one UTF-16 unit and gives at most one byte.
    const qsizetype n = text.size();
    QByteArray out(n, Qt::Uninitialized);
    char* d = out.data();
    qsizetype k = 0;
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const int16_t* low = Flat(page).encodeLow;
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII not followed by a combining mark, eight at a time.
        while (i + 8 < n) {
            uint64_t a, b;
            std::memcpy(&a, s + i, 8);
            std::memcpy(&b, s + i + 4, 8);
            if (((a | b) & 0xFF80FF80FF80FF80ull) != 0 || s[i + 8] >= 0x300)
                break;
            for (int m = 0; m < 8; ++m)
                d[k + m] = char(s[i + m]);
            k += 8;
            i += 8;
        }
        if (i >= n)
            break;
        // Characters below U+0300 not followed by a combining mark stand alone.
        const char16_t c = s[i];
        if (c < 0x300 && (i + 1 == n || s[i + 1] < 0x300)) {
            int b = low[c];
            if (b < 0) {
                b = uint8_t(replacement);
                replacementUsed = true;
            }
            d[k++] = char(b);
            ++i;
            continue;
        }
        qsizetype next = i;
        const int b = EncodeCluster(text, i, page, replacement, replacementUsed, next);
        if (b >= 0)
            d[k++] = char(b);
        i = next;
    }
    out.truncate(k);
    return out;
}

// UTF-8 ---------------------------------------------------------------------------

void AppendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

QByteArray EncodeUtf8(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size();) {
        int len = 1;
        char32_t cp = CodePointAt(text, i, len);
        if (QChar::isSurrogate(cp))
            cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
        AppendUtf8(out, cp);
        i += len;
    }
    return out;
}

void AppendCodePoint(QString& out, char32_t cp)
{
    if (cp > 0xFFFF) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(char16_t(cp)));
    }
}

// Invalid sequences become U+FFFD, one for each maximal invalid part.
QString DecodeUtf8(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uint8_t b = s[i];
        if (b < 0x80) {
            out.append(QChar(char16_t(b)));
            ++i;
            continue;
        }
        int need;
        char32_t cp;
        uint8_t lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            out.append(QChar(char16_t(0xFFFD)));
            ++i;
            continue;
        }
        qsizetype k = i + 1;
        bool ok = true;
        for (int m = 0; m < need; ++m, ++k) {
            if (k >= n || s[k] < lo || s[k] > hi) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[k] & 0x3F);
            lo = 0x80;
            hi = 0xBF;
        }
        if (!ok) {
            out.append(QChar(char16_t(0xFFFD)));
            i = k;
            continue;
        }
        AppendCodePoint(out, cp);
        i = k;
    }
    return out;
}

// UTF-7 (RFC 2152) ------------------------------------------------------------------

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(uint8_t c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Characters written as themselves: the directly encoded set and blanks.
bool IsUtf7Direct(char16_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '\'': case '(': case ')': case ',': case '-': case '.': case '/': case ':': case '?':
    case ' ': case '\t': case '\r': case '\n':
        return true;
    default:
        return false;
    }
}

QByteArray EncodeUtf7(const QString& text)
{
    QByteArray out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = text.at(i).unicode();
        if (IsUtf7Direct(c)) {
            out.append(char(c));
            ++i;
            continue;
        }
        if (c == '+') {
            out.append("+-");
            ++i;
            continue;
        }
        out.append('+');
        uint32_t bits = 0;
        int bitCount = 0;
        while (i < n && !IsUtf7Direct(text.at(i).unicode()) && text.at(i).unicode() != '+') {
            bits = (bits << 16) | text.at(i).unicode();
            bitCount += 16;
            while (bitCount >= 6) {
                bitCount -= 6;
                out.append(kBase64[(bits >> bitCount) & 0x3F]);
            }
            ++i;
        }
        if (bitCount > 0)
            out.append(kBase64[(bits << (6 - bitCount)) & 0x3F]);
        out.append('-');
    }
    return out;
}

QString DecodeUtf7(const QByteArray& bytes)
{
    QString out;
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uint8_t b = s[i];
        if (b != '+') {
            out.append(QChar(char16_t(b < 0x80 ? b : 0xFFFD)));
            ++i;
            continue;
        }
        ++i;
        if (i < n && s[i] == '-') {
            out.append(QChar('+'));
            ++i;
            continue;
        }
        uint32_t bits = 0;
        int bitCount = 0;
        while (i < n) {
            const int v = Base64Value(s[i]);
            if (v < 0)
                break;
            bits = (bits << 6) | uint32_t(v);
            bitCount += 6;
            if (bitCount >= 16) {
                bitCount -= 16;
                out.append(QChar(char16_t((bits >> bitCount) & 0xFFFF)));
            }
            ++i;
        }
        if (i < n && s[i] == '-')
            ++i;  // the explicit end of the encoded run
    }
    return out;
}

// UTF-16 ----------------------------------------------------------------------------

QString DecodeUtf16(const QByteArray& bytes, bool bigEndian)
{
    QString out;
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype units = bytes.size() / 2;
    out.reserve(units + 1);
    for (qsizetype i = 0; i < units; ++i) {
        const uint8_t a = s[2 * i], b = s[2 * i + 1];
        out.append(QChar(char16_t(bigEndian ? (a << 8 | b) : (b << 8 | a))));
    }
    if (bytes.size() % 2)
        out.append(QChar(char16_t(0xFFFD)));
    return out;
}

QByteArray EncodeUtf16(const QString& text, bool bigEndian)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (bigEndian) {
            out.append(char(c >> 8));
            out.append(char(c & 0xFF));
        } else {
            out.append(char(c & 0xFF));
            out.append(char(c >> 8));
        }
    }
    return out;
}

std::atomic<uint32_t> gDefaultAnsiCodePage{CP_WINDOWS1250};

}  // namespace

bool IsSingleByteCodePage(uint32_t codePage)
{
    return FindPage(codePage) != nullptr;
}

bool IsCodePageSupported(uint32_t codePage)
{
    return IsSingleByteCodePage(codePage) || codePage == CP_UTF7 || codePage == CP_UTF8 ||
           codePage == CP_UTF16LE || codePage == CP_UTF16BE;
}

QString CodePageToUnicode(const QByteArray& bytes, uint32_t codePage)
{
    if (const SingleBytePage* page = FindPage(codePage)) {
        const qsizetype n = bytes.size();
        QString out(n, Qt::Uninitialized);
        char16_t* d = reinterpret_cast<char16_t*>(out.data());
        const auto* s = reinterpret_cast<const uint8_t*>(bytes.constData());
        const char16_t* table = Flat(*page).decode;
        for (qsizetype i = 0; i < n; ++i)
            d[i] = table[s[i]];
        return out;
    }
    switch (codePage) {
    case CP_UTF8: return DecodeUtf8(bytes);
    case CP_UTF7: return DecodeUtf7(bytes);
    case CP_UTF16LE: return DecodeUtf16(bytes, false);
    case CP_UTF16BE: return DecodeUtf16(bytes, true);
    default: return QString();
    }
}

QByteArray UnicodeToCodePage(const QString& text, uint32_t codePage, char replacement,
                             bool* replacementUsed)
{
    bool used = false;
    QByteArray out;
    if (const SingleBytePage* page = FindPage(codePage)) {
        out = EncodeSingleByte(text, *page, replacement, used);
    } else {
        switch (codePage) {
        case CP_UTF8: out = EncodeUtf8(text); break;
        case CP_UTF7: out = EncodeUtf7(text); break;
        case CP_UTF16LE: out = EncodeUtf16(text, false); break;
        case CP_UTF16BE: out = EncodeUtf16(text, true); break;
        default: break;
        }
    }
    if (replacementUsed)
        *replacementUsed = used;
    return out;
}

uint32_t DefaultAnsiCodePage()
{
    return gDefaultAnsiCodePage.load(std::memory_order_relaxed);
}

void SetDefaultAnsiCodePage(uint32_t codePage)
{
    gDefaultAnsiCodePage.store(codePage, std::memory_order_relaxed);
}
