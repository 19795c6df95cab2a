#include "platform/rtl/streams.h"

#include "platform/os/files.h"
#include "platform/rtl/exceptions.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <typeinfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Largest block CopyFrom moves at once.
constexpr int32_t kCopyBlock = 0xF000;
// Size of the zlib streams' own buffer.
constexpr int32_t kZBufferSize = 0x10000;
// Largest single transfer of a whole memory stream (counts are 32-bit).
constexpr int32_t kLargeBlock = 0x40000000;
// Up to this size a memory stream written in pieces doubles its room.
constexpr int64_t kDoublingLimit = 64 << 20;

QString ExpandedName(const QString& fileName)
{
    return fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
}

} // namespace

// ---------------------------------------------------------------- TStream

TStream::~TStream() = default;

int64_t TStream::Position()
{
    return Seek(0, TSeekOrigin::soCurrent);
}

void TStream::SetPosition(int64_t position)
{
    Seek(position, TSeekOrigin::soBeginning);
}

int64_t TStream::Size()
{
    const int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(int64_t)
{
}

void TStream::Flush()
{
}

void TStream::ReadBufferThroughRead(void* buffer, int32_t count)
{
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBufferThroughWrite(const void* buffer, int32_t count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError(QStringLiteral("Stream write error"));
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    if (count <= 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    const int64_t result = count;
    if (count == 0)
        return 0;
    const int32_t blockSize = static_cast<int32_t>(std::min<int64_t>(count, kCopyBlock));
    QByteArray block(blockSize, Qt::Uninitialized);
    while (count != 0) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, blockSize));
        source.ReadBuffer(block.data(), n);
        WriteBuffer(block.constData(), n);
        count -= n;
    }
    return result;
}

// ---------------------------------------------------------- TMemoryStream

TMemoryStream::TMemoryStream() = default;

TMemoryStream::~TMemoryStream() = default;

void TMemoryStream::CloseWindows()
{
    if (FPutPos) {
        FSize = FPosition = FPutPos - FData.constData();
        FPutPos = FPutEnd = nullptr;
    } else if (FGetPos) {
        FPosition = FGetPos - FData.constData();
        FGetPos = FGetEnd = nullptr;
    }
}

int32_t TMemoryStream::Read(void* buffer, int32_t count)
{
    CloseWindows();
    if (FPosition < 0 || count <= 0)
        return 0;
    const int64_t available = FSize - FPosition;
    if (available <= 0)
        return 0;
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(available, count));
    std::memcpy(buffer, FData.constData() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    // The rest can be read without this call. Not for a subclass: it may watch or
    // change what is read.
    if (FPosition < FSize && typeid(*this) == typeid(TMemoryStream)) {
        FGetPos = FData.constData() + FPosition;
        FGetEnd = FData.constData() + FSize;
    }
    return n;
}

void TMemoryStream::Reserve(int64_t size, bool exact)
{
    if (size > FData.size()) {
        // Writes double the buffer (by half again beyond 64 MiB), so that a stream written
        // in small pieces is copied about once in all as it grows.
        const int64_t have = FData.size();
        const int64_t step = have < kDoublingLimit ? have : have / 2;
        const int64_t grown = exact ? size : std::max<int64_t>(size, have + step);
        // The room is not cleared here: Write and SetSize clear what they make visible,
        // and a stream written in pieces would otherwise clear every byte twice.
        FData.resize(static_cast<qsizetype>(grown));
    }
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count)
{
    CloseWindows();
    if (FPosition < 0 || count < 0)
        return 0;
    const int64_t end = FPosition + count;
    if (end > FSize) {
        Reserve(end);
        if (FPosition > FSize)
            std::memset(FData.data() + FSize, 0, static_cast<size_t>(FPosition - FSize));
        FSize = end;
    }
    if (count > 0)
        std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    // Appending goes on in the room already taken without this call (not for a
    // subclass: it may watch or change what is written).
    if (count > 0 && FPosition == FSize && FSize < FData.size() && typeid(*this) == typeid(TMemoryStream)) {
        char* data = FData.data();
        FPutPos = data + FSize;
        FPutEnd = data + FData.size();
    }
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    CloseWindows();
    switch (origin) {
    case TSeekOrigin::soBeginning: FPosition = offset; break;
    case TSeekOrigin::soCurrent: FPosition += offset; break;
    case TSeekOrigin::soEnd: FPosition = FSize + offset; break;
    }
    return FPosition;
}

