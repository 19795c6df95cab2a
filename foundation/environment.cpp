#include "foundation/environment.h"

#include "foundation/error_log.h"
#include "foundation/os_version.h"
#include "foundation/registry_defaults.h"
#include "foundation/temp_files.h"
#include "foundation/text_conversion.h"
#include "foundation/text_utilities.h"
#include "foundation/translated_texts.h"
#include "platform/os/ini_file.h"
#include "platform/os/known_folders.h"
#include "platform/os/process_info.h"
#include "platform/os/shell.h"
#include "platform/os/version_resource.h"
#include "platform/rtl/ascii_text.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/string_list.h"

#include <QDir>
#include <QFileInfo>
#include <bit>

QString ExeDir;
QString ProductName;
bool IsNT5OrLater = false;
int32_t ProcessorCount = 0;
bool IsWow64 = false;
bool IsWESKOR = false;
int32_t VersionNumber = 0;
QString VersionText;
bool IsRundll32Host = false;
bool HiddenModeFlag = false;
bool DiagFlag = false;
TStringList* TempCounterList = nullptr;

namespace {

// Resource texts of the unit.
QString SBladTworzeniaKataloguDanych() { return QStringLiteral("Błąd tworzenia katalogu danych"); }
QString SZmienionoKatalogDanych() { return QStringLiteral("Zmieniono katalog danych na katalog EXE"); }

QString DataDir;
int UnitReferences = 0;
std::mutex UnitLock;

QString PathPart(const QString& fileName)
{
    return fileName.left(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString NamePart(const QString& fileName)
{
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString IncludeTrailingPathDelimiter(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString Trimmed(const QString& text)
{
    QString result;
    TrimBlanksMax(text, 0, result);
    return result;
}

bool SameName(const QString& a, const QString& b, bool caseSensitive)
{
    return caseSensitive ? a == b : SameText(a, b);
}

bool IsSwitchChar(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/');
}

bool ForceDirectories(const QString& dir)
{
    return !dir.isEmpty() && QDir().mkpath(dir);
}

bool ReadVersionBlock(const QString& fileName, TVersionBlock& block)
{
    const QString file = fileName.isEmpty() ? GetThisModuleFileName() : fileName;
    return !file.isEmpty() && GetFileVersionInfo(file, block);
}

// The first translation as 8 upper-case hexadecimal digits, language first.
bool TranslationText(const TVersionBlock& block, QString& text)
{
    uint32_t translation = 0;
    if (!VerQueryTranslation(block, translation))
        return false;
    text = QStringLiteral("%1%2")
               .arg(translation & 0xFFFFu, 4, 16, QLatin1Char('0'))
               .arg(translation >> 16, 4, 16, QLatin1Char('0'))
               .toUpper();
    return true;
}

void InitDataDirectory()
{
    QString dir;
    QString value;
    bool namedByUser = false;
    if (GetCmdLineParam(QStringLiteral("KatalogDanych"), value, false)) {
        dir = IsBlank(value) ? GetDefaultDataDirectory() : IncludeTrailingPathDelimiter(Trimmed(value));
        namedByUser = true;
    } else if (ReadIniParam(QStringLiteral("KatalogDanych"), value)) {
        dir = IncludeTrailingPathDelimiter(Trimmed(value));
        namedByUser = true;
    } else {
        ReadRegistryString(QStringLiteral("Katalog danych"), QStringLiteral("Software\\VarnokSoftware\\") + ProductName,
                           HKEY_CURRENT_USER, value, false, true);
        dir = IsBlank(value) ? ExeDir : IncludeTrailingPathDelimiter(Trimmed(value));
    }
    if (!QFileInfo(dir).isDir() && !ForceDirectories(dir)) {
        if (namedByUser)
            throw Exception(SBladTworzeniaKataloguDanych() + QStringLiteral(": ") + dir + QLatin1Char('\r')
                            + SByckMozeUprawnienia() + QLatin1Char('.'));
        // The error log has no file name yet: the entry goes to the log of the
        // folder that becomes the data folder.
        WriteErrorLog(SBladTworzeniaKataloguDanych() + QStringLiteral(": ") + dir + QLatin1Char('\r')
                          + SZmienionoKatalogDanych() + QStringLiteral(": ") + ExeDir,
                      ExeDir + QStringLiteral("Errors.txt"), 0, 0);
        dir = ExeDir;
    }
    std::lock_guard guard(DataDirLock());
    DataDir = dir;
}

void ClearUnitState()
{
    // The temporary files the run still holds, and its folders, go with the counters.
    RemoveProcessTempDir();
    {
        std::lock_guard guard(TempCounterLock());
        delete TempCounterList;
        TempCounterList = nullptr;
    }
    {
        std::lock_guard guard(DataDirLock());
        DataDir.clear();
    }
    ExeDir.clear();
    ProductName.clear();
    VersionText.clear();
    IsNT5OrLater = false;
    ProcessorCount = 0;
    IsWow64 = false;
    IsWESKOR = false;
    VersionNumber = 0;
    IsRundll32Host = false;
    HiddenModeFlag = false;
    DiagFlag = false;
    ZakonczLogBledow();
}

void RunStartUp()
{
    const QString exeFile = ParamStr(0);
    ExeDir = PathPart(exeFile);

    if (!ModuleIsLibrary)
        ProductName = GetProductName(QString());
    if (ModuleIsLibrary || StartsTextEx(ProductName, QStringLiteral("QVMod"), true, true, false))
        ProductName = GetProductName(exeFile);

    InitDataDirectory();

    {
        std::lock_guard guard(TempCounterLock());
        TempCounterList = new TStringList;
        PrepareSortedList(*TempCounterList, false);
    }

    TOSVer version;
    GetOSVersion(version);
    IsNT5OrLater = version.winNt
                   && (version.winNtEnum == osv2000 || version.winNtEnum == osvXP || version.winNtEnum == osvNTNew);

    ProcessorCount = GetProcessorCount();
    IsWow64 = IsWow64Process();
    IsWESKOR = GetProductName(exeFile).toUpper().contains(QLatin1String("WESKOR"));

    VersionNumber = GetVersionNumber(QString());
    VersionText = VersionNumber == 0 ? QStringLiteral("?.??") : VersionToText(VersionNumber);

    IsRundll32Host = NamePart(exeFile).compare(QLatin1String("rundll32.exe"), Qt::CaseInsensitive) == 0;
    HiddenModeFlag = FindCmdLineSwitchEx(QStringLiteral("plumbog"), true);
    DiagFlag = FindCmdLineSwitchEx(QStringLiteral("diag"), false);

    InicjujLogBledow();
}

} // namespace

std::recursive_mutex& DataDirLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::recursive_mutex& ErrorLogLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::recursive_mutex& TempCounterLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void InicjujSrodowisko()
{
    std::lock_guard guard(UnitLock);
    if (UnitReferences++ > 0)
        return;
    try {
        RunStartUp();
    } catch (...) {
        --UnitReferences;
        ClearUnitState();
        throw;
    }
}

void ZakonczSrodowisko()
{
    std::lock_guard guard(UnitLock);
    if (UnitReferences == 0 || --UnitReferences > 0)
        return;
    ClearUnitState();
}

bool SrodowiskoZainicjowane()
{
    std::lock_guard guard(UnitLock);
    return UnitReferences > 0;
}

// --- command line ------------------------------------------------------------------------

bool FindCmdLineSwitchEx(const QString& name, bool caseSensitive)
{
    const QStringList arguments = CommandLineArguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& s = arguments[i];
        if (!s.isEmpty() && IsSwitchChar(s[0]) && SameName(s.mid(1), name, caseSensitive))
            return true;
    }
    return false;
}

bool GetCmdLineParam(const QString& name, QString& value, bool caseSensitive)
{
    value.clear();
    const QStringList arguments = CommandLineArguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& s = arguments[i];
        if (!s.startsWith(QLatin1String("-(")))
            continue;
        const qsizetype close = s.indexOf(QLatin1Char(')'));
        if (close < 0)
            continue;
        if (SameName(s.mid(2, close - 2), name, caseSensitive)) {
            value = s.mid(close + 1);
            return true;
        }
    }
    return false;
}

bool FindCmdLineLetter(QChar letter, bool caseSensitive)
{
    const QStringList arguments = CommandLineArguments();
    const QChar wanted = caseSensitive ? letter : QChar(UpCaseAscii(letter.unicode()));
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& s = arguments[i];
        if (s.size() < 2 || !IsSwitchChar(s[0]))
            continue;
        if ((caseSensitive ? s[1] : QChar(UpCaseAscii(s[1].unicode()))) == wanted)
            return true;
    }
    return false;
}

// --- files, version resource, registry ----------------------------------------------------

QString GetIniFileName()
{
    return ExeDir + ProductName + QStringLiteral(".ini");
}

bool ReadIniParam(const QString& name, QString& value)
{
    const QString fileName = GetIniFileName();
    if (!QFileInfo(fileName).isFile())
        return false;
    value = TIniFile(fileName).ReadString(QStringLiteral("Params"), name, QString());
    return !IsBlank(value);
}

QString GetThisModuleFileName()
{
    return GetModuleFileName();
}

void GetVersionInfoString(const QString& query, const QString& fileName, QString& value)
{
    value.clear();
    TVersionBlock block;
    if (!ReadVersionBlock(fileName, block))
        return;
    QString path = query;
    if (query.contains(QLatin1String("%LANGID%"))) {
        QString translation;
        if (!TranslationText(block, translation))
            return;
        ReplaceAll(query, QStringLiteral("%LANGID%"), translation, path);
    }
    QString found;
    if (VerQueryString(block, path, found))
        value = found;
}

QString GetProductName(const QString& fileName)
{
    QString value;
    GetVersionInfoString(QStringLiteral("\\StringFileInfo\\%LANGID%\\ProductName"), fileName, value);
    return value;
}

bool GetVersionNumbers(const QString& fileName, uint16_t& major, uint16_t& minor, uint16_t& release,
                       uint16_t& build)
{
    TVersionBlock block;
    if (!ReadVersionBlock(fileName, block))
        return false;
    TVSFixedFileInfo info;
    if (VerQueryFixedFileInfo(block, info)) {
        major = static_cast<uint16_t>(info.FileVersionMS >> 16);
        minor = static_cast<uint16_t>(info.FileVersionMS & 0xFFFFu);
        release = static_cast<uint16_t>(info.FileVersionLS >> 16);
        build = static_cast<uint16_t>(info.FileVersionLS & 0xFFFFu);
        return true;
    }
    QString translation;
    QString text;
    if (!TranslationText(block, translation)
        || !VerQueryString(block, QStringLiteral("\\StringFileInfo\\") + translation + QStringLiteral("\\FileVersion"),
                           text))
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    uint16_t* outputs[4] = {&major, &minor, &release, &build};
    for (int i = 0; i < 4; ++i) {
        if (i >= parts.size())
            return false;
        int32_t value = 0;
        if (!TryStrToInt(parts[i], value))
            return false;
        *outputs[i] = static_cast<uint16_t>(value);
    }
    return true;
}

int32_t GetVersionNumber(const QString& fileName)
{
    if (fileName.isEmpty() && GetThisModuleFileName().isEmpty())
        return 0;
    uint16_t major = 0, minor = 0, release = 0, build = 0;
    if (!GetVersionNumbers(fileName, major, minor, release, build))
        return 0;
    return major * 100 + minor;
}

void ReadRegistryString(const QString& valueName, const QString& keyPath, HKEY rootKey, QString& value,
                        bool use64BitView, bool readOnly)
{
    value.clear();
    uint32_t access = readOnly ? KEY_READ : KEY_ALL_ACCESS;
    if (use64BitView && IsWow64)
        access |= KEY_WOW64_64KEY;
    TRegDefaults registry(access);
    registry.SetRootKey(rootKey);
    const bool opened = readOnly ? registry.OpenKeyReadOnly(keyPath) : registry.OpenKey(keyPath, false);
    if (opened)
        value = registry.ReadString(valueName, QString());
    registry.CloseKey();
}

// --- data folder ----------------------------------------------------------------------------

QString GetDataDirectory()
{
    std::lock_guard guard(DataDirLock());
    return DataDir;
}

QString GetLocalAppDataFolder()
{
    return GetLocalAppDataPath();
}

QString GetDefaultDataDirectory()
{
    return IncludeTrailingPathDelimiter(GetLocalAppDataFolder()) + QStringLiteral("VarnokSoftware/");
}

// --- system -----------------------------------------------------------------------------------

int32_t GetProcessorCount()
{
    if (!IsNT5OrLater)
        return 1;
    uint32_t mask = 0;
    if (GetProcessAffinityMask(mask))
        return std::popcount(mask);
    return GetSystemProcessorCount();
}

bool ShellExecuteFile(const QString& fileName, int32_t& code, int32_t showCmd, const QString& verb)
{
    code = ShellExecute(verb, fileName, showCmd);
    return code > 32;
}

bool ShellOpen(const QString& fileName, int32_t showCmd)
{
    int32_t code = 0;
    return ShellExecuteFile(fileName, code, showCmd, QStringLiteral("open"));
}

bool OpenUrl(const QString& address)
{
    QString url = address;
    if (!StartsTextEx(address, QStringLiteral("http"), true, true, false))
        url = QStringLiteral("http://") + address;
    return ShellOpenWebAddress(url) > 32;
}
