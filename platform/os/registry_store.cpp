#include "platform/os/registry_store.h"

#include "platform/os/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <mutex>
#include <vector>

namespace {

std::recursive_mutex& StoreLock()
{
    static std::recursive_mutex lock;
    return lock;
}

QString& StoreFileOverride()
{
    static QString name;
    return name;
}

struct Value {
    QString Name;
    TRegStoredValue Data;
};

struct Key {
    QString Path; // "HKEY_CURRENT_USER\Software\VarnokSoftware", normalised
    std::vector<Value> Values;
};

struct Store {
    std::vector<Key> Keys;
};

const struct {
    HKEY Root;
    const char* Name;
} RootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"}, {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}, {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
};

// Root name + the path's non-empty parts, joined by '\'.
QString FullKeyPath(HKEY root, const QString& keyPath)
{
    const QString rootName = RegistryRootName(root);
    if (rootName.isEmpty())
        return QString();
    QStringList parts{rootName};
    for (const QString& part : keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts << part;
    return parts.join(QLatin1Char('\\'));
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Escape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += c;
        }
    }
    return out;
}

// Reads a quoted text starting at pos (at the opening quote); pos ends after the
// closing quote. False when the quote is not closed.
bool ReadQuoted(const QString& line, qsizetype& pos, QString& text)
{
    text.clear();
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return false;
    ++pos;
    while (pos < line.size()) {
        QChar c = line[pos++];
        if (c == QLatin1Char('"'))
            return true;
        if (c == QLatin1Char('\\') && pos < line.size()) {
            QChar e = line[pos++];
            if (e == QLatin1Char('r'))
                text += QLatin1Char('\r');
            else if (e == QLatin1Char('n'))
                text += QLatin1Char('\n');
            else
                text += e;
        } else {
            text += c;
        }
    }
    return false;
}

bool ParseData(const QString& data, TRegStoredValue& value)
{
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        value.Type = TRegDataType::rdString;
        return ReadQuoted(data, pos, value.Text);
    }
    if (data.startsWith(QLatin1String("expand:"))) {
        qsizetype pos = 7;
        value.Type = TRegDataType::rdExpandString;
        return ReadQuoted(data, pos, value.Text);
    }
    if (data.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        const uint32_t n = data.mid(6).trimmed().toUInt(&ok, 16);
        value.Type = TRegDataType::rdInteger;
        value.Integer = static_cast<int32_t>(n);
        return ok;
    }
    if (data.startsWith(QLatin1String("hex:"))) {
        value.Type = TRegDataType::rdBinary;
        value.Binary = QByteArray::fromHex(data.mid(4).remove(QLatin1Char(',')).toLatin1());
        return true;
    }
    return false;
}

QString FormatData(const TRegStoredValue& value)
{
    switch (value.Type) {
    case TRegDataType::rdString:
        return QLatin1Char('"') + Escape(value.Text) + QLatin1Char('"');
    case TRegDataType::rdExpandString:
        return QLatin1String("expand:\"") + Escape(value.Text) + QLatin1Char('"');
    case TRegDataType::rdInteger:
        return QStringLiteral("dword:%1").arg(static_cast<uint32_t>(value.Integer), 8, 16, QLatin1Char('0'));
    case TRegDataType::rdBinary: {
        QStringList bytes;
        for (char b : value.Binary)
            bytes << QStringLiteral("%1").arg(static_cast<uint8_t>(b), 2, 16, QLatin1Char('0'));
        return QLatin1String("hex:") + bytes.join(QLatin1Char(','));
    }
    case TRegDataType::rdUnknown:
        break;
    }
    return QString();
}

Store Load()
{
    Store store;
    QFile file(RegistryStoreFileName());
    if (!file.open(QIODevice::ReadOnly))
        return store;
    const QString text = QString::fromUtf8(file.readAll());
    Key* current = nullptr;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString path = trimmed.mid(1, trimmed.size() - 2);
            QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
            current = nullptr;
            if (parts.isEmpty())
                continue;
            const QString normal = parts.join(QLatin1Char('\\'));
            for (Key& k : store.Keys)
                if (SameName(k.Path, normal))
                    current = &k;
            if (!current) {
                store.Keys.push_back(Key{normal, {}});
                current = &store.Keys.back();
            }
            continue;
        }
        if (!current)
            continue;
        QString name;
        qsizetype pos = 0;
        if (trimmed.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (!ReadQuoted(trimmed, pos, name)) {
            continue;
        }
        if (pos >= trimmed.size() || trimmed[pos] != QLatin1Char('='))
            continue;
        TRegStoredValue value;
        if (!ParseData(trimmed.mid(pos + 1), value))
            continue;
        bool replaced = false;
        for (Value& v : current->Values)
            if (SameName(v.Name, name)) {
                v.Data = value;
                replaced = true;
            }
        if (!replaced)
            current->Values.push_back(Value{name, value});
    }
    return store;
}