int64_t TMemoryStream::Size()
{
    CloseWindows();
    return FSize;
}

void TMemoryStream::SetSize(int64_t size)
{
    CloseWindows();
    if (size < 0)
        size = 0;
    const int64_t oldPosition = FPosition;
    if (size > FSize) {
        Reserve(size, true);
        std::memset(FData.data() + FSize, 0, static_cast<size_t>(size - FSize));
    } else if (size == 0) {
        FData = QByteArray();
    }
    FSize = size;
    if (oldPosition > size)
        FPosition = size;
}

void TMemoryStream::Clear()
{
    CloseWindows();
    FData = QByteArray();
    FSize = 0;
    FPosition = 0;
}

const char* TMemoryStream::Memory() const
{
    return FData.constData();
}

char* TMemoryStream::Memory()
{
    CloseWindows();
    return FData.data();
}

QByteArray TMemoryStream::Bytes() const
{
    return FData.left(static_cast<qsizetype>(WrittenSize()));
}

void TMemoryStream::SetPointer(const char* memory, int64_t size)
{
    CloseWindows();
    FData = memory && size > 0 ? QByteArray::fromRawData(memory, static_cast<qsizetype>(size))
                               : QByteArray();
    FSize = memory ? std::max<int64_t>(size, 0) : 0;
}

void TMemoryStream::SetBytes(const QByteArray& bytes)
{
    CloseWindows();
    FData = bytes;
    FSize = bytes.size();
}

QByteArray TMemoryStream::TakeBytes()
{
    CloseWindows();
    QByteArray result = std::move(FData);
    result.truncate(static_cast<qsizetype>(FSize));
    FData = QByteArray();
    FSize = 0;
    return result;
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    CloseWindows();
    source.SetPosition(0);
    const int64_t count = source.Size();
    SetSize(count);
    for (int64_t done = 0; done < count;) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(count - done, kLargeBlock));
        source.ReadBuffer(FData.data() + done, n);
        done += n;
    }
}

void TMemoryStream::LoadFromFile(const QString& fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& dest)
{
    CloseWindows();
    for (int64_t done = 0; done < FSize;) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(FSize - done, kLargeBlock));
        dest.WriteBuffer(FData.constData() + done, n);
        done += n;
    }
}

void TMemoryStream::SaveToFile(const QString& fileName)
{
    SaveBytesToFile(fileName, Bytes());
}

void SaveBytesToFile(const QString& fileName, const QByteArray& bytes)
{
    TFileStep failed = TFileStep::Create;
    if (OsSaveFile(fileName, bytes, false, &failed))
        return;
    if (failed == TFileStep::Create)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(ExpandedName(fileName), OsErrorText(OsLastError())));
    throw EWriteError(QStringLiteral("Stream write error"));
}

// ------------------------------------------------------------ TFileStream

