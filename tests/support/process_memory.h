#pragma once
// Proportional set size (PSS) of a process and every process below it: the memory a
// program with helper processes (the browser engine's) costs, shared pages split fairly.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>

namespace testsupport {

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
    for (const qint64 process : ProcessTree(pid)) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(process));
        if (rollup.open(QIODevice::ReadOnly))
            for (const QByteArray& line : rollup.readAll().split('\n'))
                if (line.startsWith("Pss:"))
                    kb += line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return kb;
}

// A figure of this process's /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when absent.
inline long long OwnStatusKb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(field + ':'))
                return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Sets this process's peak resident size (VmHWM) back to its present size, so that the
// peak of one piece of work can be read; false when the system does not allow it.
inline bool ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace testsupport
