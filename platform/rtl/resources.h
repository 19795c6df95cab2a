#pragma once
// Named binary resources of the program (the RCDATA a Windows executable carries).
// Generated code registers the bytes at start-up; TResourceStream reads them.
#include "platform/rtl/streams.h"

#include <QString>
#include <cstddef>
#include <cstdint>

// Resource types, numbered as Windows numbers them.
using TResourceType = uint16_t;
constexpr TResourceType RT_RCDATA = 10;

// Registers bytes that stay valid for the whole process (they are not copied).
// Names are kept in upper case, as the resource compiler stores them; registering
// the same name and type again replaces the earlier bytes.
void RegisterResource(const QString& name, TResourceType type, const void* data, std::size_t size);

// Looks a resource up without regard to the letter case of its name.
bool FindResource(const QString& name, TResourceType type, const char** data = nullptr,
                  std::size_t* size = nullptr);

// A read-only stream over a registered resource. A missing resource raises
// EResNotFound "Resource %s not found"; writing raises EStreamError.
class TResourceStream : public TStream {
    TAVRIX_CLASS(TResourceStream, TStream)
public:
    TResourceStream(const QString& ResName, TResourceType ResType);
    ~TResourceStream() override;

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;

    const char* Memory() const { return FData; }

private:
    const char* FData = nullptr;
    int64_t FSize = 0;
    int64_t FPosition = 0;
};
