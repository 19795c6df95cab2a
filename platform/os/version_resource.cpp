#include "platform/os/version_resource.h"

#include "platform/os/process_info.h"

#include <QFileInfo>
#include <QStringList>
#include <map>
#include <mutex>

namespace {

struct Blocks {
    std::optional<TVersionBlock> Module; // override of the compiled-in block
    bool ModuleHasBlock = true;
    std::map<QString, TVersionBlock> Files;
};

std::mutex& BlocksLock()
{
    static std::mutex lock;
    return lock;
}

Blocks& State()
{
    static Blocks blocks;
    return blocks;
}

QString Canonical(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QStringList PathParts(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

} // namespace

TVersionBlock CompiledVersionBlock()
{
    TVersionBlock block;
    block.FixedInfo = TVSFixedFileInfo{0x00010003u, 0x00000000u, 0x00010003u, 0x00000000u};
    block.Translations = {0x04E20415u}; // Polish (0x0415), code page 1250 (0x04E2)
    block.Strings = {
        {QStringLiteral("041504E2"), QStringLiteral("FileVersion"), QStringLiteral("1.3.0.0")},
        {QStringLiteral("041504E2"), QStringLiteral("ProductVersion"), QStringLiteral("1.3.0.0")},
    };
    return block;
}

bool GetFileVersionInfo(const QString& fileName, TVersionBlock& block)
{
    if (fileName.isEmpty())
        return false;
    const QString path = Canonical(fileName);
    const QString modulePath = Canonical(GetModuleFileName());
    std::lock_guard guard(BlocksLock());
    const auto found = State().Files.find(path);
    if (found != State().Files.end()) {
        block = found->second;
        return true;
    }
    if (path != modulePath || !State().ModuleHasBlock)
        return false;
    block = State().Module ? *State().Module : CompiledVersionBlock();
    return true;
}

bool VerQueryFixedFileInfo(const TVersionBlock& block, TVSFixedFileInfo& info)
{
    if (!block.FixedInfo)
        return false;
    info = *block.FixedInfo;
    return true;
}

bool VerQueryTranslation(const TVersionBlock& block, uint32_t& translation)
{
    if (block.Translations.isEmpty())
        return false;
    translation = block.Translations.first();
    return true;
}

bool VerQueryString(const TVersionBlock& block, const QString& path, QString& value)
{
    const QStringList parts = PathParts(path);
    if (parts.size() != 3 || parts[0].compare(QLatin1String("StringFileInfo"), Qt::CaseInsensitive) != 0)
        return false;
    for (const TVersionString& s : block.Strings)
        if (s.Table.compare(parts[1], Qt::CaseInsensitive) == 0
            && s.Name.compare(parts[2], Qt::CaseInsensitive) == 0) {
            value = s.Value;
            return true;
        }
    return false;
}

void SetModuleVersionBlock(std::optional<TVersionBlock> block)
{
    std::lock_guard guard(BlocksLock());
    State().Module = std::move(block);
    State().ModuleHasBlock = true;
}

void SetModuleHasVersionBlock(bool hasBlock)
{
    std::lock_guard guard(BlocksLock());
    State().ModuleHasBlock = hasBlock;
}

void SetFileVersionBlock(const QString& fileName, std::optional<TVersionBlock> block)
{
    const QString path = Canonical(fileName);
    std::lock_guard guard(BlocksLock());
    if (block)
        State().Files[path] = std::move(*block);
    else
        State().Files.erase(path);
}

void ClearFileVersionBlocks()
{
    std::lock_guard guard(BlocksLock());
    State().Files.clear();
}
