// TListaBazowa: list steps in paths ("[3]", "[Max]", "[?]", "[Kod=PL;Nazwa='x']") and the
// field-level requests applied to every item.
#include "objectmodel/lists/list_base.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_paths.h"
#include "objectmodel/records/record.h"
#include "objectmodel/lists/owning_lists.h"
#include "platform/rtl/ascii_text.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/string_list.h"

#include <algorithm>
#include <vector>

namespace {

// Marked noreturn because callers such as KlasaIPole and KrokPola carry on after calling it as if
// the path were valid; the formatted error carries the caller's tag and the whole path.
[[noreturn]] void BlednaSciezka(const QString& p_Znacznik, const QString& p_Sciezka)
{
    PodniesWyjatekFmt(QStringLiteral("%s: Błędna ścieżka : %s"), {p_Znacznik, p_Sciezka});
}

}  // namespace

// Resolves a path by class alone, without items: "Self" is the list class with field -1, a list
// step leads to the item class, and whatever follows the step is resolved by that item class. For
// "[3].Nazwa", koniec=2, the '.' at 3 is skipped, and "Nazwa" goes to the item class. The text
// inside the brackets is never examined here.
const TObiektBazowy::MetaClass* TListaBazowa::MetaClass::KlasaIPole(const QString& p_Sciezka,
                                                                     int16_t& p_IDPola) const
{
    if (SameText(QLatin1String("Self"), p_Sciezka)) {
        p_IDPola = -1;
        return this;
    }
    // A parent step raises at class level, whereas the object-level ObiektIPole hands it to
    // KrokDoRodzica.
    if (p_Sciezka.startsWith(QLatin1Char('^')))
        BlednaSciezka(ClassName() + QStringLiteral(".KIP"), p_Sciezka);
    // Any other text, such as a plain field name, answers nil, because a list has no fields of its
    // own here.
    if (!p_Sciezka.startsWith(QLatin1Char('[')))
        return nullptr;
    // Only a list that names its item class knows what a step leads to.
    const TKlasaObiektu klasa = KlasaObiektowListy();
    const qsizetype koniec = p_Sciezka.indexOf(QLatin1Char(']'));
    // An untyped list, or a step without a closing "]", raises rather than answering nil.
    if (!klasa || koniec < 0)
        BlednaSciezka(ClassName() + QStringLiteral(".KIP"), p_Sciezka);
    qsizetype dalej = koniec + 1;
    if (dalej < p_Sciezka.size() && p_Sciezka.at(dalej) == QLatin1Char('.'))
        ++dalej;
    // "[3]" and "[3]." both end here, giving the item class itself with field -1.
    if (dalej >= p_Sciezka.size()) {
        p_IDPola = -1;
        return klasa;
    }
    return klasa->KlasaIPole(p_Sciezka.mid(dalej), p_IDPola);
}

