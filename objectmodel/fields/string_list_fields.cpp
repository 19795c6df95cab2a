#include "objectmodel/fields/string_list_fields.h"

#include "foundation/text_conversion.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/core/comparison.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "objectmodel/core/value_text.h"

#include <QScopeGuard>

#include <algorithm>

TAVRIX_DEFINE_CLASS(TPoleStrList, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleWideStrList, "TypyPolBazowe")

const TPole::MetaClass* KlasaPolaStrList = nullptr;
const TPole::MetaClass* KlasaPolaWideStrList = nullptr;

// The string-list kinds of record fields get these classes.
void InicjujModulPolListTekstow()
{
    KlasaPolaStrList = TPoleStrList::Class();
    KlasaPolaWideStrList = TPoleWideStrList::Class();
}

void ZakonczModulPolListTekstow()
{
    KlasaPolaStrList = nullptr;
    KlasaPolaWideStrList = nullptr;
}

namespace {

// The lines of another field: its list when it is a string-list field, else its text
// split into lines (tmp holds them).
const TStrings& LinieInnegoPola(TPole* p_Pole, TStringList& tmp)
{
    if (auto* lista = dynamic_cast<IPoleListyTekstow*>(p_Pole))
        return *lista->ListaTekstow();
    if (p_Pole)
        tmp.SetText(p_Pole->JakoString());
    return tmp;
}

// Count first, then line by line with the given text order.
template <class Porownaj>
int16_t PorownajListy(const TStrings& a, const TStrings& b, Porownaj p_Porownaj)
{
    if (a.Count() != b.Count())
        return a.Count() > b.Count() ? 1 : -1;
    for (int32_t i = 0; i < a.Count(); ++i) {
        const int wynik = p_Porownaj(a.Strings(i), b.Strings(i));
        if (wynik != 0)
            return wynik < 0 ? -1 : 1;
    }
    return 0;
}

void UsunZnakiSterujace(TStringList& p_Lista)
{
    for (int32_t i = 0; i < p_Lista.Count(); ++i) {
        QString czyste;
        RemoveControlChars(p_Lista.Strings(i), czyste);
        if (czyste != p_Lista.Strings(i))
            p_Lista.SetStrings(i, czyste);
    }
}

void KopiujLinie(TStringList& p_Cel, TPole* p_Zrodlo)
{
    TStringList tmp;
    const TStrings& linie = LinieInnegoPola(p_Zrodlo, tmp);
    if (&linie == &p_Cel)
        return;
    p_Cel.Clear();
    p_Cel.AddStrings(linie);
}

// The line count of a list read from a stream: each line takes at least its length code.
// The list is sized for it up front only when the stream has shown it can hold that
// many lines; otherwise it grows with the lines that really arrive.
int32_t WczytajLiczbeLinii(TStream* Strumien, TStringList& p_Lista)
{
    const int32_t ile = WczytajIndeks(Strumien);
    SprawdzMiejsceWStrumieniu(Strumien, ile, 1);
    constexpr int32_t PojemnoscBezRozmiaru = 4096;
    p_Lista.SetCapacity(RozmiarStrumieniaZnany(Strumien) ? ile : std::min(ile, PojemnoscBezRozmiaru));
    return ile;
}

// The lines of a text read into a list. Unlike the list's own text setter this does not
// stop at NUL: a line that holds one comes back whole, as the binary form gives it. A
// final line break adds no empty line.
// p_TylkoCRLF: the list's own text form, whose writer ends every line with CR LF, ends
// lines only there, so that a lone CR or LF inside a line (which the binary form keeps)
// reads back as written. Otherwise (a text that was a string field's) CR, LF and CR LF
// each end a line, as the text setter splits it.
void UstawLinieTekstu(TStringList& p_Lista, const QString& p_Tekst, bool p_TylkoCRLF)
{
    p_Lista.BeginUpdate();
    const auto koniec = qScopeGuard([&p_Lista] { p_Lista.EndUpdate(); });
    p_Lista.Clear();
    const qsizetype dlugosc = p_Tekst.size();
    qsizetype p = 0;
    while (p < dlugosc) {
        const qsizetype start = p;
        if (p_TylkoCRLF) {
            const qsizetype crlf = p_Tekst.indexOf(QLatin1StringView("\r\n"), p);
            p = crlf < 0 ? dlugosc : crlf;
            p_Lista.Add(p_Tekst.mid(start, p - start));
            p += 2;
            continue;
        }
        while (p < dlugosc && p_Tekst.at(p) != QLatin1Char('\r') && p_Tekst.at(p) != QLatin1Char('\n'))
            ++p;
        p_Lista.Add(p_Tekst.mid(start, p - start));
        if (p < dlugosc && p_Tekst.at(p) == QLatin1Char('\r'))
            ++p;
        if (p < dlugosc && p_Tekst.at(p) == QLatin1Char('\n'))
            ++p;
    }
}

// Every line followed by CR LF, whatever line break the list was given, as the reader
// above takes them.
void ZapiszTekstListy(TZapisywaczTekstu* Zapisywacz, const TStrings& p_Lista)
{
    qsizetype rozmiar = 0;
    for (int32_t i = 0; i < p_Lista.Count(); ++i)
        rozmiar += p_Lista.Strings(i).size() + 2;
    QString tekst;
    tekst.reserve(rozmiar);
    for (int32_t i = 0; i < p_Lista.Count(); ++i) {
        tekst += p_Lista.Strings(i);
        tekst += QLatin1StringView("\r\n");
    }
    Zapisywacz->ZwiekszAkapit();
    Zapisywacz->NowaLinia();
    Zapisywacz->ZapiszTekst(tekst);
    Zapisywacz->ZmniejszAkapit();
}

}  // namespace

