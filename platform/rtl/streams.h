#pragma once
// The stream family of the run-time library: Read returns a count and never raises
// for a short read; ReadBuffer/WriteBuffer raise EReadError/EWriteError.
#include "platform/rtl/object.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
    TAVRIX_CLASS(TStream, TObject)
public:
    ~TStream() override;

    virtual int32_t Read(void* buffer, int32_t count) = 0;
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t Position();
    void SetPosition(int64_t position);
    virtual int64_t Size();
    virtual void SetSize(int64_t size);
    // Hands on what the stream holds back (nothing here); raises EWriteError when that fails.
    virtual void Flush();

    // Raise EReadError "Stream read error" / EWriteError "Stream write error" when
    // fewer than count bytes move. Within a window the stream opened they copy the
    // bytes themselves: the forms write and read values of a few bytes each.
    void ReadBuffer(void* buffer, int32_t count)
    {
        if (count > 0 && count <= FGetEnd - FGetPos) {
            std::memcpy(buffer, FGetPos, size_t(count));
            FGetPos += count;
            return;
        }
        ReadBufferThroughRead(buffer, count);
    }
    void WriteBuffer(const void* buffer, int32_t count)
    {
        if (count > 0 && count <= FPutEnd - FPutPos) {
            std::memcpy(FPutPos, buffer, size_t(count));
            FPutPos += count;
            return;
        }
        WriteBufferThroughWrite(buffer, count);
    }
    // The next count bytes where they lie, when the stream's read window holds them
    // (the position moves past them); nullptr otherwise, and nothing moves.
    const char* ReadInPlace(int32_t count)
    {
        if (count < 0 || count > FGetEnd - FGetPos)
            return nullptr;
        const char* bytes = FGetPos;
        FGetPos += count;
        return bytes;
    }

    // How many of the next bytes the read window holds (what ReadInPlace could give).
    int64_t InPlaceAvailable() const { return FGetPos ? FGetEnd - FGetPos : 0; }

    // Copies count bytes from source (count 0: the whole source from its start).
    int64_t CopyFrom(TStream& source, int64_t count);

protected:
    // Windows onto the stream's own memory: the bytes from FGetPos to FGetEnd are the
    // next ones Read would give, FPutPos to FPutEnd where Write would put the next ones
    // (extending the stream). A stream that opens one folds it back into its state
    // before any of its own methods does anything else. Nil: closed.
    const char* FGetPos = nullptr;
    const char* FGetEnd = nullptr;
    char* FPutPos = nullptr;
    char* FPutEnd = nullptr;

private:
    void ReadBufferThroughRead(void* buffer, int32_t count);
    void WriteBufferThroughWrite(const void* buffer, int32_t count);
};

class TMemoryStream : public TStream {
    TAVRIX_CLASS(TMemoryStream, TStream)
public:
    TMemoryStream();
    ~TMemoryStream() override;

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;

    void Clear();
    const char* Memory() const;
    char* Memory();
    // The stream's bytes as one array (shares the buffer when it holds exactly them).
    QByteArray Bytes() const;
    // Makes the stream hold these bytes (shared, not copied); the position is unchanged.
    void SetBytes(const QByteArray& bytes);
    // Hands the bytes over and leaves the stream empty; the position is unchanged.
    QByteArray TakeBytes();

    void LoadFromStream(TStream& source);
    void LoadFromFile(const QString& fileName);
    void SaveToStream(TStream& dest);
    // Replaces the file as a whole (SaveBytesToFile).
    void SaveToFile(const QString& fileName);

protected:
    // Points the stream at memory it does not own (size bytes, read in place); the
    // position is unchanged. A write or a size change first copies the bytes.
    void SetPointer(const char* memory, int64_t size);
    // Makes room for size bytes (not cleared): exactly, or with room to grow.
    void Reserve(int64_t size, bool exact = false);
    // Folds the open window into FPosition and FSize and closes it.
    void CloseWindows();
    // The size, the bytes written through the window included.
    int64_t WrittenSize() const { return FPutPos ? FPutPos - FData.constData() : FSize; }