namespace {

// A list step at the start of a path: its inner text and the rest after "]" (one "."
// after it dropped). False when the path does not start with a complete step.
bool OdetnijKrok(const QString& p_Sciezka, QString& p_Krok, QString& p_Reszta)
{
    if (!p_Sciezka.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype koniec = p_Sciezka.indexOf(QLatin1Char(']'));
    if (koniec < 0)
        return false;
    // For "[Kod=PL].Nazwa", koniec=7, the step is "Kod=PL" and the rest is "Nazwa". The first "]"
    // in the path ends the step wherever it stands.
    p_Krok = p_Sciezka.mid(1, koniec - 1);
    qsizetype dalej = koniec + 1;
    if (dalej < p_Sciezka.size() && p_Sciezka.at(dalej) == QLatin1Char('.'))
        ++dalej;
    p_Reszta = p_Sciezka.mid(dalej);
    return true;
}

bool JestMax(const QString& p_Krok)
{
    // Case-insensitive, so "max" and "MAX" also select the last item.
    return p_Krok.compare(QLatin1String("Max"), Qt::CaseInsensitive) == 0;
}

// name=value pairs separated by ";", a value bare or in single quotes. False for an
// invalid selector or one without pairs.
bool CzytajSelektor(const QString& p_Krok, TVarRecArray& p_Nazwy, TVarRecArray& p_Wartosci)
{
    // Trace of "Kod=PL;Nazwa='a;b'" (length 18): rowna=3 gives Kod with bare value PL up to the
    // ';' at 6, and poz becomes 7. Then rowna=12 gives Nazwa; the quote at 13 closes at 17, giving
    // a;b, and poz=18 ends the loop. Text after the last ';' that contains no "=" is ignored.
    const qsizetype dl = p_Krok.size();
    qsizetype poz = 0;
    for (;;) {
        const qsizetype rowna = p_Krok.indexOf(QLatin1Char('='), poz);
        if (rowna < 0)
            break;
        // An empty name, as in "=PL", rejects the whole selector.
        if (rowna == poz)
            return false;
        const QString nazwa = p_Krok.mid(poz, rowna - poz);
        qsizetype w = rowna + 1;
        // A "=" at the very end leaves no value, so the selector is rejected.
        if (w >= dl)
            return false;
        QString wartosc;
        // A quoted value may contain ';' but no quote, and a quoted empty value '' is accepted.
        if (p_Krok.at(w) == QLatin1Char('\'')) {
            const qsizetype zamkniecie = p_Krok.indexOf(QLatin1Char('\''), w + 1);
            if (zamkniecie < 0)
                return false;
            wartosc = p_Krok.mid(w + 1, zamkniecie - w - 1);
            poz = zamkniecie + 1;
            // After the closing quote, only ';' or the end of the step may follow.
            if (poz < dl) {
                if (p_Krok.at(poz) != QLatin1Char(';'))
                    return false;
                ++poz;
            }
        } else {
            const qsizetype srednik = p_Krok.indexOf(QLatin1Char(';'), w);
            wartosc = p_Krok.mid(w, srednik < 0 ? -1 : srednik - w);
            // An empty bare value, as in "Kod=;x=1", rejects the selector.
            if (wartosc.isEmpty())
                return false;
            poz = srednik < 0 ? dl : srednik + 1;
        }
        p_Nazwy.emplace_back(nazwa);
        p_Wartosci.emplace_back(wartosc);
    }
    // A step without any "=", for example "abc", yields no pairs and is therefore not a selector.
    return !p_Nazwy.empty();
}

// The step of the path operations on fields: "?" (every item: -1 is returned), "Max"
// or a decimal number converted strictly (EConvertError otherwise).
int32_t KrokPola(TListaBazowa* p_Lista, const QString& p_Sciezka, const QString& p_Znacznik, QString& p_Reszta,
                 bool& p_Kazdy)
{
    QString krok;
    if (!OdetnijKrok(p_Sciezka, krok, p_Reszta))
        BlednaSciezka(p_Znacznik, p_Sciezka);
    // "?" is compared exactly; the -1 returned for it is never used as a position, because every
    // caller checks p_Kazdy first.
    p_Kazdy = krok == QLatin1String("?");
    if (p_Kazdy)
        return -1;
    if (JestMax(krok))
        return p_Lista->IleObiektow() - 1;
    return StrToInt(krok);
}

// Characters below 33 off both ends.
QString Przytnij(const QString& p_Tekst)
{
    // Codes below 33 are the space and the control characters, so "\t a \r\n" becomes "a".
    qsizetype a = 0;
    qsizetype b = p_Tekst.size();
    while (a < b && p_Tekst.at(a).unicode() < 33)
        ++a;
    while (b > a && p_Tekst.at(b - 1).unicode() < 33)
        --b;
    return p_Tekst.mid(a, b - a);
}

// The range p_Od..p_Do (either way round) inside a list of p_Ile items; False when none.
bool Zakres(int32_t p_Ile, int32_t& p_Od, int32_t& p_Do, int32_t& p_Krok)
{
    // Clamps the near end of the range into the list and reports the walking direction. With 5
    // items, 0..MaxInt becomes 0..4 with step 1, MaxInt..2 becomes 4..2 with step -1, and 7..9
    // answers False. An empty list never yields a range.
    if (p_Ile == 0)
        return false;
    if (p_Od > p_Do) {
        if (p_Do >= p_Ile || p_Od < 0)
            return false;
        p_Od = std::min(p_Od, p_Ile - 1);
        p_Do = std::max(p_Do, 0);
        p_Krok = -1;
    } else {
        if (p_Od >= p_Ile || p_Do < 0)
            return false;
        p_Do = std::min(p_Do, p_Ile - 1);
        p_Od = std::max(p_Od, 0);
        p_Krok = 1;
    }
    return true;
}

// Runs once during static initialization and installs the list-step hook of KrokiSciezki; the bool
// itself is never read. The hook answers nil for nil or for a non-list, and it never creates
// items.
const bool HakZainstalowany = [] {
    KrokiSciezki().ElementListy = [](TObiektBazowy* p_Lista, const QString& p_Krok) -> TObiektBazowy* {
        return p_Lista && p_Lista->InheritsFrom(TListaBazowa::Class())
                   ? static_cast<TListaBazowa*>(p_Lista)->ElementWgKroku(p_Krok, false)
                   : nullptr;
    };
    return true;
}();

}  // namespace

// ---- paths ----

TObiektBazowy* TListaBazowa::ElementWgKroku(const QString& p_Krok, bool p_Tworz)
{
    // The step is tried as "Max" first, then as a decimal number, then as a selector. A number
    // outside 0..count-1, including a negative one, answers nil.
    if (JestMax(p_Krok))
        return GetObiekty(IleObiektow() - 1);
    bool liczba = false;
    const int32_t nr = p_Krok.toInt(&liczba, 10);
    if (liczba)
        return GetObiekty(nr);
    TVarRecArray nazwy;
    TVarRecArray wartosci;
    if (!CzytajSelektor(p_Krok, nazwy, wartosci))
        return nullptr;
    int32_t gdzie = -1;
    // The search runs from the end, with case mattering, so among several matches the last one is
    // chosen.
    if (JestObiekt(nazwy, wartosci, gdzie, rlRozmLiterWazny, rwOdKonca, MaxInt))
        return GetObiekty(gdzie);
    // Creation happens only in lists derived from TListaObiektow; the appended item receives the
    // selector's names and values through WpiszDane.
    if (!p_Tworz || !InheritsFrom(TListaObiektow::Class()))
        return nullptr;
    auto* nowy = static_cast<TObiekt*>(DodajObiekt(nullptr, MaxInt));
    nowy->WpiszDane(nazwy, wartosci);
    return nowy;
}

// Resolution order is "Self", then a parent step through KrokDoRodzica, then one list step whose
// rest is resolved by the selected item. For "[Max].Kod", the last item resolves "Kod".
TObiektBazowy* TListaBazowa::ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz)
{
    if (SameText(QLatin1String("Self"), p_Sciezka)) {
        p_IDPola = -1;
        return this;
    }
    if (TObiektBazowy* cel = nullptr; KrokDoRodzica(*this, p_Sciezka, p_IDPola, p_Tworz, cel))
        return cel;
    QString krok;
    QString reszta;
    if (!OdetnijKrok(p_Sciezka, krok, reszta))
        return nullptr;
    TObiektBazowy* element = ElementWgKroku(krok, p_Tworz);
    if (!element)
        return nullptr;
    // A step with nothing after it selects the item itself, with field -1.
    if (reszta.isEmpty()) {
        p_IDPola = -1;
        return element;
    }
    return element->ObiektIPole(reszta, p_IDPola, p_Tworz);
}

