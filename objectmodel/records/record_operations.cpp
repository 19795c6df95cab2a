// TObiekt: initialisation, clearing, trimming, features, comparison, descriptions,
// fingerprints of selected fields and the walk over the tree.
//
// Every operation that reads or writes fields for a caller holds this object's lock
// through TBlokadaObiektu, so an exception never leaves the object locked; the
// per-field steps and the comparison steps run inside such operations and take none.
#include "objectmodel/records/record_operations.h"

#include "foundation/text_conversion.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/core/comparison.h"
#include "objectmodel/fields/date_fields.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/core/object_paths.h"
#include "objectmodel/records/record.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/core/value_text.h"

#include <algorithm>
#include <climits>
#include <set>

namespace {

// ---- field lists ----

// A path element: a short string, an 8-bit string or a Unicode string.
bool JestSciezka(const TVarRec& V)
{
    // Only the three string kinds count as a path; an integer is taken as a field number by every
    // caller before this test is made, and any other kind ends in a wrong-index error.
    return V.Kind() == vtString || V.Kind() == vtAnsiString || V.Kind() == vtUnicodeString;
}

// The two 8-bit kinds are passed through Win1250NaString, and every other kind is read as a
// Unicode string, so this must only be called after JestSciezka has returned true.
QString TekstSciezki(const TVarRec& V)
{
    switch (V.Kind()) {
    case vtString:
        return Win1250NaString(V.VString());
    case vtAnsiString:
        return Win1250NaString(V.VAnsiString());
    default:
        return V.VUnicodeString();
    }
}

// Never returns normally. The tag names the calling operation (such as "WD" or "ZDP"), so the
// message shows which operation met an index that is neither an integer nor a path.
[[noreturn]] void BlednyTypIndeksuOperacji(const char* p_Znacznik)
{
    PodniesWyjatekFmt(QStringLiteral("%s: Błędny typ indeksu"), {QString::fromLatin1(p_Znacznik)});
}

// Used when a path does not resolve, or when a list allows only field names and an entry carries
// more than a head; the rejected part is quoted in the message.
[[noreturn]] void BlednePodpole(const char* p_Znacznik, const QString& p_Sciezka)
{
    PodniesWyjatekFmt(QStringLiteral("%s: Błędne podpole = \"%s\""), {QString::fromLatin1(p_Znacznik), p_Sciezka});
}

// Used when a path goes on past a field that is not an object, so there is nothing to descend
// into; the whole path is quoted.
[[noreturn]] void BlednyTypPola(const char* p_Znacznik, const QString& p_Sciezka)
{
    PodniesWyjatekFmt(QStringLiteral("%s: Błędny typ pola %s"), {QString::fromLatin1(p_Znacznik), p_Sciezka});
}

// A values array shorter than its field list is refused before anything is read or
// changed (it would otherwise be read past its end).
void SprawdzLiczbeWartosci(const char* p_Znacznik, const TVarRecArray& p_Pola, const TVarRecArray& p_Wartosci)
{
    // More values than fields is allowed: the loops run over the field list only, so with 2 fields
    // and 3 values the third value is ignored, while 3 fields and 2 values is refused.
    if (p_Wartosci.size() < p_Pola.size())
        PodniesWyjatekFmt(QStringLiteral("%s: Błędna liczba wartości"), {QString::fromLatin1(p_Znacznik)});
}

// The head of a path and what follows it.
void PodzielSciezke(const QString& p_Sciezka, QString& p_Glowa, QString& p_Reszta)
{
    // OdetnijCzlonSciezki works in place, so the head starts as the whole path and is cut down
    // while the rest is handed back; an empty rest means the path names a field of this record
    // directly.
    p_Glowa = p_Sciezka;
    OdetnijCzlonSciezki(p_Glowa, p_Reszta);
}

bool TakaSamaNazwa(const QString& a, const QString& b)
{
    // The size test rejects names of different length before the case-insensitive compare runs, so
    // "KOD" and "kod" match, but "kod" and "kody" never do.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The fields spared by a list of numbers and names (ZerujDaneOprocz,
// WykonajPorownOproczPol): a name is a field name, never a longer path.
struct TPominietePola {
    // Field numbers given as integers; a set, so a number listed twice counts once.
    std::set<int32_t> Numery;
    // Field heads given as strings, kept in the order given and matched against field names
    // without regard to case.
    std::vector<QString> Nazwy;

    // Built in full before any field is read or cleared, so a bad entry (a wrong kind, or a name
    // with a subpath) aborts the operation before anything changes.
    TPominietePola(const TVarRecArray& p_Lista, const char* p_Znacznik)
    {
        for (const TVarRec& V : p_Lista) {
            if (V.Kind() == vtInteger) {
                Numery.insert(V.VInteger());
            } else if (JestSciezka(V)) {
                QString glowa;
                QString reszta;
                PodzielSciezke(TekstSciezki(V), glowa, reszta);
                if (!reszta.isEmpty())
                    BlednePodpole(p_Znacznik, reszta);
                Nazwy.push_back(glowa);
            } else {
                BlednyTypIndeksuOperacji(p_Znacznik);
            }
        }
    }

    // Numbers are tried first because they need no lookup. The field's name is fetched only when
    // some names were given. For example, with the list {3, "Kod"}, field 3 is spared by its
    // number, and a field named "KOD" is spared by its name.
    bool Pominiete(TObiekt* p_Obiekt, int16_t i) const
    {
        if (Numery.count(i))
            return true;
        if (Nazwy.empty())
            return false;
        const QString nazwa = p_Obiekt->NazwaPolaNr(i);
        return std::any_of(Nazwy.begin(), Nazwy.end(), [&](const QString& n) { return TakaSamaNazwa(n, nazwa); });
    }
};

// ---- field objects ----

bool JestObiektem(const TPole* p_Pole)
{
    // A field object that is itself a TObiektBazowy, that is a nested object, as opposed to a
    // plain value field; dynamic_cast gives false for a nil pointer.
    return dynamic_cast<const TObiektBazowy*>(p_Pole) != nullptr;
}

bool KlasaObiektowa(TKlasaPola p_Klasa)
{
    // Works on the declared field class rather than a field object, so it can answer for a field
    // whose object was never created; a nil class gives false.
    return p_Klasa && p_Klasa->InheritsFrom(TObiektBazowy::Class());
}

// Field n of a record as a Variant, without taking the record's lock (Unassigned when
// it has no value; nil records have none).
Variant WariantPola(TObiekt* p_Obiekt, int16_t n)
{
    // A negative number and a nil record both give Unassigned, so a partner that is not a record
    // compares as if every field were empty.
    if (!p_Obiekt || n < 0)
        return Unassigned();
    // A field must both exist and have its value bit set; a created field whose bit is off still
    // gives Unassigned.
    TPole* pole = p_Obiekt->IstniejacePole(n);
    return pole && p_Obiekt->PoleMaWartosc(n) ? pole->JakoVariant() : Unassigned();
}

// The label of a field in descriptions: its on-screen name, else its name.
QString EtykietaPola(TObiekt* p_Obiekt, int16_t n)
{
    // The class's edit name is preferred; the plain field name is used only when that edit name is
    // empty.
    QString etykieta = p_Obiekt->Klasa()->NazwaEdycjiPolaNr(n);
    if (etykieta.isEmpty())
        etykieta = p_Obiekt->NazwaPolaNr(n);
    return etykieta;
}

void DodajWpis(QString& p_Opis, const QString& p_Etykieta, const QString& p_Wartosc)
{
    // The separator goes only between entries, so one entry gives "Kod: 7" and two give "Kod: 7;
    // Typ: A".
    if (!p_Opis.isEmpty())
        p_Opis += QStringLiteral("; ");
    p_Opis += p_Etykieta + QStringLiteral(": ") + p_Wartosc;
}

// ---- WpiszDane ----

[[noreturn]] void BladInicjalizacji(TObiekt* p_Obiekt, const QString& p_TypZrodla, TObiektBazowy* p_Cel, int16_t n)
{
    // The field name comes from the target's own class, so for a path this is the name inside the
    // sub-object, while the first name shown is the record that was asked to write.
    PodniesWyjatekFmt(QStringLiteral("Błąd inicjalizacji w %s:\rpróba wpisania wartości typu %s do pola %s"),
                      {p_Obiekt->ClassName(), p_TypZrodla, p_Cel->Klasa()->NazwaPolaNr(n)});
}

// Only a record target can take an object value. Reference fields receive the object through
// SetPoleRefObiektu, pointer fields through SetPoleWskObiektu, and any other field has the
// object's data copied into it through PrzepiszDane with the mode tkpZawsze.
void WpiszObiekt(TObiekt* p_Obiekt, TObiektBazowy* p_Cel, int16_t n, TObject* p_Wartosc)
{
    // A nil object is an empty value: it clears the field, as a nil pointer does.
    if (!p_Wartosc) {
        p_Cel->SetMaWartosc(n, false);
        return;
    }
    auto* zrodlo = dynamic_cast<TObiektBazowy*>(p_Wartosc);
    auto* rekord = dynamic_cast<TObiekt*>(p_Cel);
    // A source that is not a TObiektBazowy, or a target that is not a TObiekt, raises, naming the
    // source's class.
    if (!zrodlo || !rekord)
        BladInicjalizacji(p_Obiekt, p_Wartosc->ClassName(), p_Cel, n);
    const TKlasaPola typ = rekord->TypPolaNr(n);
    if (typ && typ->InheritsFrom(TPoleRefObiektu::Class()))
        rekord->SetPoleRefObiektu(n, zrodlo);
    else if (typ && typ->InheritsFrom(TPoleWskObiektu::Class()))
        rekord->SetPoleWskObiektu(n, zrodlo);
    else
        rekord->PrzepiszDane(zrodlo, {TVarRec(int32_t(-1))}, {TVarRec(int32_t(n))}, tkpZawsze);
}

// Each value kind is turned into a Variant and written with SetVariantowo. The 8-bit char and
// string kinds go through Win1250NaString, the wide kinds are taken as they are, and vtWideString
// goes through Variant::FromOleStr.
void WpiszWartosc(TObiekt* p_Obiekt, TObiektBazowy* p_Cel, int16_t n, const TVarRec& V)
{
    Variant wartosc;
    switch (V.Kind()) {
    case vtInteger:
        wartosc = Variant(V.VInteger());
        break;
    case vtBoolean:
        wartosc = Variant(V.VBoolean());
        break;
    case vtChar:
        wartosc = Variant(Win1250NaString(QByteArray(1, char(V.VChar()))));
        break;
    case vtExtended:
        wartosc = Variant(double(V.VExtended()));
        break;
    case vtString:
        wartosc = Variant(Win1250NaString(V.VString()));
        break;
    case vtPChar:
        wartosc = Variant(Win1250NaString(V.VPChar()));
        break;
    case vtWideChar:
        wartosc = Variant(QString(QChar(V.VWideChar())));
        break;
    case vtPWideChar:
        wartosc = Variant(V.VPWideChar());
        break;
    case vtAnsiString:
        wartosc = Variant(V.VAnsiString());
        break;
    case vtVariant:
        wartosc = V.VVariant();
        break;
    case vtWideString:
        wartosc = Variant::FromOleStr(V.VWideString());
        break;
    case vtInt64:
        wartosc = Variant(static_cast<long long>(V.VInt64()));
        break;
    case vtUnicodeString:
        wartosc = Variant(V.VUnicodeString());
        break;
    // Only a nil pointer is accepted, and it clears the field. Any other pointer raises, naming
    // the target's class.
    case vtPointer:
        if (V.VPointer() != 0)
            PodniesWyjatekFmt(QStringLiteral("Błąd inicjalizacji w %s:\rźródło danych jest typu %s"),
                              {p_Cel->ClassName(), QStringLiteral("Pointer")});
        p_Cel->SetMaWartosc(n, false);
        return;
    // Objects take their own path and return, so SetVariantowo below is never reached for them.
    case vtObject:
        WpiszObiekt(p_Obiekt, p_Cel, n, V.VObject());
        return;
    default:
        // The message carries the tag "WD" and the numeric kind, because this helper serves
        // WpiszDane (and through it Inicjuj).
        PodniesWyjatekFmt(QStringLiteral("%s: Błędny typ wartości %d"), {QStringLiteral("WD"), int32_t(V.Kind())});
    }
    // Reached only by the plain value kinds; the pointer and object branches have already
    // returned.
    p_Cel->SetVariantowo(n, wartosc);
}

// ---- text fields ----

// Writes a new text into a text field (an empty one clears it); only a change is
// written.
void ZmienTekst(TObiekt* p_Obiekt, int16_t n, bool p_Wide, const QString& p_Stary, const QString& p_Nowy)
{
    if (p_Nowy == p_Stary)
        return;
    // The caller picks the setter by the field's class: wide fields use SetPoleWideString, and all
    // others use SetTekstowo.
    if (p_Wide)
        p_Obiekt->SetPoleWideString(n, p_Nowy);
    else
        p_Obiekt->SetTekstowo(n, p_Nowy);
}

} // namespace

// ---- feature matching ----

bool WariantZgodnyZCecha(const Variant& p_Wartosc, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter)
{
    const bool bezRozmiaru = p_RozmLiter == rlRozmLiterNiewazny;
    // Numbers and booleans are wrapped in a Variant and compared with ==. Texts compare with or
    // without case according to p_RozmLiter. Kinds not listed fall through to
    // PodniesBlednyTypParametru.
    switch (p_Cecha.Kind()) {
    case vtInteger:
        return Variant(p_Cecha.VInteger()) == p_Wartosc;
    case vtBoolean:
        return Variant(p_Cecha.VBoolean()) == p_Wartosc;
    case vtExtended:
        return Variant(double(p_Cecha.VExtended())) == p_Wartosc;
    case vtInt64:
        return Variant(static_cast<long long>(p_Cecha.VInt64())) == p_Wartosc;
    case vtObject:
        // The whole address: two objects never match by a cut identity.
        return Variant(static_cast<long long>(reinterpret_cast<uintptr_t>(p_Cecha.VObject()))) == p_Wartosc;
    case vtChar:
    case vtString:
    case vtPChar:
    case vtAnsiString: {
        QString tekst;
        if (p_Cecha.Kind() == vtChar)
            tekst = Win1250NaString(QByteArray(1, char(p_Cecha.VChar())));
        else if (p_Cecha.Kind() == vtString)
            tekst = Win1250NaString(p_Cecha.VString());
        else if (p_Cecha.Kind() == vtPChar)
            tekst = Win1250NaString(p_Cecha.VPChar());
        else
            tekst = Win1250NaString(p_Cecha.VAnsiString());
        // 8-bit text without case is compared with PorownajText against the value's string form.
        // With case, an AnsiString compares that string form with ==, while the other 8-bit kinds
        // compare as Variants.
        if (bezRozmiaru)
            return PorownajText(VarToStr(p_Wartosc), tekst) == 0;
        if (p_Cecha.Kind() == vtAnsiString)
            return VarToStr(p_Wartosc) == tekst;
        return Variant(tekst) == p_Wartosc;
    }
    case vtWideChar:
    case vtPWideChar:
    case vtWideString:
    case vtUnicodeString: {
        QString tekst;
        if (p_Cecha.Kind() == vtWideChar)
            tekst = QString(QChar(p_Cecha.VWideChar()));
        else if (p_Cecha.Kind() == vtPWideChar)
            tekst = p_Cecha.VPWideChar();
        else if (p_Cecha.Kind() == vtWideString)
            tekst = p_Cecha.VWideString();
        else
            tekst = p_Cecha.VUnicodeString();
        // Wide text always uses the LocaleNiezmienny comparison, with or without case as asked; a
        // result of 0 means a match.
        const QString wartosc = VarToStr(p_Wartosc);
        return (bezRozmiaru ? PorownajWgLocaleBezRozm(wartosc, tekst, LocaleNiezmienny)
                            : PorownajWgLocale(wartosc, tekst, LocaleNiezmienny)) == 0;
    }
    case vtVariant: {
        const Variant& cecha = p_Cecha.VVariant();
        // An empty Variant feature matches only an empty value; any other Variant feature uses
        // plain Variant equality.
        if (WariantPusty(cecha))
            return WariantPusty(p_Wartosc);
        return cecha == p_Wartosc;
    }
    default:
        break;
    }
    PodniesBlednyTypParametru(p_Cecha.Kind());
}

// Tells whether a feature is the zero of its kind. PoleNrMaCeche uses this for a field without a
// value, so such a field matches 0, False, "", a nil object or an empty Variant, and fails any
// other feature. Kinds not listed never count as empty.
bool CechaPusta(const TVarRec& p_Cecha)
{
    switch (p_Cecha.Kind()) {
    case vtInteger:
        return p_Cecha.VInteger() == 0;
    case vtBoolean:
        return !p_Cecha.VBoolean();
    case vtChar:
        return p_Cecha.VChar() == 0;
    case vtExtended:
        return p_Cecha.VExtended() == 0;
    case vtString:
        return p_Cecha.VString().isEmpty();
    case vtPChar:
        return p_Cecha.VPChar().isEmpty();
    case vtWideChar:
        return p_Cecha.VWideChar() == 0;
    case vtPWideChar:
        return p_Cecha.VPWideChar().isEmpty();
    case vtObject:
        return p_Cecha.VObject() == nullptr;
    case vtAnsiString:
        return p_Cecha.VAnsiString().isEmpty();
    case vtWideString:
        return p_Cecha.VWideString().isEmpty();
    case vtUnicodeString:
        return p_Cecha.VUnicodeString().isEmpty();
    case vtVariant:
        return WariantPusty(p_Cecha.VVariant());
    case vtInt64:
        return p_Cecha.VInt64() == 0;
    default:
        return false;
    }
}

// ---- initialisation ----

TObiekt* TObiekt::WpiszDane(const TVarRecArray& p_KtorePola, const TVarRecArray& p_JakieWartosci)
{
    // Checked before the lock is taken, so a values array that is too short changes nothing.
    SprawdzLiczbeWartosci("WD", p_KtorePola, p_JakieWartosci);
    TBlokadaObiektu blokada(this);
    // Fields are written in list order. An exception partway through leaves the earlier fields
    // written.
    for (size_t i = 0; i < p_KtorePola.size(); ++i) {
        const TVarRec& indeks = p_KtorePola[i];
        TObiektBazowy* cel = this;
        int16_t n = -1;
        if (indeks.Kind() == vtInteger) {
            // The integer is narrowed to 16 bits, so for example 70000 becomes 4464.
            n = int16_t(indeks.VInteger());
        } else if (JestSciezka(indeks)) {
            const QString sciezka = TekstSciezki(indeks);
            // ObiektIPole resolves the path to the object that holds its last field and sets n to
            // that field's number there. A nil result raises with the path quoted.
            cel = ObiektIPole(sciezka, n, true);
            if (!cel)
                BlednePodpole("WD", sciezka);
        } else {
            BlednyTypIndeksuOperacji("WD");
        }
        WpiszWartosc(this, cel, n, p_JakieWartosci[i]);
    }
    return this;
}

TObiekt* TObiekt::Inicjuj(const TVarRecArray& p_KtorePola, const TVarRecArray& p_JakieWartosci)
{
    // Checked before anything is freed, so a short values array leaves the record as it was.
    SprawdzLiczbeWartosci("WD", p_KtorePola, p_JakieWartosci);
    TBlokadaObiektu blokada(this);
    // The order matters: field objects are freed first, then every value bit is cleared, and only
    // then are the new values written. WpiszDane takes its own TBlokadaObiektu while this one is
    // still held.
    ZwolnijObiektyPol();
    // A freed field has no value: its bit goes with it (the array keeps its length).
    std::fill(FMaWartosc.begin(), FMaWartosc.end(), uint8_t(0));
    return WpiszDane(p_KtorePola, p_JakieWartosci);
}

void TObiekt::WpiszLubZeruj(int16_t p_NrPola, const QString& p_Wartosc)
{
    // All the work is left to SetTekstowo, an empty text included, in the same way as ZmienTekst
    // does for 8-bit fields.
    SetTekstowo(p_NrPola, p_Wartosc);
}

// ---- clearing ----

void TObiekt::ZerujDanePol(const TVarRecArray& p_KtorePola)
{
    TBlokadaObiektu blokada(this);
    for (const TVarRec& V : p_KtorePola) {
        // Integers clear the value bit directly, and paths go through ZerujPole, which may descend
        // into sub-objects. A bad kind raises with the tag "ZDP" after the earlier entries have
        // already been cleared.
        if (V.Kind() == vtInteger)
            UstawMaWartoscPola(int16_t(V.VInteger()), false);
        else if (JestSciezka(V))
            ZerujPole(TekstSciezki(V));
        else
            BlednyTypIndeksuOperacji("ZDP");
    }
}

void TObiekt::ZerujDaneOprocz(const TVarRecArray& p_PominPola)
{
    TBlokadaObiektu blokada(this);
    // The spare list is parsed before the loop, so a bad entry raises before any field is cleared.
    const TPominietePola pominiete(p_PominPola, "ZDO");
    // Only fields up to OstUzywanePole are cleared; the spare list may name fields beyond it
    // without effect.
    for (int32_t i = 0; i <= OstUzywanePole(); ++i)
        if (!pominiete.Pominiete(this, int16_t(i)))
            UstawMaWartoscPola(int16_t(i), false);
}

void TObiekt::ZerujPole(const QString& p_Sciezka)
{
    QString glowa;
    QString reszta;
    // The path is split before the lock is taken. Only the head is looked up here, and the rest
    // goes to the sub-object's own ZerujPole.
    PodzielSciezke(p_Sciezka, glowa, reszta);
    TBlokadaObiektu blokada(this);
    int16_t n = -1;
    // An unknown head is ignored without error, unlike a subpath under a field that is not an
    // object, which raises.
    if (!ZnajdzPoleONazwie(glowa, n, false))
        return;
    if (reszta.isEmpty()) {
        UstawMaWartoscPola(n, false);
        return;
    }
    // FPola[n] is read as it stands, so a nested path under a field whose object is nil fails the
    // cast and raises too.
    auto* obiekt = dynamic_cast<TObiektBazowy*>(FPola[n]);
    if (!obiekt)
        BlednyTypPola("ZP", p_Sciezka);
    obiekt->ZerujPole(reszta);
}

// Clears the value bit of each plain field that is set but holds its type's default according to
// MaDefWartosc, so a field set to 0 ends up like one never set; nested objects are left alone.
// Returns true if any bit was cleared. For example, an integer set to 0 is cleared, while one set
// to 5 is kept.
bool TObiekt::ZerujDanePolZDefWart()
{
    TBlokadaObiektu blokada(this);
    bool wyczyszczone = false;
    for (int32_t i = 0; i <= OstUzywanePole(); ++i) {
        TPole* pole = FPola[size_t(i)];
        if (pole && !JestObiektem(pole) && BitMaWartosc(int16_t(i)) && MaDefWartosc(pole)) {
            UstawMaWartoscPola(int16_t(i), false);
            wyczyszczone = true;
        }
    }
    return wyczyszczone;
}

// The default is an empty text, a zero number or date, or false. Any other field class, reference
// and pointer fields included, never counts as holding its default.
bool TObiekt::MaDefWartosc(TPole* p_Pole)
{
    if (auto* pole = dynamic_cast<TPoleString*>(p_Pole))
        return pole->Wartosc.isEmpty();
    if (auto* pole = dynamic_cast<TPoleWideString*>(p_Pole))
        return pole->Wartosc.isEmpty();
    if (auto* pole = dynamic_cast<TPoleByte*>(p_Pole))
        return pole->Wartosc == 0;
    if (auto* pole = dynamic_cast<TPoleSmallint*>(p_Pole))
        return pole->Wartosc == 0;
    if (auto* pole = dynamic_cast<TPoleInteger*>(p_Pole))
        return pole->Wartosc == 0;
    if (auto* pole = dynamic_cast<TPoleCardinal*>(p_Pole))
        return pole->Wartosc == 0;
    if (auto* pole = dynamic_cast<TPoleInt64*>(p_Pole))
        return pole->Wartosc == 0;
    if (auto* pole = dynamic_cast<TPoleBoolean*>(p_Pole))
        return !pole->Wartosc;
    if (auto* pole = dynamic_cast<TPoleDouble*>(p_Pole))
        return pole->Wartosc == 0.0;
    if (auto* pole = dynamic_cast<TPoleDateTime*>(p_Pole))
        return pole->Wartosc == 0.0;
    return false;
}

// True when no field outside p_NryPol has a value; an empty list asks whether the whole record is
// empty. Fields beyond OstUzywanePole are not looked at.
bool TObiekt::PolaPusteOprocz(const std::vector<int16_t>& p_NryPol)
{
    TBlokadaObiektu blokada(this);
    for (int32_t i = 0; i <= OstUzywanePole(); ++i)
        if (PoleMaWartosc(int16_t(i)) && std::find(p_NryPol.begin(), p_NryPol.end(), int16_t(i)) == p_NryPol.end())
            return false;
    return true;
}

// ---- trimming and cleaning ----

void TObiekt::PrzytnijPolaWgRozm(bool p_Trymuj)
{
    TBlokadaObiektu blokada(this);
    for (int32_t i = 0; i <= OstUzywanePole(); ++i) {
        const auto n = int16_t(i);
        if (!PoleMaWartosc(n))
            continue;
        TPole* pole = FPola[size_t(i)];
        if (auto* obiekt = dynamic_cast<TObiektBazowy*>(pole)) {
            obiekt->PrzytnijPolaWgRozm(p_Trymuj);
            continue;
        }
        const bool wide = dynamic_cast<TPoleWideString*>(pole) != nullptr;
        // Plain fields that are not text, such as numbers, dates and pointers, are skipped.
        if (!wide && !dynamic_cast<TPoleString*>(pole))
            continue;
        const int32_t rozmiar = RozmPolaNr(n);
        const QString tekst = wide ? GetPoleWideString(n) : GetTekstowo(n);
        if (p_Trymuj)
            ZmienTekst(this, n, wide, tekst, wide ? PrzytnijTekstWide(tekst, rozmiar) : PrzytnijTekst(tekst, rozmiar));
        else if (rozmiar > 0 && tekst.size() > rozmiar)
            ZmienTekst(this, n, wide, tekst, tekst.left(rozmiar));
    }
}

void TObiekt::TrymujPola(const TVarRecArray& p_KtorePola)
{
    TBlokadaObiektu blokada(this);
    for (const TVarRec& V : p_KtorePola) {
        // Only field numbers are accepted; a path raises with the tag "TP", even after earlier
        // entries have been trimmed.
        if (V.Kind() != vtInteger)
            BlednyTypIndeksuOperacji("TP");
        const auto n = int16_t(V.VInteger());
        // Negative numbers and fields without a value are skipped. The 8-bit getter and setter are
        // always used here, whatever the field's class.
        if (n >= 0 && PoleMaWartosc(n)) {
            const QString tekst = GetTekstowo(n);
            ZmienTekst(this, n, false, tekst, PrzytnijTekst(tekst, 0));
        }
    }
}

void TObiekt::TrymujPolaTekstowe(bool p_PodobiektyTez)
{
    TBlokadaObiektu blokada(this);
    for (int32_t i = 0; i <= OstUzywanePole(); ++i) {
        const auto n = int16_t(i);
        if (!PoleMaWartosc(n))
            continue;
        TPole* pole = FPola[size_t(i)];
        // The wide test comes first and picks the wide getter and setter. Sub-objects are
        // descended into only when p_PodobiektyTez is set, and pointer fields are never followed.
        if (dynamic_cast<TPoleWideString*>(pole)) {
            const QString tekst = GetPoleWideString(n);
            ZmienTekst(this, n, true, tekst, PrzytnijTekstWide(tekst, 0));
        } else if (dynamic_cast<TPoleString*>(pole)) {
            const QString tekst = GetTekstowo(n);
            ZmienTekst(this, n, false, tekst, PrzytnijTekst(tekst, 0));
        } else if (p_PodobiektyTez) {
            if (auto* obiekt = dynamic_cast<TObiektBazowy*>(pole))
                obiekt->TrymujPolaTekstowe(true);
        }
    }
}

void TObiekt::UsunZnakiSterujZPol(bool p_PodobiektyTez)
{
    TBlokadaObiektu blokada(this);
    for (int32_t i = 0; i <= OstUzywanePole(); ++i) {
        const auto n = int16_t(i);
        if (!PoleMaWartosc(n))
            continue;
        TPole* pole = FPola[size_t(i)];
        const bool wide = dynamic_cast<TPoleWideString*>(pole) != nullptr;
        if (wide || dynamic_cast<TPoleString*>(pole)) {
            const QString tekst = wide ? GetPoleWideString(n) : GetTekstowo(n);
            QString czysty;
            // RemoveControlChars writes the cleaned text into czysty, and ZmienTekst writes it
            // back only if it differs from the original.
            RemoveControlChars(tekst, czysty);
            ZmienTekst(this, n, wide, tekst, czysty);
        } else if (p_PodobiektyTez) {
            if (auto* obiekt = dynamic_cast<TObiektBazowy*>(pole))
                obiekt->UsunZnakiSterujZPol(true);
        }
    }
}

// ---- features ----

bool TObiekt::PoleNrMaCeche(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter)
{
    // A negative number gives false outright instead of falling back to the empty-feature rule. No
    // lock is taken here; MaCechy holds one.
    if (p_NrPola < 0)
        return false;
    TPole* pole = IstniejacePole(p_NrPola);
    if (pole && PoleMaWartosc(p_NrPola))
        return WariantZgodnyZCecha(pole->JakoVariant(), p_Cecha, p_RozmLiter);
    // A missing field, or one without a value, matches only an empty feature as CechaPusta defines
    // it.
    return CechaPusta(p_Cecha);
}

bool TObiekt::PoleMaCeche(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter)
{
    QString glowa;
    QString reszta;
    PodzielSciezke(p_Sciezka, glowa, reszta);
    const int16_t n = NrPolaONazwie(glowa);
    // An unknown head gives false rather than raising.
    if (n < 0)
        return false;
    if (reszta.isEmpty())
        return PoleNrMaCeche(n, p_Cecha, p_RozmLiter);
    // FPola[n] is read for the descent only after ZapewnijPoleNr(n, true) has been called for it.
    ZapewnijPoleNr(n, true);
    TPole* pole = FPola[n];
    if (auto* obiekt = dynamic_cast<TObiektBazowy*>(pole))
        return obiekt->PoleMaCeche(reszta, p_Cecha, p_RozmLiter);
    // Pointer fields are followed to their target, and a nil target gives false. Any other field
    // reached with a subpath raises with the tag "PMC".
    if (auto* wskaznik = dynamic_cast<TPoleWskObiektu*>(pole)) {
        TObiektBazowy* cel = wskaznik->Wartosc();
        return cel && cel->PoleMaCeche(reszta, p_Cecha, p_RozmLiter);
    }
    BlednyTypPola("PMC", p_Sciezka);
}

int16_t TObiekt::PorownajPoleNrZCecha(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                      uint32_t p_LocaleID)
{
    // A negative number compares the whole object against the feature through its own
    // PorownajZCecha.
    if (p_NrPola < 0)
        return PorownajZCecha(p_Cecha, p_RozmLiter, p_LocaleID);
    TPole* pole = IstniejacePole(p_NrPola);
    if (pole && PoleMaWartosc(p_NrPola))
        return pole->PorownajZCecha(p_Cecha, p_RozmLiter, p_LocaleID);
    // A missing field, or one without a value, compares as Unassigned, so PorownajWariantZCecha
    // decides how an absent value orders against the feature.
    return PorownajWariantZCecha(Unassigned(), p_Cecha, p_RozmLiter, p_LocaleID);
}

int16_t TObiekt::PorownajPoleONazwieZCecha(const QString& p_Sciezka, const TVarRec& p_Cecha,
                                           TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    QString glowa;
    QString reszta;
    PodzielSciezke(p_Sciezka, glowa, reszta);
    const int16_t n = NrPolaONazwie(glowa);
    // An unknown head compares as an empty value instead of raising; PoleMaCeche gives false in
    // the same case.
    if (n < 0)
        return PorownajWariantZCecha(Unassigned(), p_Cecha, p_RozmLiter, p_LocaleID);
    if (reszta.isEmpty())
        return PorownajPoleNrZCecha(n, p_Cecha, p_RozmLiter, p_LocaleID);
    ZapewnijPoleNr(n, true);
    TPole* pole = FPola[n];
    if (auto* obiekt = dynamic_cast<TObiektBazowy*>(pole))
        return obiekt->PorownajPoleONazwieZCecha(reszta, p_Cecha, p_RozmLiter, p_LocaleID);
    if (auto* wskaznik = dynamic_cast<TPoleWskObiektu*>(pole)) {
        if (TObiektBazowy* cel = wskaznik->Wartosc())
            return cel->PorownajPoleONazwieZCecha(reszta, p_Cecha, p_RozmLiter, p_LocaleID);
        // A nil pointer target also compares as Unassigned. Only a subpath under a field that is
        // neither an object nor a pointer raises.
        return PorownajWariantZCecha(Unassigned(), p_Cecha, p_RozmLiter, p_LocaleID);
    }
    BlednyTypPola("PPONZC", p_Sciezka);
}

bool TObiekt::MaCechy(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                      TRozmiarLiter p_RozmLiter)
{
    SprawdzLiczbeWartosci("OMC", p_JakiePola, p_JakieWartosci);
    TBlokadaObiektu blokada(this);
    for (size_t i = 0; i < p_JakiePola.size(); ++i) {
        const TVarRec& indeks = p_JakiePola[i];
        bool ma = false;
        // Every feature must match. The first mismatch ends the walk, so later entries are not
        // checked, and an entry of a bad kind after that point is never reached. An empty list
        // gives true.
        if (indeks.Kind() == vtInteger)
            ma = PoleNrMaCeche(int16_t(indeks.VInteger()), p_JakieWartosci[i], p_RozmLiter);
        else if (JestSciezka(indeks))
            ma = PoleMaCeche(TekstSciezki(indeks), p_JakieWartosci[i], p_RozmLiter);
        else
            BlednyTypIndeksuOperacji("OMC");
        if (!ma)
            return false;
    }
    return true;
}

int16_t TObiekt::PorownajCechy(const TVarRecArray& p_JakiePola, const TVarRecArray& p_JakieWartosci,
                               TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    SprawdzLiczbeWartosci("POC", p_JakiePola, p_JakieWartosci);
    TBlokadaObiektu blokada(this);
    for (size_t i = 0; i < p_JakiePola.size(); ++i) {
        const TVarRec& indeks = p_JakiePola[i];
        const TVarRec& cecha = p_JakieWartosci[i];
        int16_t wynik = 0;
        if (indeks.Kind() == vtInteger) {
            const auto n = int16_t(indeks.VInteger());
            TPole* pole = IstniejacePole(n);
            wynik = pole && PoleMaWartosc(n) ? pole->PorownajZCecha(cecha, p_RozmLiter, p_LocaleID)
                                             : PorownajWariantZCecha(Unassigned(), cecha, p_RozmLiter, p_LocaleID);
        } else if (JestSciezka(indeks)) {
            wynik = PorownajPoleONazwieZCecha(TekstSciezki(indeks), cecha, p_RozmLiter, p_LocaleID);
        } else {
            BlednyTypIndeksuOperacji("POC");
        }
        // The first non-zero result is returned in list order, like a sort key. For example, with
        // fields {1, 2}, a tie on field 1 lets field 2 decide.
        if (wynik != 0)
            return wynik;
    }
    return 0;
}

Variant TObiekt::DajJakoVariant(const QString& p_NazwaPola)
{
    TBlokadaObiektu blokada(this);
    // A nil result from PoleONazwie(…, false) gives Unassigned.
    TPole* pole = PoleONazwie(p_NazwaPola, false);
    if (!pole)
        return Unassigned();
    // A nested object yields its OpisTekstowy text instead of a value, so WykonajPorownWgPol
    // compares a sub-object field reached by path through its description.
    if (auto* obiekt = dynamic_cast<TObiektBazowy*>(pole))
        return Variant(obiekt->OpisTekstowy());
    return pole->JakoVariant();
}

QString TObiekt::WgMaski(int16_t p_NrPola, const QString& p_Maska, const QString& p_GdyPuste,
                         const TFormatSettings* p_FS)
{
    TBlokadaObiektu blokada(this);
    TPole* pole = IstniejacePole(p_NrPola);
    // A missing field, or one without a value, yields p_GdyPuste unchanged, and the mask is not
    // applied to it.
    if (pole && PoleMaWartosc(p_NrPola))
        return pole->WartWgMaski(p_Maska, p_FS);
    return p_GdyPuste;
}

// ---- comparison ----

int16_t TObiekt::WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz)
{
    // Anything that is not a record compares as a record without values.
    auto* inny = dynamic_cast<TObiekt*>(p_Pole);
    const bool pominChwilowe = p_Porownywacz && p_Porownywacz->PominChwilowe;
    // The loop runs up to the higher of the two last-used indexes, so fields used only by the
    // longer record still count. Against a partner that is not a record, this record's own last
    // index is the bound.
    const int32_t ost = std::max<int32_t>(OstUzywanePole(), inny ? inny->OstUzywanePole() : -1);
    for (int32_t i = 0; i <= ost; ++i) {
        const auto n = int16_t(i);
        // With PominChwilowe set, fields for which PoleZapisywane is false on this record are
        // skipped on both sides.
        if (pominChwilowe && !PoleZapisywane(n))
            continue;
        const bool maTen = PoleMaWartosc(n);
        const bool maInny = inny && inny->PoleMaWartosc(n);
        if (maTen && maInny) {
            // When both sides are set, the field's own Porownaj decides, and the first non-zero
            // result ends the comparison.
            const int16_t wynik = FPola[size_t(i)]->Porownaj(inny->IstniejacePole(n), p_Porownywacz);
            if (wynik != 0)
                return wynik;
        } else if (maTen) {
            TPole* pole = FPola[size_t(i)];
            if (JestObiektem(pole) || !MaDefWartosc(pole))
                return 1;
        } else if (maInny) {
            TPole* pole = inny->IstniejacePole(n);
            if (JestObiektem(pole) || !inny->MaDefWartosc(pole))
                return -1;
        }
    }
    return 0;
}

