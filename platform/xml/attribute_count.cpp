#include "platform/xml/attribute_count.h"

#include <QStringList>

#include <libxml/encoding.h>

#include <cstdint>
#include <cstring>

namespace xmlguards {
namespace {

// The document's code units as the library reads them; only the values below 0x80
// matter, every other unit is some other character.
enum class UnitKind { Bytes, Utf16Le, Utf16Be };

struct Units {
    const unsigned char* Data;
    qsizetype Count;   // in units
    UnitKind Kind;

    uint32_t operator[](qsizetype i) const
    {
        switch (Kind) {
        case UnitKind::Bytes:
            return Data[i];
        case UnitKind::Utf16Le:
            return uint32_t(Data[2 * i]) | uint32_t(Data[2 * i + 1]) << 8;
        case UnitKind::Utf16Be:
            return uint32_t(Data[2 * i]) << 8 | uint32_t(Data[2 * i + 1]);
        }
        return 0;
    }
};

bool IsBlank(uint32_t u)
{
    return u == 0x20 || u == 0x09 || u == 0x0A || u == 0x0D;
}

bool IsNameUnit(uint32_t u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '_' ||
           u == '-';
}

// Every encoding name the declaration at the start could give the library. It reads the
// declaration only where the document starts with "<?xml" and a blank, and finds its
// encoding before the first '<' or '>' after that; every "encoding = 'name'" in that
// stretch is taken, so the one the library takes is among them.
QStringList DeclaredEncodings(const Units& u, qsizetype start)
{
    QStringList names;
    static const char xmlDecl[] = "<?xml";
    qsizetype i = start;
    for (const char* c = xmlDecl; *c; ++c, ++i)
        if (i >= u.Count || u[i] != uint32_t(*c))
            return names;
    if (i >= u.Count || !IsBlank(u[i]))
        return names;
    qsizetype end = i;
    while (end < u.Count && u[end] != '<' && u[end] != '>')
        ++end;
    static const char keyword[] = "encoding";
    for (; i + 8 <= end; ++i) {
        qsizetype k = 0;
        while (k < 8 && u[i + k] == uint32_t(keyword[k]))
            ++k;
        if (k < 8)
            continue;
        qsizetype j = i + 8;
        while (j < end && IsBlank(u[j]))
            ++j;
        if (j >= end || u[j] != '=')
            continue;
        ++j;
        while (j < end && IsBlank(u[j]))
            ++j;
        if (j >= end || (u[j] != '"' && u[j] != '\''))
            continue;
        QString name;
        for (++j; j < end && IsNameUnit(u[j]); ++j)
            name += QChar(char16_t(u[j]));
        names << name;
    }
    return names;
}

// Encodings in which a byte below 0x80 always stands for that ASCII character.
bool IsAsciiTransparent(const QString& name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("UTF-8") || n == QLatin1String("UTF8") || n == QLatin1String("US-ASCII") ||
        n == QLatin1String("ASCII"))
        return true;
    // The library refuses a declared UTF-16 in a document that is not, and reads it on.
    if (n == QLatin1String("UTF-16") || n == QLatin1String("UTF16"))
        return true;
    for (const char* prefix : {"ISO-8859-", "ISO8859-", "ISO_8859-"}) {
        if (n.startsWith(QLatin1String(prefix))) {
            bool ok = false;
            const int part = n.mid(qsizetype(qstrlen(prefix))).toInt(&ok);
            return ok && part >= 1 && part <= 16;
        }
    }
    if (n.startsWith(QLatin1String("LATIN"))) {
        bool ok = false;
        const int part = n.mid(5).toInt(&ok);
        return ok && part >= 1 && part <= 10;
    }
    for (const char* prefix : {"WINDOWS-", "CP"}) {
        if (n.startsWith(QLatin1String(prefix))) {
            bool ok = false;
            const int page = n.mid(qsizetype(qstrlen(prefix))).toInt(&ok);
            return ok && page >= 1250 && page <= 1258;
        }
    }
    return false;
}

bool IsSameUtf16(const QString& name, UnitKind kind)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("UTF-16") || n == QLatin1String("UTF16"))
        return true;   // the library keeps the byte order it found
    return n == (kind == UnitKind::Utf16Le ? QLatin1String("UTF-16LE") : QLatin1String("UTF-16BE"));
}

const char* const Accepted = "obsługiwane są: UTF-8, UTF-16, US-ASCII, ISO-8859-n, latin-n i windows-125n";

