#include "platform/os/process_info.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <mutex>
#include <thread>

#include <malloc.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

namespace {

struct Seams {
    std::optional<QStringList> Arguments;
    std::optional<QString> ModuleFile;
    std::function<uint32_t()> Tick;
    std::optional<QString> ComputerName;
    std::optional<uint32_t> ProcessId;
    bool ProcessorsOverridden = false;
    std::optional<uint32_t> AffinityMask;
    int ProcessorCount = 0;
};

std::mutex& SeamsLock()
{
    static std::mutex lock;
    return lock;
}

Seams& State()
{
    static Seams seams;
    return seams;
}

QStringList ProcessCommandLine()
{
    QStringList result;
    if (QCoreApplication::instance()) {
        result = QCoreApplication::arguments();
    } else {
        QFile file(QStringLiteral("/proc/self/cmdline"));
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray data = file.readAll();
            if (data.endsWith('\0'))
                data.chop(1);
            for (const QByteArray& part : data.split('\0'))
                result << QString::fromLocal8Bit(part);
        }
    }
    // Element 0 is the executable's full path, not the name it was started by
    // ("./tavrix", or a bare name found through PATH), so that its folder is real.
    const QString executable = GetModuleFileName();
    if (!executable.isEmpty()) {
        if (result.isEmpty())
            result << executable;
        else
            result[0] = executable;
    }
    return result;
}

} // namespace

QStringList CommandLineArguments()
{
    {
        std::lock_guard guard(SeamsLock());
        if (State().Arguments)
            return *State().Arguments;
    }
    return ProcessCommandLine();
}

void SetCommandLineArguments(std::optional<QStringList> arguments)
{
    std::lock_guard guard(SeamsLock());
    State().Arguments = std::move(arguments);
}

int ParamCount()
{
    const qsizetype count = CommandLineArguments().size();
    return count > 0 ? static_cast<int>(count - 1) : 0;
}

QString ParamStr(int index)
{
    const QStringList arguments = CommandLineArguments();
    return index >= 0 && index < arguments.size() ? arguments[index] : QString();
}

QString GetModuleFileName()
{
    {
        std::lock_guard guard(SeamsLock());
        if (State().ModuleFile)
            return *State().ModuleFile;
    }
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

void SetModuleFileName(std::optional<QString> fileName)
{
    std::lock_guard guard(SeamsLock());
    State().ModuleFile = std::move(fileName);
}

uint32_t GetTickCount()
{
    std::function<uint32_t()> source;
    {
        std::lock_guard guard(SeamsLock());
        source = State().Tick;
    }
    if (source)
        return source();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void SetTickCountSource(std::function<uint32_t()> source)
{
    std::lock_guard guard(SeamsLock());
    State().Tick = std::move(source);
}

bool GetComputerName(QString& name)
{
    {
        std::lock_guard guard(SeamsLock());
        if (State().ComputerName) {
            name = *State().ComputerName;
            return true;
        }
    }
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        return false;
    QString text = QString::fromLocal8Bit(host);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        text.truncate(dot);
    name = text.toUpper().left(15);
    return true;
}

void SetComputerNameSource(std::optional<QString> name)
{
    std::lock_guard guard(SeamsLock());
    State().ComputerName = std::move(name);
}

uint32_t GetCurrentProcessId()
{
    {
        std::lock_guard guard(SeamsLock());
        if (State().ProcessId)
            return *State().ProcessId;
    }
    return static_cast<uint32_t>(getpid());
}

void SetCurrentProcessIdSource(std::optional<uint32_t> processId)
{
    std::lock_guard guard(SeamsLock());
    State().ProcessId = processId;
}

bool GetProcessAffinityMask(uint32_t& mask)
{
    {
        std::lock_guard guard(SeamsLock());
        if (State().ProcessorsOverridden) {
            if (!State().AffinityMask)
                return false;
            mask = *State().AffinityMask;
            return true;
        }
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return false;
    mask = 0;
    for (int cpu = 0; cpu < 32; ++cpu)
        if (CPU_ISSET(cpu, &set))
            mask |= 1u << cpu;
    return true;
}

int GetSystemProcessorCount()
{
    {
        std::lock_guard guard(SeamsLock());
        if (State().ProcessorsOverridden && State().ProcessorCount > 0)
            return State().ProcessorCount;
    }
    const long count = sysconf(_SC_NPROCESSORS_CONF);
    return count > 0 ? static_cast<int>(count) : 1;
}

void SetProcessorSource(bool overridden, std::optional<uint32_t> mask, int processorCount)
{
    std::lock_guard guard(SeamsLock());
    State().ProcessorsOverridden = overridden;
    State().AffinityMask = mask;
    State().ProcessorCount = processorCount;
}

bool IsWow64Process()
{
    return false;
}

void Sleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ReleaseFreeMemory()
{
    malloc_trim(0);
}