int16_t TObiekt::WykonajPorownWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola,
                                    TPorownywaczDanych* p_Porownywacz)
{
    auto* inny = dynamic_cast<TObiekt*>(p_Obiekt);
    // Without a comparer, case is ignored and the locale is LocaleWin1250Alt.
    const TRozmiarLiter rozmiar = p_Porownywacz ? p_Porownywacz->RozmLiter : rlRozmLiterNiewazny;
    const uint32_t locale = p_Porownywacz ? p_Porownywacz->LocaleID : LocaleWin1250Alt;
    for (const TVarRec& V : p_JakiePola) {
        int wynik = 0;
        if (V.Kind() == vtInteger) {
            const auto n = int16_t(V.VInteger());
            // WariantPola reads both records without locking them; a nil inny gives Unassigned for
            // every field.
            wynik = PorownajWarianty(WariantPola(this, n), WariantPola(inny, n), rozmiar, locale);
        } else if (JestSciezka(V)) {
            const QString sciezka = TekstSciezki(V);
            // Paths go through DajJakoVariant, which takes each record's lock in turn.
            wynik = PorownajWarianty(DajJakoVariant(sciezka), inny ? inny->DajJakoVariant(sciezka) : Unassigned(),
                                     rozmiar, locale);
        } else {
            BlednyTypIndeksuOperacji("PWP");
        }
        if (wynik != 0)
            return int16_t(wynik);
    }
    return 0;
}

