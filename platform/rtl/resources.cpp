#include "platform/rtl/resources.h"

#include "platform/rtl/exceptions.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace {

struct ResourceBytes {
    const char* data;
    std::size_t size;
};

using ResourceKey = std::pair<TResourceType, QString>;

// Built on first use: generated code registers from static initialisers.
struct ResourceTable {
    std::mutex lock;
    std::map<ResourceKey, ResourceBytes> entries;
};

ResourceTable& Table()
{
    static ResourceTable table;
    return table;
}

ResourceKey KeyOf(const QString& name, TResourceType type)
{
    return {type, name.toUpper()};
}

} // namespace

void RegisterResource(const QString& name, TResourceType type, const void* data, std::size_t size)
{
    ResourceTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.entries[KeyOf(name, type)] = {static_cast<const char*>(data), size};
}

bool FindResource(const QString& name, TResourceType type, const char** data, std::size_t* size)
{
    ResourceTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.entries.find(KeyOf(name, type));
    if (found == table.entries.end())
        return false;
    if (data)
        *data = found->second.data;
    if (size)
        *size = found->second.size;
    return true;
}

TAVRIX_DEFINE_CLASS(TResourceStream, "Classes")

TResourceStream::TResourceStream(const QString& ResName, TResourceType ResType)
{
    std::size_t size = 0;
    if (!FindResource(ResName, ResType, &FData, &size))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(ResName));
    FSize = static_cast<int64_t>(size);
}

TResourceStream::~TResourceStream() = default;

int32_t TResourceStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || FPosition < 0 || FPosition >= FSize)
        return 0;
    const int64_t available = FSize - FPosition;
    const int32_t moved = available < count ? static_cast<int32_t>(available) : count;
    std::memcpy(buffer, FData + FPosition, static_cast<std::size_t>(moved));
    FPosition += moved;
    return moved;
}

int32_t TResourceStream::Write(const void*, int32_t)
{
    throw EStreamError(QStringLiteral("Can't write to a read-only resource stream"));
}

int64_t TResourceStream::Seek(int64_t offset, TSeekOrigin origin)
{
    switch (origin) {
    case TSeekOrigin::soBeginning: FPosition = offset; break;
    case TSeekOrigin::soCurrent: FPosition += offset; break;
    case TSeekOrigin::soEnd: FPosition = FSize + offset; break;
    }
    return FPosition;
}

int64_t TResourceStream::Size()
{
    return FSize;
}