TFileStream::TFileStream(const QString& fileName, uint16_t mode) : FFileName(fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const bool create = (mode & fmCreate) == fmCreate;
    int flags = O_CLOEXEC;
    if (create) {
        // Truncated only once the share lock is ours, so that a file in use is left alone.
        flags |= O_RDWR | O_CREAT;
    } else {
        switch (mode & 3) {
        case fmOpenWrite: flags |= O_WRONLY; break;
        case fmOpenReadWrite: flags |= O_RDWR; break;
        default: flags |= O_RDONLY; break;
        }
    }

    auto fail = [&](int error) {
        const QString text = OsErrorText(error);
        if (create)
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                    .arg(ExpandedName(fileName), text));
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(ExpandedName(fileName), text));
    };

    if (path.isEmpty())
        fail(ENOENT);
    int handle;
    do {
        handle = ::open(path.constData(), flags, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0)
        fail(errno);

    auto failClosing = [&](int error) {
        ::close(handle);
        fail(error);
    };

    struct stat info {};
    if (::fstat(handle, &info) != 0)
        failClosing(errno);
    if (S_ISDIR(info.st_mode))
        failClosing(EISDIR);

    // Share modes become advisory locks: exclusive and deny-read keep every other
    // locking opener out, deny-write lets other readers that lock the same way in.
    const uint16_t share = mode & 0x00F0;
    int lock = 0;
    if (share == fmShareExclusive || share == fmShareDenyRead)
        lock = LOCK_EX;
    else if (share == fmShareDenyWrite)
        lock = LOCK_SH;
    if (lock != 0) {
        int rc;
        do {
            rc = ::flock(handle, lock | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0)
            failClosing(errno);
    }

    if (create && ::ftruncate(handle, 0) != 0)
        failClosing(errno);
    FHandle = handle;
    FWritable = create || (mode & 3) == fmOpenWrite || (mode & 3) == fmOpenReadWrite;
}

TFileStream::~TFileStream()
{
    CloseWindows();
    // A destructor cannot report a failure: writers that must know call Flush first.
    if (FMode == TBlockMode::Writing)
        WritePending();
    if (FHandle >= 0)
        ::close(FHandle);
}

void TFileStream::CloseWindows()
{
    if (FGetPos) {
        FBlockPos = static_cast<int32_t>(FGetPos - FBlock.get());
        FGetPos = FGetEnd = nullptr;
    }
    if (FPutPos) {
        FBlockCount = static_cast<int32_t>(FPutPos - FBlock.get());
        FPutPos = FPutEnd = nullptr;
    }
}

int64_t TFileStream::LogicalPosition() const
{
    switch (FMode) {
    case TBlockMode::Reading: return FBlockStart + FBlockPos;
    case TBlockMode::Writing: return FBlockStart + FBlockCount;
    case TBlockMode::Empty: break;
    }
    return FFileOffset;
}

bool TFileStream::WritePending()
{
    const int32_t pending = FBlockCount;
    FMode = TBlockMode::Empty;
    FBlockCount = 0;
    if (pending == 0)
        return true;
    // The file's offset is the block's start; it moves by what really went.
    const int64_t written = OsWriteToHandle(FHandle, FFileName, FBlock.get(), pending);
    FFileOffset = FBlockStart + written;
    return written == pending;
}

bool TFileStream::SeekFile(int64_t position)
{
    const off_t result = ::lseek(FHandle, static_cast<off_t>(position), SEEK_SET);
    if (result < 0)
        return false;
    FFileOffset = result;
    return true;
}

void TFileStream::LeaveBlock()
{
    CloseWindows();
    if (FMode == TBlockMode::Writing && !WritePending())
        throw EWriteError(QStringLiteral("Stream write error"));
    if (FMode == TBlockMode::Reading) {
        const int64_t position = LogicalPosition();
        FMode = TBlockMode::Empty;
        if (position != FFileOffset)
            SeekFile(position);
    }
}

int32_t TFileStream::ReadFile(char* target, int32_t count)
{
    int32_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(FHandle, target + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<int32_t>(n);
    }
    FFileOffset += done;
    return done;
}

int32_t TFileStream::Read(void* buffer, int32_t count)
{
    CloseWindows();
    if (count <= 0)
        return 0;
    // What waits to be written is in the file before anything is read.
    if (FMode == TBlockMode::Writing && !WritePending())
        throw EWriteError(QStringLiteral("Stream write error"));
    auto* out = static_cast<char*>(buffer);
    int32_t done = 0;
    while (done < count) {
        if (FMode == TBlockMode::Reading && FBlockPos < FBlockCount) {
            const int32_t n = std::min(count - done, FBlockCount - FBlockPos);
            std::memcpy(out + done, FBlock.get() + FBlockPos, static_cast<size_t>(n));
            FBlockPos += n;
            done += n;
            continue;
        }
        // The block is used up: the file's offset is the position.
        FMode = TBlockMode::Empty;
        if (count - done >= BlockSize) {
            done += ReadFile(out + done, count - done);
            break;
        }
        if (!FBlock)
            FBlock = std::make_unique<char[]>(BlockSize);
        FBlockStart = FFileOffset;
        FBlockCount = ReadFile(FBlock.get(), BlockSize);
        FBlockPos = 0;
        FMode = TBlockMode::Reading;
        if (FBlockCount == 0)
            break;
    }
    // The rest of the block can be read without this call (not for a subclass: it may
    // watch or change what is read).
    if (FMode == TBlockMode::Reading && FBlockPos < FBlockCount && typeid(*this) == typeid(TFileStream)) {
        FGetPos = FBlock.get() + FBlockPos;
        FGetEnd = FBlock.get() + FBlockCount;
    }
    return done;
}

int32_t TFileStream::Write(const void* buffer, int32_t count)
{
    CloseWindows();
    // A file opened for reading takes nothing, as its descriptor would refuse it.
    if (count <= 0 || !FWritable)
        return 0;
    if (FMode == TBlockMode::Reading) {
        const int64_t position = LogicalPosition();
        FMode = TBlockMode::Empty;
        if (position != FFileOffset && !SeekFile(position))
            return 0;
    }
    if (FMode == TBlockMode::Writing && count > BlockSize - FBlockCount && !WritePending())
        return 0;
    if (FMode == TBlockMode::Empty) {
        // A large piece goes straight to the file.
        if (count >= BlockSize) {
            const int64_t written = OsWriteToHandle(FHandle, FFileName, buffer, count);
            FFileOffset += written;
            return static_cast<int32_t>(written);
        }
        if (!FBlock)
            FBlock = std::make_unique<char[]>(BlockSize);
        FMode = TBlockMode::Writing;
        FBlockStart = FFileOffset;
        FBlockCount = 0;
    }
    std::memcpy(FBlock.get() + FBlockCount, buffer, static_cast<size_t>(count));
    FBlockCount += count;
    // Appending goes on in the block without this call (not for a subclass).
    if (FBlockCount < BlockSize && typeid(*this) == typeid(TFileStream)) {
        FPutPos = FBlock.get() + FBlockCount;
        FPutEnd = FBlock.get() + BlockSize;
    }
    return count;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    CloseWindows();
    const int64_t current = LogicalPosition();
    int64_t target = offset;
    if (origin == TSeekOrigin::soCurrent) {
        if (offset == 0)
            return current;
        target = current + offset;
    } else if (origin == TSeekOrigin::soEnd) {
        target = Size() + offset;
    }
    // Before the file's start the system refuses the move and nothing changes.
    if (target < 0)
        return -1;
    if (FMode == TBlockMode::Reading && target >= FBlockStart && target <= FBlockStart + FBlockCount) {
        FBlockPos = static_cast<int32_t>(target - FBlockStart);
        return target;
    }
    if (FMode == TBlockMode::Writing && target == current)
        return target;
    if (FMode == TBlockMode::Writing && !WritePending())
        throw EWriteError(QStringLiteral("Stream write error"));
    FMode = TBlockMode::Empty;
    return SeekFile(target) ? FFileOffset : -1;
}

int64_t TFileStream::Size()
{
    CloseWindows();
    struct stat info {};
    if (::fstat(FHandle, &info) != 0)
        return -1;
    const int64_t fileSize = info.st_size;
    return FMode == TBlockMode::Writing ? std::max<int64_t>(fileSize, FBlockStart + FBlockCount) : fileSize;
}

void TFileStream::SetSize(int64_t size)
{
    LeaveBlock();
    if (size < 0 || !SeekFile(size) || ::ftruncate(FHandle, static_cast<off_t>(size)) != 0)
        throw EStreamError(QStringLiteral("Error setting stream size"));
}

void TFileStream::Flush()
{
    CloseWindows();
    if (FMode == TBlockMode::Writing && !WritePending())
        throw EWriteError(QStringLiteral("Stream write error"));
}

// ------------------------------------------------------------- zlib streams

namespace {

int ZLevel(TCompressionLevel level)
{
    switch (level) {
    case TCompressionLevel::clNone: return Z_NO_COMPRESSION;
    case TCompressionLevel::clFastest: return Z_BEST_SPEED;
    case TCompressionLevel::clDefault: return Z_DEFAULT_COMPRESSION;
    case TCompressionLevel::clMax: return Z_BEST_COMPRESSION;
    }
    return Z_DEFAULT_COMPRESSION;
}

QString ZMessage(int code)
{
    return QString::fromLatin1(zError(code));
}

constexpr QLatin1String kInvalidStreamOperation("Invalid stream operation");

} // namespace

struct TCompressionStream::State {
    TStream* Dest = nullptr;
    z_stream Z {};
    QByteArray Buffer;
    bool Finished = false;

    void Flush()
    {
        const int32_t n = kZBufferSize - static_cast<int32_t>(Z.avail_out);
        if (n > 0)
            Dest->WriteBuffer(Buffer.constData(), n);
        Z.next_out = reinterpret_cast<Bytef*>(Buffer.data());
        Z.avail_out = kZBufferSize;
    }
};

TCompressionStream::TCompressionStream(TCompressionLevel level, TStream& dest)
    : FState(std::make_unique<State>())
{
    FState->Dest = &dest;
    FState->Buffer = QByteArray(kZBufferSize, Qt::Uninitialized);
    FState->Z.next_out = reinterpret_cast<Bytef*>(FState->Buffer.data());
    FState->Z.avail_out = kZBufferSize;
    const int rc = deflateInit2(&FState->Z, ZLevel(level), Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK)
        throw ECompressionError(ZMessage(rc));
}

TCompressionStream::~TCompressionStream()
{
    try {
        Finish();
    } catch (...) {
        // A destructor cannot report; callers that need the outcome call Finish first.
    }
    deflateEnd(&FState->Z);
}

void TCompressionStream::Finish()
{
    if (FState->Finished)
        return;
    FState->Finished = true;
    FState->Z.next_in = nullptr;
    FState->Z.avail_in = 0;
    for (;;) {
        const int rc = deflate(&FState->Z, Z_FINISH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            throw ECompressionError(ZMessage(rc));
        FState->Flush();
        if (rc == Z_STREAM_END)
            break;
    }
}

int32_t TCompressionStream::Read(void*, int32_t)
{
    throw ECompressionError(kInvalidStreamOperation);
}

int32_t TCompressionStream::Write(const void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    if (FState->Finished)
        throw ECompressionError(kInvalidStreamOperation);
    z_stream& z = FState->Z;
    z.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
    z.avail_in = static_cast<uInt>(count);
    while (z.avail_in > 0) {
        const int rc = deflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw ECompressionError(ZMessage(rc));
        if (z.avail_out == 0)
            FState->Flush();
    }
    return count;
}

int64_t TCompressionStream::Seek(int64_t offset, TSeekOrigin origin)
{
    if (offset == 0 && origin == TSeekOrigin::soCurrent)
        return static_cast<int64_t>(FState->Z.total_in);
    throw ECompressionError(kInvalidStreamOperation);
}

struct TDecompressionStream::State {
    TStream* Source = nullptr;
    int64_t SourceStart = 0;
    z_stream Z {};
    QByteArray Buffer;
    bool Ended = false;
};

TDecompressionStream::TDecompressionStream(TStream& source)
    : FState(std::make_unique<State>())
{
    FState->Source = &source;
    FState->SourceStart = source.Position();
    FState->Buffer = QByteArray(kZBufferSize, Qt::Uninitialized);
    const int rc = inflateInit2(&FState->Z, 15);
    if (rc != Z_OK)
        throw EDecompressionError(ZMessage(rc));
}

TDecompressionStream::~TDecompressionStream()
{
    inflateEnd(&FState->Z);
}

int32_t TDecompressionStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || FState->Ended)
        return 0;
    z_stream& z = FState->Z;
    z.next_out = static_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(count);
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            const int32_t n = FState->Source->Read(FState->Buffer.data(), kZBufferSize);
            if (n <= 0) {
                // The source ended before the compressed data did.
                throw EDecompressionError(ZMessage(Z_BUF_ERROR));
            }
            z.next_in = reinterpret_cast<Bytef*>(FState->Buffer.data());
            z.avail_in = static_cast<uInt>(n);
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            FState->Ended = true;
            break;
        }
        if (rc == Z_NEED_DICT)
            throw EDecompressionError(ZMessage(Z_DATA_ERROR));
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw EDecompressionError(ZMessage(rc));
    }
    return count - static_cast<int32_t>(z.avail_out);
}