int16_t TObiekt::WykonajPorownOproczPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_PominPola,
                                        TPorownywaczDanych* p_Porownywacz)
{
    auto* inny = dynamic_cast<TObiekt*>(p_Obiekt);
    // The spare list is parsed before the loop, so a bad entry raises before anything is compared.
    // Names are matched against this record's field names.
    const TPominietePola pominiete(p_PominPola, "POP");
    const bool pominChwilowe = p_Porownywacz && p_Porownywacz->PominChwilowe;
    const TRozmiarLiter rozmiar = p_Porownywacz ? p_Porownywacz->RozmLiter : rlRozmLiterNiewazny;
    const uint32_t locale = p_Porownywacz ? p_Porownywacz->LocaleID : LocaleWin1250Alt;
    const int32_t ost = std::max<int32_t>(OstUzywanePole(), inny ? inny->OstUzywanePole() : -1);
    for (int32_t i = 0; i <= ost; ++i) {
        const auto n = int16_t(i);
        if ((pominChwilowe && !PoleZapisywane(n)) || pominiete.Pominiete(this, n))
            continue;
        // Unlike WykonajPorownanie, fields here are compared as Variants, so an integer 0 against
        // an unset field is decided by PorownajWarianty on 0 against Unassigned.
        const int wynik = PorownajWarianty(WariantPola(this, n), WariantPola(inny, n), rozmiar, locale);
        if (wynik != 0)
            return int16_t(wynik);
    }
    return 0;
}

