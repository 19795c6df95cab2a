#include "platform/rtl/interfaces.h"

#include "platform/rtl/exceptions.h"

#include <cstdio>

namespace {

int HexDigit(QChar c)
{
    ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

TGUID TGUID::FromString(const QString& text)
{
    QString body = text;
    if (body.startsWith(QLatin1Char('{')) && body.endsWith(QLatin1Char('}')))
        body = body.mid(1, body.size() - 2);
    // 8-4-4-4-12 hexadecimal digits.
    static const int groups[] = {8, 4, 4, 4, 12};
    const QString invalid = QStringLiteral("'%1' is not a valid GUID value").arg(text);
    if (body.size() != 36)
        throw EConvertError(invalid);
    uint8_t bytes[16] = {};
    int pos = 0, byte = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0) {
            if (body[pos] != QLatin1Char('-'))
                throw EConvertError(invalid);
            ++pos;
        }
        for (int i = 0; i < groups[g]; i += 2) {
            int hi = HexDigit(body[pos]), lo = HexDigit(body[pos + 1]);
            if (hi < 0 || lo < 0)
                throw EConvertError(invalid);
            bytes[byte++] = static_cast<uint8_t>(hi * 16 + lo);
            pos += 2;
        }
    }
    TGUID g;
    g.D1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    g.D2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    g.D3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.D4[i] = bytes[8 + i];
    return g;
}

QString TGUID::ToString() const
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0],
                  D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
    return QString::fromLatin1(buffer);
}

bool TGUID::IsNull() const
{
    return *this == TGUID();
}

bool operator==(const TGUID& a, const TGUID& b)
{
    if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.D4[i] != b.D4[i])
            return false;
    return true;
}

int32_t TInterfacedObject::QueryInterface(const TGUID& iid, void** obj)
{
    return QueryInterfaceOf<TInterfacedObject>(this, iid, obj);
}

int32_t TInterfacedObject::_AddRef()
{
    return FRefCount.fetch_add(1) + 1;
}

int32_t TInterfacedObject::_Release()
{
    int32_t count = FRefCount.fetch_sub(1) - 1;
    if (count == 0)
        delete this;
    return count;
}

int32_t TInterfacedObject::RefCount() const
{
    return FRefCount.load();
}

TInterfacedObject::~TInterfacedObject() = default;

int32_t TNoRefCountObject::QueryInterface(const TGUID& iid, void** obj)
{
    return QueryInterfaceOf<TNoRefCountObject>(this, iid, obj);
}