// True when any item has the feature in that field; nil entries are skipped, and an empty list
// answers False.
bool TListaBazowa::PoleNrMaCeche(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter)
{
    for (int32_t i = 0; i < IleObiektow(); ++i)
        if (TObiektBazowy* o = GetObiekty(i); o && o->PoleNrMaCeche(p_NrPola, p_Cecha, p_RozmLiter))
            return true;
    return false;
}

bool TListaBazowa::PoleMaCeche(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter)
{
    QString reszta;
    bool kazdy = false;
    const int32_t nr = KrokPola(this, p_Sciezka, QStringLiteral("PMC"), reszta, kazdy);
    // A single step asks only that item; a position outside the list or a nil entry answers False.
    if (!kazdy) {
        TObiektBazowy* o = GetObiekty(nr);
        return o && o->PoleMaCeche(reszta, p_Cecha, p_RozmLiter);
    }
    for (int32_t i = 0; i < IleObiektow(); ++i)
        if (TObiektBazowy* o = GetObiekty(i); o && o->PoleMaCeche(reszta, p_Cecha, p_RozmLiter))
            return true;
    return false;
}

int16_t TListaBazowa::PorownajPoleNrZCecha(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                           uint32_t p_LocaleID)
{
    // An empty list compares an unassigned value with the feature. Otherwise the first non-zero
    // item result wins, and 0 means every item matched. A list holding only nil entries therefore
    // gives 0.
    if (ListaPusta())
        return PorownajWariantZCecha(Unassigned(), p_Cecha, p_RozmLiter, p_LocaleID);
    for (int32_t i = 0; i < IleObiektow(); ++i)
        if (TObiektBazowy* o = GetObiekty(i))
            if (const int16_t r = o->PorownajPoleNrZCecha(p_NrPola, p_Cecha, p_RozmLiter, p_LocaleID))
                return r;
    return 0;
}