// ---- descriptions and fingerprints ----

QString TObiekt::OpisTekstowy()
{
    TBlokadaObiektu blokada(this);
    QString opis;
    for (int32_t i = 0; i <= OstUzywanePole(); ++i) {
        const auto n = int16_t(i);
        // Only plain fields with a value are described, and nested objects are left out.
        // OpisTekstowyPol and OpisTekstowyOprocz describe nested objects through their own
        // OpisTekstowy.
        if (PoleMaWartosc(n) && !JestObiektem(FPola[size_t(i)]))
            DodajWpis(opis, EtykietaPola(this, n), GetTekstowo(n));
    }
    return opis;
}

QString TObiekt::OpisTekstowyPol(const std::vector<int16_t>& p_KtorePola)
{
    QString opis;
    TBlokadaObiektu blokada(this);
    for (int16_t n : p_KtorePola) {
        // Negative numbers and fields without a value are skipped. A number listed twice is
        // described twice, in the order given.
        if (n < 0 || !PoleMaWartosc(n))
            continue;
        TPole* pole = FPola[size_t(n)];
        if (auto* obiekt = dynamic_cast<TObiektBazowy*>(pole))
            DodajWpis(opis, EtykietaPola(this, n), obiekt->OpisTekstowy());
        else
            DodajWpis(opis, EtykietaPola(this, n), GetTekstowo(n));
    }
    return opis;
}

