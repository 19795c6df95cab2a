#pragma once
// The run-time library's registry class over the registry store: open a key under a
// root key, read and write typed values. Reading a value of the wrong type raises
// ERegistryException, as the original does.
#include "platform/os/registry_store.h"
#include "platform/rtl/exceptions.h"

TAVRIX_EXCEPTION_CLASS(ERegistryException, Exception)

class TRegistry {
public:
    explicit TRegistry(uint32_t access = KEY_ALL_ACCESS);
    virtual ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY root); // closes the open key
    uint32_t Access() const { return FAccess; }
    void SetAccess(uint32_t access) { FAccess = access; }
    // Path of the open key (without the root), empty when none is open.
    const QString& CurrentPath() const { return FCurrentPath; }
    bool HasOpenKey() const { return FOpen; }

    // A key beginning with '\' is taken from the root, any other from the open key.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool KeyExists(const QString& key);

    bool ValueExists(const QString& name);
    TRegDataType GetDataType(const QString& name);
    // A missing value reads as empty text; a value of another type raises.
    QString ReadString(const QString& name);
    // A missing value or one of another type raises.
    int32_t ReadInteger(const QString& name);
    bool ReadBool(const QString& name);
    // Raise ERegistryException when the key is read-only or cannot be written.
    void WriteString(const QString& name, const QString& value);
    void WriteExpandString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int32_t value);
    void WriteBool(const QString& name, bool value);
    bool DeleteValue(const QString& name);

private:
    QString ResolvePath(const QString& key) const;
    void Write(const QString& name, const TRegStoredValue& value);

    HKEY FRootKey = HKEY_CURRENT_USER;
    uint32_t FAccess;
    QString FCurrentPath;
    bool FOpen = false;
    bool FReadOnly = false;
};
