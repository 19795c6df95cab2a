#include "platform/os/ini_file.h"

#include "platform/os/codepages.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString Decode(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return CodePageToUnicode(bytes, CP_WINDOWS1250);
}

QString Unquote(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = Decode(file.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        FLines << line;
    }
}

bool TIniFile::Find(const QString& section, const QString& ident, QString* value) const
{
    bool inSection = false;
    bool sectionSeen = false;
    for (const QString& raw : FLines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            if (inSection)
                return ident.isNull() && sectionSeen;
            inSection = name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection || ident.isNull())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(ident.trimmed(), Qt::CaseInsensitive) == 0) {
            if (value)
                *value = Unquote(line.mid(eq + 1));
            return true;
        }
    }
    return ident.isNull() && sectionSeen;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    QString value;
    return Find(section, ident, &value) ? value : def;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return Find(section, QString(), nullptr);
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    return Find(section, ident, nullptr);
}