QString TObiekt::OpisTekstowyOprocz(const std::vector<int16_t>& p_PominPola)
{
    TBlokadaObiektu blokada(this);
    QString opis;
    for (int32_t i = 0; i <= OstUzywanePole(); ++i) {
        const auto n = int16_t(i);
        // Fields declared with an object class are left out before the value test, as are the
        // numbers listed in p_PominPola.
        if (KlasaObiektowa(TypPolaNr(n)) || std::find(p_PominPola.begin(), p_PominPola.end(), n) != p_PominPola.end())
            continue;
        if (!PoleMaWartosc(n))
            continue;
        TPole* pole = FPola[size_t(i)];
        if (auto* obiekt = dynamic_cast<TObiektBazowy*>(pole))
            DodajWpis(opis, EtykietaPola(this, n), obiekt->OpisTekstowy());
        else
            DodajWpis(opis, EtykietaPola(this, n), GetTekstowo(n));
    }
    return opis;
}

int32_t TObiekt::DajWyroznikPol(const TVarRecArray& p_KtorePola)
{
    TBlokadaObiektu blokada(this);
    // The two fingerprint methods differ only in the third argument, which is true here and false
    // in DajWyroznikOprocz. The filter is handed to DajWyroznikObiektu as a function.
    const TObslugaZapisuDanych filtr(this, p_KtorePola, true, INT_MAX);
    return DajWyroznikObiektu(filtr.JakoFunkcja());
}