// --- TPoleStrList -------------------------------------------------------------------

void TPoleStrList::ZerujDane()
{
    Wartosc.Clear();
}

bool TPoleStrList::PoleMaWartosc(int16_t)
{
    return Wartosc.Count() > 0;
}

void TPoleStrList::UstawMaWartoscPola(int16_t, bool Ma)
{
    if (!Ma)
        Wartosc.Clear();
}

QString TPoleStrList::PobierzJakoString()
{
    return Wartosc.Text();
}

void TPoleStrList::UstawJakoString(const QString& p_Wartosc)
{
    Wartosc.SetText(p_Wartosc);
}

QString TPoleStrList::OpisTekstowy()
{
    QString wynik;
    JoinTrimmedStrings(Wartosc, QStringLiteral(", "), wynik);
    return wynik;
}

void TPoleStrList::UsunZnakiSterujZPol(bool)
{
    UsunZnakiSterujace(Wartosc);
}

int16_t TPoleStrList::WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz)
{
    const TRozmiarLiter rozmLiter = p_Porownywacz ? p_Porownywacz->RozmLiter : rlRozmLiterNiewazny;
    const uint32_t locale = p_Porownywacz ? p_Porownywacz->LocaleID : LocaleWin1250Alt;
    TStringList tmp;
    return PorownajListy(Wartosc, LinieInnegoPola(p_Pole, tmp), [&](const QString& a, const QString& b) {
        return PorownajTekstyWgLocale(a, b, rozmLiter, locale);
    });
}

void TPoleStrList::WykonajKopiowanie(TPole* p_Pole, TKopierDanych*)
{
    KopiujLinie(Wartosc, p_Pole);
}

void TPoleStrList::WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz)
{
    ZapiszIndeks(Wartosc.Count(), Strumien);
    for (int32_t i = 0; i < Wartosc.Count(); ++i)
        ZapiszStringWStrumieniu(Wartosc.Strings(i), Strumien, Zapisywacz);
}

void TPoleStrList::WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    Wartosc.Clear();
    const int32_t ile = WczytajLiczbeLinii(Strumien, Wartosc);
    for (int32_t i = 0; i < ile; ++i) {
        QString linia;
        WczytajStringZeStrumienia(linia, Strumien, Odczytywacz);
        Wartosc.Add(linia);
    }
}

void TPoleStrList::WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz)
{
    ZapiszTekstListy(Zapisywacz, Wartosc);
}

void TPoleStrList::WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    Zapisywacz->ZapiszListeString(&Wartosc, p_NazwaObiektu);
}

void TPoleStrList::WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz)
{
    if (Odczytywacz->Parser->Token() == toWString)
        UstawLinieTekstu(Wartosc, QString::fromUtf8(Odczytywacz->WczytajTekstAnsi()), true);
    else
        UstawLinieTekstu(Wartosc, Odczytywacz->WczytajTekst(), true);
}

