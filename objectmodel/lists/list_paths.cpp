// TListaBazowa: list steps in paths ("[3]", "[Max]", "[?]", "[Kod=PL;Nazwa='x']") and the
// field-level requests applied to every item.
#include "objectmodel/lists/list_base.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/record.h"

namespace {

[[noreturn]] void BlednaSciezka(const QString& p_Znacznik, const QString& p_Sciezka)
{
    PodniesWyjatekFmt(QStringLiteral("%s: Błędna ścieżka : %s"), {p_Znacznik, p_Sciezka});
}

}  // namespace

const TObiektBazowy::MetaClass* TListaBazowa::MetaClass::KlasaIPole(const QString& p_Sciezka,
                                                                     int16_t& p_IDPola) const
{
    if (TakieSameNazwyPol(p_Sciezka, QStringLiteral("Self"))) {
        p_IDPola = -1;
        return this;
    }
    if (p_Sciezka.startsWith(QLatin1Char('^')))
        BlednaSciezka(ClassName() + QStringLiteral(".KIP"), p_Sciezka);
    if (!p_Sciezka.startsWith(QLatin1Char('[')))
        return nullptr;
    // Only a list that names its item class knows what a step leads to.
    const TKlasaObiektu klasa = KlasaObiektowListy();
    const qsizetype koniec = p_Sciezka.indexOf(QLatin1Char(']'));
    if (!klasa || koniec < 0)
        BlednaSciezka(ClassName() + QStringLiteral(".KIP"), p_Sciezka);
    qsizetype dalej = koniec + 1;
    if (dalej < p_Sciezka.size() && p_Sciezka.at(dalej) == QLatin1Char('.'))
        ++dalej;
    if (dalej >= p_Sciezka.size()) {
        p_IDPola = -1;
        return klasa;
    }
    return klasa->KlasaIPole(p_Sciezka.mid(dalej), p_IDPola);
}