int32_t TObiekt::DajWyroznikOprocz(const TVarRecArray& p_KtorePola)
{
    TBlokadaObiektu blokada(this);
    const TObslugaZapisuDanych filtr(this, p_KtorePola, false, INT_MAX);
    return DajWyroznikObiektu(filtr.JakoFunkcja());
}

// ---- tree walk ----

bool TObiekt::OdwiedzObiekt(const TFunWykonaj& p_FunWykonaj, const TObiektBazowy::MetaClass* p_DlaKlasy,
                            bool& p_Juz, TOdwiedzoneObiekty* p_Odwiedzone)
{
    // The base visit runs first, and a false from it stops the whole walk. When the base sets
    // p_Juz, this record's fields are not walked and the walk continues with true.
    if (!TObiektBazowy::OdwiedzObiekt(p_FunWykonaj, p_DlaKlasy, p_Juz, p_Odwiedzone))
        return false;
    if (p_Juz)
        return true;
    for (int32_t i = 0; i <= OstUzywanePole(); ++i) {
        const auto n = int16_t(i);
        const TKlasaPola typ = TypPolaNr(n);
        if (!typ || !PoleMaWartosc(n))
            continue;
        TPole* pole = FPola[size_t(i)];
        TObiektBazowy* dalej = nullptr;
        // Fields of an object class are always followed. Pointer fields are followed only when
        // p_Odwiedzone is given.
        if (typ->InheritsFrom(TObiektBazowy::Class()))
            dalej = dynamic_cast<TObiektBazowy*>(pole);
        else if (p_Odwiedzone && typ->InheritsFrom(TPoleWskObiektu::Class()))
            if (auto* wskaznik = dynamic_cast<TPoleWskObiektu*>(pole))
                dalej = wskaznik->Wartosc();
        // Each child gets a fresh flag, so its visited state never reaches the caller's p_Juz.
        bool juz = false;
        // A false from any child stops the walk at once, and the remaining fields are not visited.
        if (dalej && !dalej->OdwiedzObiekt(p_FunWykonaj, p_DlaKlasy, juz, p_Odwiedzone))
            return false;
    }
    return true;
}