int16_t TListaBazowa::PorownajPoleONazwieZCecha(const QString& p_Sciezka, const TVarRec& p_Cecha,
                                                TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    QString reszta;
    bool kazdy = false;
    const int32_t nr = KrokPola(this, p_Sciezka, QStringLiteral("PPONZC"), reszta, kazdy);
    // A single step, or "[?]" on an empty list, compares that item, or an unassigned value when
    // the item is nil or out of range.
    if (!kazdy || ListaPusta()) {
        TObiektBazowy* o = kazdy ? nullptr : GetObiekty(nr);
        return o ? o->PorownajPoleONazwieZCecha(reszta, p_Cecha, p_RozmLiter, p_LocaleID)
                 : PorownajWariantZCecha(Unassigned(), p_Cecha, p_RozmLiter, p_LocaleID);
    }
    for (int32_t i = 0; i < IleObiektow(); ++i)
        if (TObiektBazowy* o = GetObiekty(i))
            if (const int16_t r = o->PorownajPoleONazwieZCecha(reszta, p_Cecha, p_RozmLiter, p_LocaleID))
                return r;
    return 0;
}

void TListaBazowa::ZerujPole(const QString& p_Sciezka)
{
    QString reszta;
    bool kazdy = false;
    const int32_t nr = KrokPola(this, p_Sciezka, QStringLiteral("ZP"), reszta, kazdy);
    // A position outside the list clears nothing and raises nothing.
    if (!kazdy) {
        if (TObiektBazowy* o = GetObiekty(nr))
            o->ZerujPole(reszta);
        return;
    }
    for (int32_t i = 0; i < IleObiektow(); ++i)
        if (TObiektBazowy* o = GetObiekty(i))
            o->ZerujPole(reszta);
}

// ---- requests to every item ----

void TListaBazowa::ZerujDanePol(const TVarRecArray& p_KtorePola)
{
    // Walks from the last item to the first through the backward enumerator, skipping nil entries.
    for (TObiektBazowy* o : ListaOdKonca())
        if (o)
            o->ZerujDanePol(p_KtorePola);
}

void TListaBazowa::ZerujDaneOprocz(const TVarRecArray& p_PominPola)
{
    for (TObiektBazowy* o : ListaOdKonca())
        if (o)
            o->ZerujDaneOprocz(p_PominPola);
}

void TListaBazowa::PrzytnijPolaWgRozm(bool p_Trymuj)
{
    // Walks forward by index, reading the count again on each pass.
    for (int32_t i = 0; i < IleObiektow(); ++i)
        if (TObiektBazowy* o = GetObiekty(i))
            o->PrzytnijPolaWgRozm(p_Trymuj);
}

void TListaBazowa::TrymujPolaTekstowe(bool p_PodobiektyTez)
{
    for (TObiektBazowy* o : ListaOdKonca())
        if (o)
            o->TrymujPolaTekstowe(p_PodobiektyTez);
}

