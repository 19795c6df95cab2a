#include "platform/os/registry.h"

#include <QStringList>

namespace {

QString JoinKey(const QString& base, const QString& key)
{
    QStringList parts = base.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    parts << key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

[[noreturn]] void ReadError(const QString& name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

} // namespace

TRegistry::TRegistry(uint32_t access) : FAccess(access) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY root)
{
    CloseKey();
    FRootKey = root;
}

QString TRegistry::ResolvePath(const QString& key) const
{
    const bool absolute = key.startsWith(QLatin1Char('\\'));
    return JoinKey(absolute || !FOpen ? QString() : FCurrentPath, key);
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QString path = ResolvePath(key);
    if (RegistryRootName(FRootKey).isEmpty())
        return false;
    bool ok = RegistryKeyExists(FRootKey, path);
    if (!ok && canCreate)
        ok = RegistryCreateKey(FRootKey, path);
    if (ok) {
        FCurrentPath = path;
        FOpen = true;
        FReadOnly = (FAccess & KEY_SET_VALUE) == 0;
    }
    return ok;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    const QString path = ResolvePath(key);
    if (RegistryRootName(FRootKey).isEmpty() || !RegistryKeyExists(FRootKey, path))
        return false;
    FCurrentPath = path;
    FOpen = true;
    FReadOnly = true;
    FAccess = KEY_READ | (FAccess & KEY_WOW64_64KEY);
    return true;
}

void TRegistry::CloseKey()
{
    FOpen = false;
    FReadOnly = false;
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const QString& key)
{
    return RegistryKeyExists(FRootKey, ResolvePath(key));
}

bool TRegistry::ValueExists(const QString& name)
{
    TRegStoredValue value;
    return FOpen && RegistryReadValue(FRootKey, FCurrentPath, name, value);
}

TRegDataType TRegistry::GetDataType(const QString& name)
{
    TRegStoredValue value;
    if (FOpen && RegistryReadValue(FRootKey, FCurrentPath, name, value))
        return value.Type;
    return TRegDataType::rdUnknown;
}

QString TRegistry::ReadString(const QString& name)
{
    TRegStoredValue value;
    if (!FOpen || !RegistryReadValue(FRootKey, FCurrentPath, name, value))
        return QString();
    if (value.Type != TRegDataType::rdString && value.Type != TRegDataType::rdExpandString)
        ReadError(name);
    return value.Text;
}

int32_t TRegistry::ReadInteger(const QString& name)
{
    TRegStoredValue value;
    if (!FOpen || !RegistryReadValue(FRootKey, FCurrentPath, name, value)
        || value.Type != TRegDataType::rdInteger)
        ReadError(name);
    return value.Integer;
}

bool TRegistry::ReadBool(const QString& name)
{
    return ReadInteger(name) != 0;
}

void TRegistry::Write(const QString& name, const TRegStoredValue& value)
{
    if (!FOpen || FReadOnly || !RegistryWriteValue(FRootKey, FCurrentPath, name, value))
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    TRegStoredValue v;
    v.Type = TRegDataType::rdString;
    v.Text = value;
    Write(name, v);
}

void TRegistry::WriteExpandString(const QString& name, const QString& value)
{
    TRegStoredValue v;
    v.Type = TRegDataType::rdExpandString;
    v.Text = value;
    Write(name, v);
}

void TRegistry::WriteInteger(const QString& name, int32_t value)
{
    TRegStoredValue v;
    v.Type = TRegDataType::rdInteger;
    v.Integer = value;
    Write(name, v);
}

void TRegistry::WriteBool(const QString& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

bool TRegistry::DeleteValue(const QString& name)
{
    return FOpen && !FReadOnly && RegistryDeleteValue(FRootKey, FCurrentPath, name);
}