// --- TPoleWideStrList ---------------------------------------------------------------

void TPoleWideStrList::ZerujDane()
{
    Wartosc.Clear();
}

bool TPoleWideStrList::PoleMaWartosc(int16_t)
{
    return Wartosc.Count() > 0;
}

void TPoleWideStrList::UstawMaWartoscPola(int16_t, bool Ma)
{
    if (!Ma)
        Wartosc.Clear();
}

QString TPoleWideStrList::PobierzJakoString()
{
    return Win1250NaString(Wartosc.Text().toUtf8());
}

void TPoleWideStrList::UstawJakoString(const QString& p_Wartosc)
{
    Wartosc.SetText(QString::fromUtf8(StringNaWin1250(p_Wartosc)));
}

Variant TPoleWideStrList::PobierzJakoVariant()
{
    return Variant::FromOleStr(Wartosc.Text());
}

void TPoleWideStrList::UstawJakoVariant(const Variant& p_Wartosc)
{
    Wartosc.SetText(p_Wartosc.ToWideString());
}

QString TPoleWideStrList::OpisTekstowy()
{
    const QString tekst = Wartosc.Text();
    qsizetype poczatek = 0;
    qsizetype koniec = tekst.size();
    while (poczatek < koniec && tekst.at(poczatek).unicode() < 33)
        ++poczatek;
    while (koniec > poczatek && tekst.at(koniec - 1).unicode() < 33)
        --koniec;
    QString wynik = tekst.mid(poczatek, koniec - poczatek);
    wynik.remove(QLatin1Char('\n'));
    wynik.replace(QLatin1Char('\r'), QLatin1Char(' '));
    while (wynik.contains(QLatin1String("  ")))
        wynik.replace(QLatin1String("  "), QLatin1String(" "));
    return wynik;
}

void TPoleWideStrList::UsunZnakiSterujZPol(bool)
{
    UsunZnakiSterujace(Wartosc);
}

int16_t TPoleWideStrList::WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz)
{
    const TRozmiarLiter rozmLiter = p_Porownywacz ? p_Porownywacz->RozmLiter : rlRozmLiterNiewazny;
    const uint32_t locale = p_Porownywacz ? p_Porownywacz->LocaleID : LocaleWin1250Alt;
    TStringList tmp;
    return PorownajListy(Wartosc, LinieInnegoPola(p_Pole, tmp), [&](const QString& a, const QString& b) {
        return PorownajTekstyWideWgLocale(a, b, rozmLiter, locale);
    });
}

void TPoleWideStrList::WykonajKopiowanie(TPole* p_Pole, TKopierDanych*)
{
    KopiujLinie(Wartosc, p_Pole);
}

void TPoleWideStrList::WykonajZapis(TStream* Strumien, TZapisywaczDanych*)
{
    ZapiszIndeks(Wartosc.Count(), Strumien);
    for (int32_t i = 0; i < Wartosc.Count(); ++i)
        ZapiszRawByteString(Wartosc.Strings(i).toUtf8(), Strumien);
}

void TPoleWideStrList::WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych*)
{
    Wartosc.Clear();
    const int32_t ile = WczytajLiczbeLinii(Strumien, Wartosc);
    for (int32_t i = 0; i < ile; ++i) {
        QString linia;
        WczytajUTF8WideString(linia, Strumien);
        Wartosc.Add(linia);
    }
}

void TPoleWideStrList::WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz)
{
    ZapiszTekstListy(Zapisywacz, Wartosc);
}

void TPoleWideStrList::WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu)
{
    Zapisywacz->ZapiszListeWideString(&Wartosc, p_NazwaObiektu);
}

void TPoleWideStrList::WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz)
{
    const bool ansi = Odczytywacz->Parser->Token() == toString;
    const bool byloTekstowe = ansi && FunPoleByloTekstowe && Odczytywacz->OdczObiekt &&
                              FunPoleByloTekstowe(Odczytywacz->OdczObiekt, Odczytywacz->OdczPole,
                                                  Odczytywacz->OdczTunel);
    const QByteArray bajty = Odczytywacz->WczytajTekstAnsi();
    if (byloTekstowe)
        UstawLinieTekstu(Wartosc, Win1250NaString(bajty), false);
    else
        UstawLinieTekstu(Wartosc, Odczytywacz->DekodujTrescUTF8(bajty), true);
}
