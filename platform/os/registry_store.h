#pragma once
// The Windows registry, kept in a small INI file in the user's config folder
// (<XDG config>/VarnokSoftware/registry.ini by default). Keys are addressed by a
// root key and a key path written with '\' as on Windows ("Software\VarnokSoftware\");
// key names and value names compare without regard to letter case, empty path parts
// are ignored, so "Software\VarnokSoftware\" and "software\varnoksoftware" are one key.
// Values are typed: a string is not an integer, as in the registry.
//
// The file looks like a registry export:
//   [HKEY_CURRENT_USER\Software\VarnokSoftware]
//   "Katalog danych"="/home/ola/dane"
//   "Limit"=dword:00000005
//   @="default value"
// Every call reads the file again, and every change rewrites it atomically, so other
// processes see changes at once.
#include <QByteArray>
#include <QString>
#include <cstdint>

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

// Access rights, as the registry's API takes them; the store honours only whether
// a key was opened for reading alone.
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;
constexpr uint32_t KEY_WOW64_64KEY = 0x100;

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegStoredValue {
    TRegDataType Type = TRegDataType::rdUnknown;
    QString Text;        // rdString, rdExpandString
    int32_t Integer = 0; // rdInteger
    QByteArray Binary;   // rdBinary
};

// The store's file. An empty name restores the default location.
QString RegistryStoreFileName();
void SetRegistryStoreFileName(const QString& fileName);

// The root key's name ("HKEY_CURRENT_USER"...); empty for an unknown root.
QString RegistryRootName(HKEY root);

bool RegistryKeyExists(HKEY root, const QString& keyPath);
// Creates the key (and its parents implicitly); false when the store cannot be written.
bool RegistryCreateKey(HKEY root, const QString& keyPath);
// False when the key or the value does not exist. An empty value name is the
// key's default value.
bool RegistryReadValue(HKEY root, const QString& keyPath, const QString& valueName,
                       TRegStoredValue& value);
// Creates the key when needed; false when the store cannot be written.
bool RegistryWriteValue(HKEY root, const QString& keyPath, const QString& valueName,
                        const TRegStoredValue& value);
bool RegistryDeleteValue(HKEY root, const QString& keyPath, const QString& valueName);