int32_t TDecompressionStream::Write(const void*, int32_t)
{
    throw EDecompressionError(kInvalidStreamOperation);
}

int64_t TDecompressionStream::Seek(int64_t offset, TSeekOrigin origin)
{
    z_stream& z = FState->Z;
    if (origin == TSeekOrigin::soBeginning && offset >= 0) {
        // Backwards means starting over from the source's start.
        if (offset < static_cast<int64_t>(z.total_out) || offset == 0) {
            const int rc = inflateReset(&z);
            if (rc != Z_OK)
                throw EDecompressionError(ZMessage(rc));
            z.next_in = nullptr;
            z.avail_in = 0;
            FState->Ended = false;
            FState->Source->SetPosition(FState->SourceStart);
        }
        offset -= static_cast<int64_t>(z.total_out);
        origin = TSeekOrigin::soCurrent;
    }
    if (offset >= 0 && origin == TSeekOrigin::soCurrent) {
        // Forwards by reading and dropping.
        char block[8192];
        while (offset > 0) {
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(offset, sizeof(block)));
            ReadBuffer(block, n);
            offset -= n;
        }
    } else if (offset == 0 && origin == TSeekOrigin::soEnd) {
        char block[8192];
        while (Read(block, sizeof(block)) > 0) {
        }
    } else {
        throw EDecompressionError(kInvalidStreamOperation);
    }
    return static_cast<int64_t>(z.total_out);
}

TAVRIX_DEFINE_CLASS(TStream, "Classes")
TAVRIX_DEFINE_CLASS(TMemoryStream, "Classes")
TAVRIX_DEFINE_CLASS(TFileStream, "Classes")
TAVRIX_DEFINE_CLASS(TCompressionStream, "Classes")
TAVRIX_DEFINE_CLASS(TDecompressionStream, "Classes")

uint32_t ZlibCrc32(uint32_t p_Crc, const void* p_Dane, size_t p_Count)
{
    uLong crc = p_Crc;
    auto* dane = static_cast<const Bytef*>(p_Dane);
    // zlib takes 32-bit lengths: longer buffers go in pieces.
    while (p_Count > 0) {
        const uInt kawalek = uInt(std::min<size_t>(p_Count, 1u << 30));
        crc = crc32(crc, dane, kawalek);
        dane += kawalek;
        p_Count -= kawalek;
    }
    return uint32_t(crc);
}