void TListaBazowa::UsunZnakiSterujZPol(bool p_PodobiektyTez)
{
    for (TObiektBazowy* o : ListaOdKonca())
        if (o)
            o->UsunZnakiSterujZPol(p_PodobiektyTez);
}

// ---- column services ----

QString TListaBazowa::ListaWartosci(const std::function<QString(TObiektBazowy*)>& p_Tekst,
                                    const QString& p_Separator, TDuplicates p_Duplikaty, TRozmiarLiter p_RozmLiter,
                                    bool p_Trymuj, bool p_PominPuste, bool p_Posortuj, int32_t p_ZacznijOd,
                                    int32_t p_ZakonczNa)
{
    // With any duplicate mode other than dupAccept, a sorted string list with case sensitivity
    // taken from p_RozmLiter filters the texts. Each text carries its item position, so the result
    // can be put back into range order. For the items "b", "a", "a" over 0..2 with duplicates
    // ignored and no sorting, the result is "b;a".
    int32_t od = p_ZacznijOd;
    int32_t doPoz = p_ZakonczNa;
    int32_t krok = 1;
    if (!Zakres(IleObiektow(), od, doPoz, krok))
        return QString();
    TStringList wartosci;
    if (p_Duplikaty != dupAccept) {
        wartosci.SetDuplicates(p_Duplikaty);
        wartosci.SetCaseSensitive(p_RozmLiter == rlRozmLiterWazny);
        wartosci.SetSorted(true);
    }
    for (int32_t i = od;; i += krok) {
        TObiektBazowy* o = GetObiekty(i);
        QString tekst = o ? p_Tekst(o) : QString();
        if (p_Trymuj)
            tekst = Przytnij(tekst);
        // The emptiness test uses the trimmed text, so a text of blanks alone counts as empty even
        // when p_Trymuj is off.
        if (!p_PominPuste || !Przytnij(tekst).isEmpty())
            wartosci.AddObject(tekst, IntToObject(i));
        if (i == doPoz)
            break;
    }
    std::vector<std::pair<intptr_t, QString>> wynik;
    for (int32_t i = 0; i < wartosci.Count(); ++i)
        wynik.emplace_back(ObjectToInt(wartosci.Objects(i)), wartosci.Strings(i));
    // Sorted only when asked: otherwise back into the order of the range.
    if (p_Duplikaty != dupAccept && !p_Posortuj)
        std::sort(wynik.begin(), wynik.end(), [krok](const auto& a, const auto& b) {
            // A backward range keeps descending positions.
            return krok > 0 ? a.first < b.first : a.first > b.first;
        });
    QString tekst;
    bool pierwszy = true;
    for (const auto& [poz, wartosc] : wynik) {
        // Each value is trimmed again at joining and empty ones are left out, so the separator
        // appears only between kept values.
        const QString w = Przytnij(wartosc);
        if (w.isEmpty())
            continue;
        if (!pierwszy)
            tekst += p_Separator;
        tekst += w;
        pierwszy = false;
    }
    return tekst;
}

QString TListaBazowa::DajListeWartPola(int16_t p_NrPola, const QString& p_Separator, TDuplicates p_Duplikaty,
                                       TRozmiarLiter p_RozmLiter, bool p_Trymuj, bool p_PominPuste, bool p_Posortuj,
                                       int32_t p_ZacznijOd, int32_t p_ZakonczNa)
{
    // nil entries never reach the lambda; they contribute empty text.
    return ListaWartosci([p_NrPola](TObiektBazowy* o) { return o->GetTekstowo(p_NrPola); }, p_Separator,
                         p_Duplikaty, p_RozmLiter, p_Trymuj, p_PominPuste, p_Posortuj, p_ZacznijOd, p_ZakonczNa);
}