// One pass: a tag runs from '<' to the '>' outside a quoted value, and each '=' outside
// a quoted value is one attribute. A '<' always starts anew: the library ends a value,
// and with it the tag, at a '<'. `at` gives a unit; `findEither` the first unit from a
// place on that is one of two (or the end).
template <class At, class FindEither>
AttributeCountRefusal CountUnits(At at, FindEither findEither, qsizetype units, qsizetype start, int limit)
{
    AttributeCountRefusal result;
    qsizetype tagStart = -1;
    int count = 0;
    qsizetype i = start;
    while (i < units) {
        // Outside markup: on to the next '<'.
        i = findEither(i, '<', '<');
        if (i >= units)
            break;
        tagStart = i++;
        count = 0;
        while (i < units) {
            const uint32_t c = at(i);
            if (c == '<') {
                tagStart = i++;
                count = 0;
            } else if (c == '>') {
                ++i;
                break;
            } else if (c == '"' || c == '\'') {
                const qsizetype end = findEither(i + 1, c, '<');
                if (end < units && at(end) == '<') {
                    tagStart = end;
                    count = 0;
                }
                i = end + 1;
            } else if (c == '=' && ++count > limit) {
                // Where the element starts, counted only now.
                int line = 1;
                qsizetype lineStart = start;
                for (qsizetype k = start; k < tagStart; ++k)
                    if (at(k) == '\n') {
                        ++line;
                        lineStart = k + 1;
                    }
                result.Reason = QStringLiteral("Element ma więcej niż %1 atrybutów").arg(limit);
                result.Line = line;
                result.LinePos = int(tagStart - lineStart + 1);
                return result;
            } else {
                ++i;
            }
        }
    }
    return result;
}

AttributeCountRefusal Count(const Units& u, qsizetype start, int limit)
{
    if (u.Kind == UnitKind::Bytes) {
        // The common road: the library's own bytes, searched with memchr.
        const unsigned char* d = u.Data;
        const qsizetype n = u.Count;
        auto findEither = [d, n](qsizetype from, uint32_t a, uint32_t b) -> qsizetype {
            if (from >= n)
                return n;
            const void* pa = std::memchr(d + from, int(a), size_t(n - from));
            const qsizetype ia = pa ? static_cast<const unsigned char*>(pa) - d : n;
            if (a == b || ia == from)
                return ia;
            const void* pb = std::memchr(d + from, int(b), size_t(ia - from));
            return pb ? static_cast<const unsigned char*>(pb) - d : ia;
        };
        return CountUnits([d](qsizetype k) { return uint32_t(d[k]); }, findEither, n, start, limit);
    }
    auto findEither = [&u](qsizetype from, uint32_t a, uint32_t b) {
        while (from < u.Count && u[from] != a && u[from] != b)
            ++from;
        return from;
    };
    return CountUnits([&u](qsizetype k) { return u[k]; }, findEither, u.Count, start, limit);
}

} // namespace

AttributeCountRefusal CheckAttributeCounts(const QByteArray& bytes, int limit)
{
    AttributeCountRefusal result;
    if (bytes.size() < 4)
        return result;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    Units units{data, bytes.size(), UnitKind::Bytes};
    qsizetype start = 0;
    // The encoding as the library finds it from the first four bytes.
    switch (xmlDetectCharEncoding(data, 4)) {
    case XML_CHAR_ENCODING_NONE:
        break;
    case XML_CHAR_ENCODING_UTF8:
        if (data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
            start = 3;
        break;
    case XML_CHAR_ENCODING_UTF16LE:
    case XML_CHAR_ENCODING_UTF16BE: {
        const bool le = data[0] == 0xFF || data[0] == '<';
        units = Units{data, bytes.size() / 2, le ? UnitKind::Utf16Le : UnitKind::Utf16Be};
        start = data[0] == 0xFF || data[0] == 0xFE ? 1 : 0;
        break;
    }
    default:
        result.Reason = QStringLiteral("Kodowanie dokumentu nie jest obsługiwane (%1)").arg(QString::fromUtf8(Accepted));
        return result;
    }

    for (const QString& name : DeclaredEncodings(units, start)) {
        const bool accepted = units.Kind == UnitKind::Bytes ? IsAsciiTransparent(name) : IsSameUtf16(name, units.Kind);
        if (!accepted) {
            result.Reason =
                QStringLiteral("Kodowanie „%1” nie jest obsługiwane (%2)").arg(name, QString::fromUtf8(Accepted));
            result.Line = 1;
            result.LinePos = 1;
            return result;
        }
    }
    return Count(units, start, limit);
}

} // namespace xmlguards
