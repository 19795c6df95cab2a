#pragma once
// Version resources. Linux executables carry none, so the program's own block is
// compiled in: FileVersion and ProductVersion "1.3.0.0", fixed file version 1.3.0.0,
// one translation (Polish, code page 1250) and no ProductName. Other files have no
// block unless a test installs one.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

struct TVSFixedFileInfo {
    uint32_t FileVersionMS = 0; // major << 16 | minor
    uint32_t FileVersionLS = 0; // release << 16 | build
    uint32_t ProductVersionMS = 0;
    uint32_t ProductVersionLS = 0;
};

struct TVersionString {
    QString Table; // "041504E2": language then code page, 8 hexadecimal digits
    QString Name;  // "FileVersion"
    QString Value;
};

struct TVersionBlock {
    std::optional<TVSFixedFileInfo> FixedInfo;
    // Each entry: language in the low 16 bits, code page in the high 16 bits.
    QList<uint32_t> Translations;
    QList<TVersionString> Strings;
};

// The program's own block.
TVersionBlock CompiledVersionBlock();

// The version block of a file; false when it has none. The running module's file
// answers with its own block.
bool GetFileVersionInfo(const QString& fileName, TVersionBlock& block);

// Queries of a block, by the resource paths of the original: "\" (fixed information),
// "\VarFileInfo\Translation" (first translation) and
// "\StringFileInfo\<table>\<name>" (a string). Names compare without regard to case.
bool VerQueryFixedFileInfo(const TVersionBlock& block, TVSFixedFileInfo& info);
bool VerQueryTranslation(const TVersionBlock& block, uint32_t& translation);
bool VerQueryString(const TVersionBlock& block, const QString& path, QString& value);

// Seams: the running module's block (std::nullopt restores the compiled-in one; use
// SetModuleHasVersionBlock(false) for a module without any), and blocks of other
// files by path (std::nullopt removes one).
void SetModuleVersionBlock(std::optional<TVersionBlock> block);
void SetModuleHasVersionBlock(bool hasBlock);
void SetFileVersionBlock(const QString& fileName, std::optional<TVersionBlock> block);
void ClearFileVersionBlocks();
