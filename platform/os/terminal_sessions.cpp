#include "platform/os/terminal_sessions.h"

#include <mutex>

namespace {

std::mutex& SourceLock()
{
    static std::mutex lock;
    return lock;
}

TTerminalSessionSource& Source()
{
    static TTerminalSessionSource source;
    return source;
}

} // namespace

bool VerifyTerminalSuite(bool& answer)
{
    std::lock_guard guard(SourceLock());
    if (!Source().KernelAvailable)
        return false;
    answer = Source().TerminalSuite;
    return true;
}

bool WTSQueryLibraryPresent()
{
    std::lock_guard guard(SourceLock());
    return Source().QueryLibraryPresent;
}

bool WTSQuerySessionInformationA(int infoClass, QByteArray& buffer)
{
    std::function<bool(int, QByteArray&)> query;
    {
        std::lock_guard guard(SourceLock());
        if (!Source().QueryLibraryPresent || !Source().Query)
            return false;
        query = Source().Query;
    }
    return query(infoClass, buffer);
}

void SetTerminalSessionSource(std::optional<TTerminalSessionSource> source)
{
    std::lock_guard guard(SourceLock());
    Source() = source ? std::move(*source) : TTerminalSessionSource{};
}