QString TListaBazowa::DajListeWartPola(const QString& p_SciezkaPola, const QString& p_Separator,
                                       TDuplicates p_Duplikaty, TRozmiarLiter p_RozmLiter, bool p_Trymuj,
                                       bool p_PominPuste, bool p_Posortuj, int32_t p_ZacznijOd, int32_t p_ZakonczNa)
{
    // The field number is looked up on the first item's class and then used for every item. When
    // the first entry is nil or the name gives no number, each item reads the path on its own.
    if (TObiektBazowy* pierwszy = GetObiekty(0)) {
        const int16_t nr = pierwszy->Klasa()->NrPolaONazwie(p_SciezkaPola);
        if (nr >= 0)
            return DajListeWartPola(nr, p_Separator, p_Duplikaty, p_RozmLiter, p_Trymuj, p_PominPuste, p_Posortuj,
                                    p_ZacznijOd, p_ZakonczNa);
    }
    return ListaWartosci([&](TObiektBazowy* o) { return o->GetTekstowoWgSciezki(p_SciezkaPola); }, p_Separator,
                         p_Duplikaty, p_RozmLiter, p_Trymuj, p_PominPuste, p_Posortuj, p_ZacznijOd, p_ZakonczNa);
}

double TListaBazowa::DajSumeWartPola(int16_t p_NrPola, int32_t p_ZacznijOd, int32_t p_ZakonczNa)
{
    // Sums over the same clamped range as the value list. Only record items whose field has a
    // value take part, so the values 2, unset and 3.5 give 5.5, and an empty range gives 0.
    int32_t od = p_ZacznijOd;
    int32_t doPoz = p_ZakonczNa;
    int32_t krok = 1;
    if (!Zakres(IleObiektow(), od, doPoz, krok))
        return 0;
    Variant suma(0.0);
    for (int32_t i = od;; i += krok) {
        auto* rekord = dynamic_cast<TObiekt*>(GetObiekty(i));
        if (rekord && rekord->PoleMaWartosc(p_NrPola))
            suma = suma + rekord->GetVariantowo(p_NrPola);
        if (i == doPoz)
            break;
    }
    return suma.ToDouble();
}

void TListaBazowa::WpiszDoStrings(TStrings* p_Strings, int16_t p_IDPola, bool p_BezObjects, bool p_ZerujListe)
{
    // EndUpdate runs on both the normal and the exception path, so the update count stays
    // balanced. The strings are cleared only when p_ZerujListe is set.
    p_Strings->BeginUpdate();
    try {
        if (p_ZerujListe) {
            p_Strings->Clear();
            p_Strings->SetCapacity(IleObiektow());
        }
        for (int32_t i = 0; i < IleObiektow(); ++i) {
            TObiektBazowy* o = GetObiekty(i);
            // A nil entry still adds a line, with empty text and a nil object; p_BezObjects stores
            // nil for every line.
            p_Strings->AddObject(o ? o->GetTekstowo(p_IDPola) : QString(), p_BezObjects ? nullptr : o);
        }
    } catch (...) {
        p_Strings->EndUpdate();
        throw;
    }
    p_Strings->EndUpdate();
}

void TListaBazowa::WpiszDaneDoPol(const TVarRecArray& p_KtorePola, const TVarRecArray& p_JakieWartosci)
{
    // Only record items receive the values; other entries are skipped.
    for (int32_t i = 0; i < IleObiektow(); ++i)
        if (auto* rekord = dynamic_cast<TObiekt*>(GetObiekty(i)))
            rekord->WpiszDane(p_KtorePola, p_JakieWartosci);
}

bool TListaBazowa::WpiszDoPolObiektowOCechach(const TVarRecArray& p_DoPol, const TVarRecArray& p_WpiszWartosci,
                                              const TVarRecArray& p_PolaCech, const TVarRecArray& p_WartosciCech,
                                              TRozmiarLiter p_RozmLiter)
{
    // True when at least one record matched the features and received the values.
    bool cos = false;
    for (int32_t i = 0; i < IleObiektow(); ++i) {
        auto* rekord = dynamic_cast<TObiekt*>(GetObiekty(i));
        if (rekord && rekord->MaCechy(p_PolaCech, p_WartosciCech, p_RozmLiter)) {
            rekord->WpiszDane(p_DoPol, p_WpiszWartosci);
            cos = true;
        }
    }
    return cos;
}
