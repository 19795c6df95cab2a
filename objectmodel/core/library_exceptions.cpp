/*
 * Builds and throws the object model's exceptions. The foreign-type error formats its message and
 * also keeps both type names. Each raising routine formats its mask, then throws QVException.
 */
#include "objectmodel/core/library_exceptions.h"

#include "platform/rtl/format_settings.h"
#include "platform/rtl/interfaces.h"

EQVObcyTypError::EQVObcyTypError(const QString& p_Odczytany, const QString& p_Spodziewany)
    : EQVParserError(Format(QStringLiteral("Obcy typ %s, spodziewany %s"), {p_Odczytany, p_Spodziewany})),
      FOdczytanyTyp(p_Odczytany),
      SpodziewanyTyp(p_Spodziewany)
{
}

QString EQVObcyTypError::OdczytanyTyp(bool p_BezPrzestrzeniNazw) const
{
    if (!p_BezPrzestrzeniNazw)
        return FOdczytanyTyp;
    // Only the first ':' splits the name, so "a:b:c" gives "b:c".
    const qsizetype colon = FOdczytanyTyp.indexOf(QLatin1Char(':'));
    return colon < 0 ? FOdczytanyTyp : FOdczytanyTyp.mid(colon + 1);
}

void PodniesWyjatek(const QString& message)
{
    throw QVException(message);
}

void PodniesWyjatekFmt(const QString& mask, std::initializer_list<FormatArg> args)
{
    throw QVException(Format(mask, args, FormatSettings()));
}

void PodniesBrakInterfejsu(const TGUID& IID, const QString& mask)
{
    QString text = mask.isEmpty() ? QStringLiteral("brak interfejsu %s") : mask;
    // A mask without a place for the GUID gets " %s" appended, so "brak interfejsu" becomes "brak
    // interfejsu %s".
    if (!text.contains(QLatin1String("%s")))
        text += QLatin1String(" %s");
    throw QVException(Format(text, {IID.ToString()}));
}

void PodniesBlednyTypParametru(int kind)
{
    throw QVException(Format(QStringLiteral("błędny typ parametru: %d"), {kind}));
}