bool Save(const Store& store)
{
    const QString fileName = RegistryStoreFileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QString text;
    for (const Key& k : store.Keys) {
        text += QLatin1Char('[') + k.Path + QLatin1String("]\n");
        for (const Value& v : k.Values) {
            if (v.Name.isEmpty())
                text += QLatin1Char('@');
            else
                text += QLatin1Char('"') + Escape(v.Name) + QLatin1Char('"');
            text += QLatin1Char('=') + FormatData(v.Data) + QLatin1Char('\n');
        }
        text += QLatin1Char('\n');
    }
    // Replaced only by a complete new file, every write checked up to the disk.
    return OsSaveFile(fileName, text.toUtf8(), false, nullptr, 0600);
}

Key* FindKey(Store& store, const QString& fullPath)
{
    for (Key& k : store.Keys)
        if (SameName(k.Path, fullPath))
            return &k;
    return nullptr;
}

} // namespace

QString RegistryStoreFileName()
{
    std::lock_guard guard(StoreLock());
    if (!StoreFileOverride().isEmpty())
        return StoreFileOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QLatin1String("/VarnokSoftware/registry.ini");
}

void SetRegistryStoreFileName(const QString& fileName)
{
    std::lock_guard guard(StoreLock());
    StoreFileOverride() = fileName;
}

QString RegistryRootName(HKEY root)
{
    for (const auto& r : RootNames)
        if (r.Root == root)
            return QLatin1String(r.Name);
    return QString();
}

bool RegistryKeyExists(HKEY root, const QString& keyPath)
{
    const QString full = FullKeyPath(root, keyPath);
    if (full.isEmpty())
        return false;
    if (full == RegistryRootName(root))
        return true;
    std::lock_guard guard(StoreLock());
    const Store store = Load();
    for (const Key& k : store.Keys)
        if (SameName(k.Path, full)
            || k.Path.startsWith(full + QLatin1Char('\\'), Qt::CaseInsensitive))
            return true;
    return false;
}

bool RegistryCreateKey(HKEY root, const QString& keyPath)
{
    const QString full = FullKeyPath(root, keyPath);
    if (full.isEmpty())
        return false;
    std::lock_guard guard(StoreLock());
    Store store = Load();
    if (FindKey(store, full))
        return true;
    store.Keys.push_back(Key{full, {}});
    return Save(store);
}

bool RegistryReadValue(HKEY root, const QString& keyPath, const QString& valueName,
                       TRegStoredValue& value)
{
    const QString full = FullKeyPath(root, keyPath);
    if (full.isEmpty())
        return false;
    std::lock_guard guard(StoreLock());
    Store store = Load();
    const Key* key = FindKey(store, full);
    if (!key)
        return false;
    for (const Value& v : key->Values)
        if (SameName(v.Name, valueName)) {
            value = v.Data;
            return true;
        }
    return false;
}

bool RegistryWriteValue(HKEY root, const QString& keyPath, const QString& valueName,
                        const TRegStoredValue& value)
{
    const QString full = FullKeyPath(root, keyPath);
    if (full.isEmpty() || value.Type == TRegDataType::rdUnknown)
        return false;
    std::lock_guard guard(StoreLock());
    Store store = Load();
    Key* key = FindKey(store, full);
    if (!key) {
        store.Keys.push_back(Key{full, {}});
        key = &store.Keys.back();
    }
    bool replaced = false;
    for (Value& v : key->Values)
        if (SameName(v.Name, valueName)) {
            v.Data = value;
            replaced = true;
        }
    if (!replaced)
        key->Values.push_back(Value{valueName, value});
    return Save(store);
}

bool RegistryDeleteValue(HKEY root, const QString& keyPath, const QString& valueName)
{
    const QString full = FullKeyPath(root, keyPath);
    if (full.isEmpty())
        return false;
    std::lock_guard guard(StoreLock());
    Store store = Load();
    Key* key = FindKey(store, full);
    if (!key)
        return false;
    const auto before = key->Values.size();
    std::erase_if(key->Values, [&](const Value& v) { return SameName(v.Name, valueName); });
    if (key->Values.size() == before)
        return false;
    return Save(store);
}