    QByteArray FData;
    int64_t FSize = 0;
    int64_t FPosition = 0;
};

// Writes a whole file: a new file beside it replaces it only when every byte reached the
// disk, so a failure (a full disk) leaves the old file and its content. Raises
// EFCreateError ("Cannot create file \"%s\". %s") when the new file cannot be made,
// EWriteError ("Stream write error") when writing or replacing fails.
void SaveBytesToFile(const QString& fileName, const QByteArray& bytes);

// File open modes (the original's fmXxx values, so combined flags keep their meaning).
constexpr uint16_t fmCreate = 0xFF00;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

// A file stream. Opening failures raise EFOpenError ("Cannot open file \"%s\". %s"),
// creation failures EFCreateError ("Cannot create file \"%s\". %s").
//
// Reads and writes go through a block of its own, so that the forms' many small values
// cost no system call each: a read fills the block from the file, writes gather in it and
// reach the file when it is full, on Flush, when the stream moves elsewhere, reads, asks
// its size or is freed. Position, Seek and Size answer as if every byte went straight to
// the file. A write that fails on the way to the file (a full disk) raises EWriteError
// from the call that hands the bytes on; the destructor cannot report one, so a writer
// that must know calls Flush before freeing the stream.
class TFileStream : public TStream {
    TAVRIX_CLASS(TFileStream, TStream)
public:
    TFileStream(const QString& fileName, uint16_t mode);
    ~TFileStream() override;

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;
    void Flush() override;
    const QString& FileName() const { return FFileName; }

    // Size of the block; pieces at least this large go straight to or from the file.
    static constexpr int32_t BlockSize = 65536;

private:
    enum class TBlockMode : uint8_t { Empty, Reading, Writing };
    // Folds an open window back into FBlockPos / FBlockCount.
    void CloseWindows();
    // The pending bytes to the file; false when not all of them went (the rest is dropped
    // and the position is where the file ends up).
    bool WritePending();
    // Flushes pending bytes (EWriteError on failure) and forgets what was read ahead, so
    // that the file's own offset is the stream's position.
    void LeaveBlock();
    int64_t LogicalPosition() const;
    bool SeekFile(int64_t position);
    int32_t ReadFile(char* target, int32_t count);

    QString FFileName;
    int FHandle = -1;
    bool FWritable = false;
    std::unique_ptr<char[]> FBlock;
    TBlockMode FMode = TBlockMode::Empty;
    int64_t FBlockStart = 0;  // the file offset of the block's first byte
    int32_t FBlockCount = 0;  // bytes in the block: read ahead, or waiting to be written
    int32_t FBlockPos = 0;    // reading: the position's offset in the block
    int64_t FFileOffset = 0;  // the file's own offset
};

// zlib's CRC-32 (reflected, polynomial 0xEDB88320, inverted on the way in and out),
// continued from p_Crc over p_Count bytes; 0 starts a new sum.
uint32_t ZlibCrc32(uint32_t p_Crc, const void* p_Dane, size_t p_Count);

// zlib streams (RFC 1950, window bits 15, memory level 8, default strategy).
// Compression writes to dest as data comes; Finish writes the end of the data and
// raises on failure; the destructor finishes too but cannot report a failure.
// Decompression reads source on demand; Read fills the whole request unless the
// data end; it seeks forwards by reading, backwards by starting over, and to the
// end by reading everything. Damaged or
// cut-off data and invalid operations raise EDecompressionError / ECompressionError.
enum class TCompressionLevel { clNone, clFastest, clDefault, clMax };

class TCompressionStream : public TStream {
    TAVRIX_CLASS(TCompressionStream, TStream)
public:
    TCompressionStream(TCompressionLevel level, TStream& dest);
    ~TCompressionStream() override;
    void Finish();
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
    struct State;
    std::unique_ptr<State> FState;
};

class TDecompressionStream : public TStream {
    TAVRIX_CLASS(TDecompressionStream, TStream)
public:
    explicit TDecompressionStream(TStream& source);
    ~TDecompressionStream() override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
    struct State;
    std::unique_ptr<State> FState;
};
