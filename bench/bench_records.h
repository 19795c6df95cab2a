/*
 * Builds a benchmark data set and copies it into record objects. Wartosci makes one plain TDane
 * per index, derived only from that index, so every run produces the same values. Wpisz then
 * copies one TDane into a TBenchRekord, including the nested address. Callers add an empty record
 * to a list and pass it to Wpisz, once per value. The Linie field is filled only when SaListy
 * finds a type for it.
 */
#pragma once
// The record class of the object-model benchmarks and its values: 100 000 records of a
// dozen mixed fields (texts with Polish letters, integers, a Boolean, a floating
// number, dates, a nested address and, when the string-list field class is linked in,
// a list of lines). One benchmark per program includes it.
#include "objectmodel/records/record.h"
#include "objectmodel/lists/owning_lists.h"
#include "platform/rtl/string_list.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Each entry is index, name, kind. The same list feeds TAVRIX_POLA in the class body and
// TAVRIX_DEFINE_RECORD below, so a field added here reaches both.
#define TBENCHADRES_POLA(P) \
    P(0, Ulica, String)   \
    P(1, Miasto, String)  \
    P(2, Kod, String)
class TBenchAdres : public TObiekt {
    TAVRIX_CLASS(TBenchAdres, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TBENCHADRES_POLA)
};

TAVRIX_DEFINE_RECORD(TBenchAdres, "Bench", TBENCHADRES_POLA)

#define TBENCHREKORD_POLA(P)           \
    P(0, Nazwisko, String)             \
    P(1, Imie, WideString)             \
    P(2, Symbol, RawByteString)        \
    P(3, Aktywny, Boolean)             \
    P(4, Wiek, Integer)                \
    P(5, Numer, Smallint)              \
    P(6, Licznik, Cardinal)            \
    P(7, Duzy, Int64)                  \
    P(8, Kwota, Double)                \
    P(9, Urodzony, Date)               \
    P(10, Chwila, DateTime)            \
    P(11, Adres, Object, TBenchAdres)  \
    P(12, Uwagi, String)               \
    P(13, Linie, StrList)
class TBenchRekord : public TObiekt {
    TAVRIX_CLASS(TBenchRekord, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TBENCHREKORD_POLA)
};

TAVRIX_DEFINE_RECORD(TBenchRekord, "Bench", TBENCHREKORD_POLA)

// A list of them (the documents of the XML and container benchmarks).
class TBenchListaRekordow : public TListaObiektow {
    TAVRIX_LISTA(TBenchListaRekordow, TListaObiektow)
};

TAVRIX_DEFINE_LISTA(TBenchListaRekordow, "Bench", TBenchRekord)

namespace {

// The values of one record as plain data.
struct TDane {
    QString Nazwisko, Imie;
    QByteArray Symbol;
    bool Aktywny = false;
    qint32 Wiek = 0;
    qint16 Numer = 0;
    quint32 Licznik = 0;
    qint64 Duzy = 0;
    // Urodzony and Chwila are day numbers held as doubles, for the Date and DateTime fields.
    double Kwota = 0, Urodzony = 0, Chwila = 0;
    QString Ulica, Miasto, Kod, Uwagi;
    // Linie stays empty when SaListy is false, and Wpisz then leaves the field untouched.
    QStringList Linie;
};

// True only when the record class has a type for field pLinie. Wartosci asks this again for every
// record.
bool SaListy()
{
    return TBenchRekord::Class()->TypPolaNr(TBenchRekord::pLinie) != nullptr;
}

// Example for i = 7: Nazwisko "Woźniak", Aktywny true, Wiek 25, Numer -14993, Kwota 2.25, Miasto
// "Kraków", Kod "17-107". Uwagi is empty because 7 % 3 is 1.
std::vector<TDane> Wartosci(int kRekordy)
{
    static const char* const nazwiska[] = {"Kowalski", "Wiśniewska", "Wójcik", "Kamiński", "Lewandowska",
                                           "Zieliński", "Szymańska", "Woźniak", "Dąbrowski", "Kozłowska"};
    static const char* const miasta[] = {"Łódź", "Kraków", "Gdańsk", "Poznań", "Wrocław", "Białystok"};
    std::vector<TDane> dane(kRekordy);
    for (int i = 0; i < kRekordy; ++i) {
        TDane& d = dane[size_t(i)];
        d.Nazwisko = QString::fromUtf8(nazwiska[i % 10]);
        d.Imie = QString::fromUtf8("Józef ") + QString::number(i);
        d.Symbol = "SYM-" + QByteArray::number(i % 997);
        d.Aktywny = (i & 1) != 0;
        d.Wiek = 18 + i % 80;
        // i % 30000 - 15000 lies in -15000..14999, so the cast to qint16 never truncates.
        d.Numer = qint16(i % 30000 - 15000);
        // The product wraps modulo 2^32 in unsigned arithmetic, so large indices still give
        // defined values; i = 1 gives 2654435761.
        d.Licznik = quint32(i) * 2654435761u;
        // This is 64-bit arithmetic; i = 0 gives -50000000000, which is outside the 32-bit range.
        d.Duzy = qint64(i) * 1000003LL - 50000000000LL;
        d.Kwota = i * 0.25 + 0.5;
        d.Urodzony = 20000 + i % 20000;
        // Chwila steps in quarter days: i = 5 gives 45001.25.
        d.Chwila = 45000 + (i % 1000) * 0.25;
        d.Ulica = QString::fromUtf8("ul. Żeromskiego ") + QString::number(i % 200);
        d.Miasto = QString::fromUtf8(miasta[i % 6]);
        d.Kod = QString::number(10 + i % 89) + QStringLiteral("-") + QString::number(100 + i % 900);
        // Only every third record carries a note; the others leave Uwagi as a null QString.
        d.Uwagi = (i % 3 == 0) ? QString::fromUtf8("Zażółć gęślą jaźń, uwaga nr ") + QString::number(i) : QString();
        if (SaListy())
            d.Linie = {QStringLiteral("pierwsza"), QString::fromUtf8("druga – ") + QString::number(i)};
    }
    return dane;
}

// Relies on Adres() returning an object to write into. Aktywny is passed as 1 or 0.
void Wpisz(TBenchRekord& r, const TDane& d)
{
    r.SetNazwisko(d.Nazwisko);
    r.SetImie(d.Imie);
    r.SetSymbol(d.Symbol);
    r.SetAktywny(d.Aktywny ? 1 : 0);
    r.SetWiek(d.Wiek);
    r.SetNumer(d.Numer);
    r.SetLicznik(d.Licznik);
    r.SetDuzy(d.Duzy);
    r.SetKwota(d.Kwota);
    r.SetUrodzony(d.Urodzony);
    r.SetChwila(d.Chwila);
    r.Adres()->SetUlica(d.Ulica);
    r.Adres()->SetMiasto(d.Miasto);
    r.Adres()->SetKod(d.Kod);
    r.SetUwagi(d.Uwagi);
    if (!d.Linie.isEmpty()) {
        // The lines are appended to the record's existing list object rather than set through a
        // setter, so the field is then marked as holding a value by hand.
        TStringList* linie = r.GetPoleStrings(TBenchRekord::pLinie);
        for (const QString& l : d.Linie)
            linie->Add(l);
        r.UstawMaWartoscPola(TBenchRekord::pLinie, true);
    }
}


}  // namespace
