#pragma once
// Proportional set size (PSS) of a process and every process below it: the memory a
// program with helper processes (the browser engine's) costs, shared pages split fairly;
// the figures the system keeps of a process; a limit on this process's data.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/resource.h>

#include <algorithm>

namespace testsupport {

// A figure of /proc/<pid>/<file> (pid 0: this process), the number after its name:
// "status" ("VmRSS", "VmHWM" in kB; "THP_enabled"), "smaps_rollup" ("Pss",
// "AnonHugePages" in kB); -1 when absent or unreadable.
inline long long ProcFigure(qint64 pid, const char* file, const QByteArray& field)
{
    QFile proc(pid ? QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file))
                   : QStringLiteral("/proc/self/") + QLatin1String(file));
    if (proc.open(QIODevice::ReadOnly))
        for (const QByteArray& line : proc.readAll().split('\n'))
            if (line.startsWith(field + ':'))
                return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The process and every process below it (the engine's helpers), parents first.
inline QList<qint64> ProcessTree(qint64 pid)
{
    QList<qint64> tree {pid};
    QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile children(tasks.next() + QStringLiteral("/children"));
        if (children.open(QIODevice::ReadOnly))
            for (const QByteArray& c : children.readAll().simplified().split(' '))
                if (!c.isEmpty())
                    tree += ProcessTree(c.toLongLong());
    }
    return tree;
}

// In kB; 0 for a process that is gone.
inline long long PssTree(qint64 pid)
{
    long long kb = 0;
    for (const qint64 process : ProcessTree(pid))
        kb += std::max(0LL, ProcFigure(process, "smaps_rollup", "Pss"));
    return kb;
}

// A figure of this process's /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when absent.
inline long long OwnStatusKb(const QByteArray& field)
{
    return ProcFigure(0, "status", field);
}

// Sets this process's peak resident size (VmHWM) back to its present size, so that the
// peak of one piece of work can be read; false when the system does not allow it.
inline bool ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// This process's data (RLIMIT_DATA) limited to what it holds now and `budgetMb` more,
// for the life of the scope; none again afterwards.
class TDataLimit {
public:
    explicit TDataLimit(long long budgetMb)
    {
        const rlimit limit{(rlim_t(OwnStatusKb("VmData")) << 10) + (rlim_t(budgetMb) << 20), RLIM_INFINITY};
        FHeld = setrlimit(RLIMIT_DATA, &limit) == 0;
    }
    ~TDataLimit()
    {
        const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_DATA, &none);
    }
    TDataLimit(const TDataLimit&) = delete;
    TDataLimit& operator=(const TDataLimit&) = delete;
    bool Held() const { return FHeld; }

private:
    bool FHeld = false;
};

} // namespace testsupport
