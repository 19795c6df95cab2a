#include "foundation/byte_string_streams.h"

#include "platform/rtl/exceptions.h"

#include <QtEndian>

namespace {

// Header of the string block: code page, element size, reference count, length.
constexpr int32_t kHeaderSize = 12;
constexpr int32_t kLengthOffset = 8;
constexpr int32_t kTerminatorSize = 2;

[[noreturn]] void RaiseForbidden(const char* operation, const QString& className)
{
    throw Exception(QStringLiteral("niedozwolone użycie %1 w %2").arg(QLatin1String(operation), className));
}

} // namespace

// ---------------------------------------------------------- TQVMemoryStream

void TQVMemoryStream::WriteInt(int32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    Write(bytes, 4);
}

void TQVMemoryStream::WriteWord(uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    Write(bytes, 2);
}

// ------------------------------------------------- TQVReadOnlyRawByteStream

TQVReadOnlyRawByteStream::TQVReadOnlyRawByteStream(const QByteArray& s)
{
    // Shares the string's bytes (no copy); the string stays as it is.
    SetBytes(s);
}

TQVReadOnlyRawByteStream::~TQVReadOnlyRawByteStream()
{
    SetPointer(nullptr, 0);
}

void TQVReadOnlyRawByteStream::SetSize(int64_t)
{
    RaiseForbidden("SetSize", ClassName());
}

int32_t TQVReadOnlyRawByteStream::Write(const void*, int32_t)
{
    RaiseForbidden("Write", ClassName());
}

// ---------------------------------------------------- TQVRawByteStringMaker

TQVRawByteStringMaker::TQVRawByteStringMaker()
{
    ZapiszNaglowek();
}

void TQVRawByteStringMaker::ZapiszNaglowek()
{
    WriteWord(1250);
    WriteWord(1);
    WriteInt(1);
    WriteInt(0);
}

void TQVRawByteStringMaker::DajWynik(QByteArray& s)
{
    WriteWord(0);
    const int64_t length = std::max<int64_t>(Size() - kHeaderSize - kTerminatorSize, 0);
    SetPosition(kLengthOffset);
    WriteInt(static_cast<int32_t>(length));
    // The buffer becomes the string: drop the header in front (no copy of the
    // bytes) and the terminator behind.
    QByteArray bytes = TakeBytes();
    bytes.remove(0, kHeaderSize);
    bytes.truncate(static_cast<qsizetype>(length));
    s = std::move(bytes);
}

TAVRIX_DEFINE_CLASS(TQVMemoryStream, "QVTypyBazowe")
TAVRIX_DEFINE_CLASS(TQVReadOnlyRawByteStream, "QVTypyBazowe")
TAVRIX_DEFINE_CLASS(TQVRawByteStringMaker, "QVTypyBazowe")
