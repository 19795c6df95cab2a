#pragma once
// Reading INI files as the system's profile functions do: sections and keys compare
// without regard to letter case, the first occurrence wins, a value loses its
// surrounding blanks and one pair of matching quotes, lines starting with ';' are
// comments. Text is read as UTF-8 when it is valid UTF-8 (a byte-order mark is
// skipped), else as Windows-1250.
#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return FFileName; }
    // The value, or def when the file, the section or the key is missing.
    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

private:
    bool Find(const QString& section, const QString& ident, QString* value) const;

    QString FFileName;
    QStringList FLines;
};
