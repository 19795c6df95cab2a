#pragma once
// Entries and old logs of the error log as the tests expect them.
#include "platform/rtl/datetime.h"
#include "tests/support/file_bytes.h"

#include <QByteArray>
#include <QList>

#include <algorithm>

// A moment with a known time stamp, in local time.
inline TDateTime Moment()
{
    return EncodeDate(2026, 3, 5) + EncodeTime(7, 8, 9, 0);
}

// The entry written at Moment() under the test's system version.
inline QByteArray Line(const QByteArray& message)
{
    return "-> 2026-03-05 07:08:09\tV 10.0.19045\t" + message + "\r\n";
}

// An old log of exactly `size` bytes: the byte-order mark and 100-byte lines (each line
// without its end also goes to `lines`).
inline QByteArray OldLog(int size, QList<QByteArray>* lines = nullptr)
{
    QByteArray bytes = Bom;
    for (int n = 0; bytes.size() < size; ++n) {
        const int room = size - int(bytes.size()) - 2;
        QByteArray line = QByteArray("old line ") + QByteArray::number(n);
        line = line.leftJustified(std::min(98, room), '.');
        if (lines)
            lines->append(line);
        bytes += line + "\r\n";
    }
    return bytes;
}
