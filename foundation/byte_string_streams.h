#pragma once
// Memory streams over 8-bit byte strings: a stream with typed writes, a read-only
// view of one byte string, and a stream that builds a byte string and hands it over.
#include "platform/rtl/streams.h"

#include <QByteArray>
#include <cstdint>

class TQVMemoryStream : public TMemoryStream {
    TAVRIX_CLASS(TQVMemoryStream, TMemoryStream)
public:

    // Points the stream at memory it does not own; the position is unchanged.
    using TMemoryStream::SetPointer;

    // 4 bytes, little-endian, through Write.
    void WriteInt(int32_t value);
    // 2 bytes, little-endian, through Write.
    void WriteWord(uint16_t value);
};

// Reads the bytes of one byte string without copying them. Every write and size
// change raises "niedozwolone użycie <operation> w TQVReadOnlyRawByteStream" and
// leaves the stream as it was; reading and seeking work as in any memory stream.
class TQVReadOnlyRawByteStream : public TQVMemoryStream {
    TAVRIX_CLASS(TQVReadOnlyRawByteStream, TQVMemoryStream)
public:
    explicit TQVReadOnlyRawByteStream(const QByteArray& s);
    ~TQVReadOnlyRawByteStream() override;

    void SetSize(int64_t size) override;
    int32_t Write(const void* buffer, int32_t count) override;
};

// Builds one Windows-1250 byte string in its own buffer. The buffer starts with the
// 12-byte header of an 8-bit string (code page 1250, element size 1, reference count
// 1, length 0), written at creation; the caller then writes the string's bytes, and
// DajWynik finishes the header (length, terminating zero) and hands the bytes over.
class TQVRawByteStringMaker : public TQVMemoryStream {
    TAVRIX_CLASS(TQVRawByteStringMaker, TQVMemoryStream)
public:
    TQVRawByteStringMaker();

    // The finished string; the maker is left empty and is not to be used again.
    void DajWynik(QByteArray& s);

private:
    void ZapiszNaglowek();
};
