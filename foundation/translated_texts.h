#pragma once
// The library's translated resource texts: messages and the Polish words of dates
// and durations.
#include <QString>

// Messages.
inline QString SBladTransformacjiXSL() { return QStringLiteral("Błąd transformacji XSL"); }
inline QString SBrakPliku() { return QStringLiteral("Brak pliku %s"); }
inline QString SByckMozeUprawnienia()
{
    return QStringLiteral("Być może uprawnienia użytkownika systemu Windows są niewystarczające");
}
inline QString SCzyWieszZe() { return QStringLiteral("Czy wiesz, że"); }
inline QString SPodczasWczytywaniaPliku() { return QStringLiteral("Podczas wczytywania pliku"); }
inline QString SUwaga() { return QStringLiteral("Uwaga!"); }
inline QString SWystapilNastepujacyBlad() { return QStringLiteral("wystąpił następujący błąd"); }

// Word tables (UTF-8). Grammatical cases of the tables:
enum TPrzypadekMiesiaca { pmMianownik, pmDopelniacz, pmMiejscownik };  // styczeń, stycznia, styczniu
enum TPrzypadekDnia { pdMianownik, pdBiernik };                          // środa, środę
enum TJednostkaCzasu { jcRok, jcMiesiac, jcTydzien, jcDzien, jcGodzina, jcMinuta };
enum TPrzypadekJednostki { pjMianownik, pjDopelniacz, pjNarzednik };
enum TLiczbaJednostki { ljJedna, ljDwieDoCzterech, ljPiecIWiecej };      // 1 rok, 2 lata, 5 lat

extern const char* const NazwyMiesiecy[3][12];      // [TPrzypadekMiesiaca][month - 1]
extern const char* const NazwyDniTygodnia[2][7];    // [TPrzypadekDnia][0 = Monday]
extern const char* const SlowaJednostekCzasu[6][3][3];  // [TJednostkaCzasu][TPrzypadekJednostki][TLiczbaJednostki]
