#pragma once
// A sweep child's record, as it travels through its pipe to the parent: fields, each
// "<key> <length in decimal>\n<value bytes>". A child writes its fields as it goes, so
// that a crash part-way still leaves what came before; the crash handlers append theirs
// with the same layout.
#include <QByteArray>
#include <QList>
#include <QPair>

namespace loadsweep {

using RecordFields = QList<QPair<QByteArray, QByteArray>>;

inline QByteArray Field(const QByteArray& key, const QByteArray& value)
{
    return key + ' ' + QByteArray::number(value.size()) + '\n' + value;
}

// The complete fields; a field cut off by the child's end is dropped.
inline RecordFields ParseRecord(const QByteArray& bytes)
{
    RecordFields fields;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype space = bytes.indexOf(' ', at);
        const qsizetype newline = bytes.indexOf('\n', at);
        if (space < 0 || newline < space)
            break;
        bool ok = false;
        const qsizetype length = bytes.mid(space + 1, newline - space - 1).toLongLong(&ok);
        if (!ok || length < 0 || newline + 1 + length > bytes.size())
            break;
        fields.append({bytes.mid(at, space - at), bytes.mid(newline + 1, length)});
        at = newline + 1 + length;
    }
    return fields;
}

} // namespace loadsweep
