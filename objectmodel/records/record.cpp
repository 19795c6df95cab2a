#include "objectmodel/records/record.h"

#include "objectmodel/fields/date_fields.h"
#include "objectmodel/fields/int_list_field.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/core/object_paths.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/fields/string_list_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/readers_writers/text_form.h"
#include "platform/rtl/ascii_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"

#include <memory>
#include <mutex>

namespace {

// The field object as a persistent object, or nullptr. The forms ask this for every
// field, and a descriptor test costs far less there than a dynamic_cast.
TObiektBazowy* JakoObiektPola(TPole* pole)
{
    if (pole == nullptr || !pole->ClassType()->InheritsFrom(TObiektBazowy::Class()))
        return nullptr;
    return static_cast<TObiektBazowy*>(pole);
}

} // namespace

namespace {

bool JestSelf(const QString& p_Sciezka)
{
    return SameText(p_Sciezka, QStringLiteral("Self"));
}

[[noreturn]] void BlednyNrPola(const TObiekt* p_Obiekt, int16_t n)
{
    auto* obiekt = const_cast<TObiekt*>(p_Obiekt);
    PodniesWyjatekFmt(QStringLiteral("%s: Błędny nr pola = %d w %s"),
                      {obiekt->ClassName(), int32_t(n), obiekt->DajSciezkeDoSiebie()});
}

// The field class of a declared property (nil: the property declares no field).
TKlasaPola KlasaPolaWlasciwosci(const TPublishedProp& p)
{
    switch (p.Kind) {
    case fkString:
        return TPoleString::Class();
    case fkWideString:
        return TPoleWideString::Class();
    case fkRawByteString:
        return TPoleRawByteString::Class();
    case fkBoolean:
        return TPoleBoolean::Class();
    case fkByte:
        return TPoleByte::Class();
    case fkSmallint:
        return TPoleSmallint::Class();
    case fkWord:
        return TPoleWord::Class();
    case fkInteger:
        return TPoleInteger::Class();
    case fkCardinal:
        return TPoleCardinal::Class();
    case fkInt64:
        return TPoleInt64::Class();
    case fkDouble:
        return TPoleDouble::Class();
    case fkDateTime:
        return TPoleDateTime::Class();
    case fkDate:
        return TPoleDate::Class();
    case fkTime:
        return TPoleTime::Class();
    case fkStrList:
        if (TKlasaPola klasa = JakoKlasaPola(p.PropClass()))
            return klasa;
        return TPoleStrList::Class();
    case fkWideStrList:
        if (TKlasaPola klasa = JakoKlasaPola(p.PropClass()))
            return klasa;
        return TPoleWideStrList::Class();
    case fkRefObiektu:
        return TPoleRefObiektu::Class();
    case fkWskObiektu:
        return TPoleWskObiektu::Class();
    case fkObject:
        return JakoKlasaPola(p.PropClass());
    case fkNone:
        break;
    }
    return nullptr;
}

// Descriptions built so far; they live as long as the process, like the classes.
struct TRejestrOpisow {
    std::mutex Blokada;
    std::vector<std::unique_ptr<TObiekt::TOpisPolKlasy>> Opisy;
    std::vector<TClass> Klasy;   // the class of each entry of Opisy
};

TRejestrOpisow& RejestrOpisow()
{
    static TRejestrOpisow rejestr;
    return rejestr;
}

std::unique_ptr<TObiekt::TOpisPolKlasy> ZbudujOpisPol(const TClassDescriptor* p_Klasa)
{
    auto opis = std::make_unique<TObiekt::TOpisPolKlasy>();
    for (const TPublishedProp* p : p_Klasa->PublishedProperties()) {
        if (!p->IsField())
            continue;
        const TKlasaPola typ = KlasaPolaWlasciwosci(*p);
        if (!typ)
            continue;
        if (p->Index > INT16_MAX || (size_t(p->Index) < opis->Pola.size() && opis->Pola[p->Index].Typ))
            PodniesWyjatekFmt(QStringLiteral("Błąd generowania opisu klasy %s dla pola %s: %s"),
                              {p_Klasa->ClassName(), p->NameText(), QStringLiteral("Błąd dodania właściwości")});
        if (size_t(p->Index) >= opis->Pola.size())
            opis->Pola.resize(size_t(p->Index) + 1);
        TObiekt::TOpisPola& pole = opis->Pola[p->Index];
        pole.Nazwa = p->NameText();
        pole.Typ = typ;
        pole.Wlasciwosc = p;
    }
    return opis;
}

// Hooks of the units below: the text fields ask for a field's history, the path walk
// for record fields.
TClass PoprzTypPolaRekordu(TObiektBazowy* p_Obiekt, int16_t p_NrPola)
{
    auto* rekord = dynamic_cast<TObiekt*>(p_Obiekt);
    return rekord ? rekord->Klasa()->PoprzTypPolaNr(p_NrPola) : nullptr;
}

bool PoleRekorduByloTekstowe(TObiektBazowy* p_Obiekt, int16_t p_NrPola, bool p_PominNazwe)
{
    auto* rekord = dynamic_cast<TObiekt*>(p_Obiekt);
    return rekord && rekord->Klasa()->PoleByloTekstowe(p_NrPola, p_PominNazwe);
}

bool WartoscPolaRekordu(TObiektBazowy* X, int16_t n, Variant& value)
{
    auto* rekord = dynamic_cast<TObiekt*>(X);
    if (!rekord)
        return false;
    value = rekord->GetVariantowo(n);
    return true;
}

TPole* IstniejacePoleRekordu(TObiektBazowy* cur, int16_t n)
{
    auto* rekord = dynamic_cast<TObiekt*>(cur);
    return rekord ? rekord->IstniejacePole(n) : nullptr;
}

TClass TypPolaRekordu(TObiektBazowy* cur, int16_t n)
{
    auto* rekord = dynamic_cast<TObiekt*>(cur);
    return rekord ? rekord->TypPolaNr(n) : nullptr;
}

TObject* CelPolaRekordu(TPole* p_Pole)
{
    if (auto* wsk = dynamic_cast<TPoleWskObiektu*>(p_Pole))
        return wsk->Wartosc();
    return p_Pole;
}

TClass TypPolaKlasyRekordu(TKlasaObiektu p_Klasa, int16_t p_NrPola)
{
    if (p_Klasa->InheritsFrom(TObiekt::Class()))
        return static_cast<TKlasaTObiekt>(p_Klasa)->TypPolaNr(p_NrPola);
    return nullptr;
}

} // namespace

void InicjujModulRekordu()
{
    FunPoprzTypPolaNr = &PoprzTypPolaRekordu;
    FunPoleByloTekstowe = &PoleRekorduByloTekstowe;
    TKrokiSciezki& kroki = KrokiSciezki();
    kroki.WartoscPolaRekordu = &WartoscPolaRekordu;
    kroki.IstniejacePole = &IstniejacePoleRekordu;
    kroki.TypPolaNr = &TypPolaRekordu;
    kroki.CelPola = &CelPolaRekordu;
    FunTypPolaKlasyRekordu = &TypPolaKlasyRekordu;
}

void ZakonczModulRekordu()
{
    FunPoprzTypPolaNr = nullptr;
    FunPoleByloTekstowe = nullptr;
    TKrokiSciezki& kroki = KrokiSciezki();
    kroki.WartoscPolaRekordu = nullptr;
    kroki.IstniejacePole = nullptr;
    kroki.TypPolaNr = nullptr;
    kroki.CelPola = nullptr;
    FunTypPolaKlasyRekordu = nullptr;
}

// ---- the label rule ----

QString NazwaPolaNaEkran(const QString& NazPola)
{
    QString wynik = NazPola;
    wynik.replace(QLatin1Char('_'), QLatin1Char(' '));
    auto duza = [](QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; };
    qsizetype przesuniecie = 0;
    for (qsizetype i = 1; i < NazPola.size(); ++i) {
        const QChar c = NazPola.at(i);
        if (!duza(c) || duza(NazPola.at(i - 1)))
            continue;
        const qsizetype poz = i + przesuniecie;
        if (i == NazPola.size() - 1 || !duza(NazPola.at(i + 1)))
            wynik[poz] = QChar(char16_t(c.unicode() + 32));
        wynik.insert(poz, QLatin1Char(' '));
        ++przesuniecie;
    }
    qsizetype poczatek = 0;
    qsizetype koniec = wynik.size();
    while (poczatek < koniec && wynik.at(poczatek).unicode() < 33)
        ++poczatek;
    while (koniec > poczatek && wynik.at(koniec - 1).unicode() < 33)
        --koniec;
    return wynik.mid(poczatek, koniec - poczatek);
}

// ---- class-level operations ----

const TObiekt::TOpisPolKlasy& TObiekt::MetaClass::OpisPol() const
{
    if (const TOpisPolKlasy* opis = FOpisPol.load(std::memory_order_acquire))
        return *opis;
    TRejestrOpisow& rejestr = RejestrOpisow();
    const TOpisPolKlasy* opis = nullptr;
    {
        std::lock_guard<std::mutex> blokada(rejestr.Blokada);
        if (const TOpisPolKlasy* gotowy = FOpisPol.load(std::memory_order_acquire))
            return *gotowy;
        // A failed build raises and caches nothing; a later request tries again.
        rejestr.Opisy.push_back(ZbudujOpisPol(this));
        rejestr.Klasy.push_back(this);
        opis = rejestr.Opisy.back().get();
        FOpisPol.store(opis, std::memory_order_release);
    }
    // A described class is known by name, as when the kernel describes it; outside the
    // registry's lock, which is never held while the kernel's is taken.
    if (FunRejestrujKlase)
        FunRejestrujKlase(this);
    return *opis;
}

std::vector<TClass> KlasyZOpisemPol()
{
    TRejestrOpisow& rejestr = RejestrOpisow();
    std::lock_guard<std::mutex> blokada(rejestr.Blokada);
    return rejestr.Klasy;
}

TObiekt* TObiekt::MetaClass::Create(const TVarRecArray& p_KtorePola, const TVarRecArray& p_JakieWartosci,
                                    TObiektBazowy* p_ObiektRodzic) const
{
    TObjectPtr<TObiekt> obiekt(static_cast<TObiekt*>(TworzInstancje(p_ObiektRodzic)));
    obiekt->WpiszDane(p_KtorePola, p_JakieWartosci);
    return obiekt.release();
}

TKlasaPola TObiekt::MetaClass::TypPolaNr(int16_t p_NrPola) const
{
    const TOpisPolKlasy& opis = OpisPol();
    if (p_NrPola < 0 || size_t(p_NrPola) >= opis.Pola.size())
        return nullptr;
    return opis.Pola[p_NrPola].Typ;
}

TKlasaPola TObiekt::MetaClass::PoprzTypPolaNr(int16_t) const
{
    return nullptr;
}

int16_t TObiekt::MetaClass::RozmPolaNr(int16_t NrPola) const
{
    if (NrPola == -1)
        return int16_t(OpisPol().Pola.size()) - 1;
    return 0;
}

QString TObiekt::MetaClass::NazwaPolaNr(int16_t NrPola) const
{
    if (NrPola == -1)
        return ClassName().mid(1);
    const TOpisPolKlasy& opis = OpisPol();
    if (NrPola < 0 || size_t(NrPola) >= opis.Pola.size())
        return QString();
    return opis.Pola[NrPola].Nazwa;
}

QString TObiekt::MetaClass::PoprzNazwaPolaNr(int16_t) const
{
    return QString();
}

QString TObiekt::MetaClass::AliasXMLPolaNr(int16_t NrPola, TObiekt*) const
{
    return NazwaPolaNr(NrPola);
}

QString TObiekt::MetaClass::PrzestrzenNazwXML() const
{
    return QString();
}

QString TObiekt::MetaClass::PrefPrzestrzNazwXML() const
{
    return QString();
}

TFormDefaultXML TObiekt::MetaClass::ElemFormDefaultXML() const
{
    return fdxDefault;
}

TFormDefaultXML TObiekt::MetaClass::AttrFormDefaultXML() const
{
    return fdxDefault;
}

QString TObiekt::MetaClass::MaskaZapisuPolaNr(int16_t) const
{
    return QString();
}

int16_t TObiekt::MetaClass::NrPolaONazwie(const QString& NazwaPola) const
{
    if (NazwaPola.isEmpty())
        return -1;
    const TOpisPolKlasy& opis = OpisPol();
    for (size_t i = 0; i < opis.Pola.size(); ++i)
        if (opis.Pola[i].Typ && SameText(opis.Pola[i].Nazwa, NazwaPola))
            return int16_t(i);
    return -1;
}

int16_t TObiekt::MetaClass::NrPolaOPoprzNazwie(const QString&) const
{
    return -1;
}

int16_t TObiekt::MetaClass::NrPolaOAliasieXML(const QString&, TObiekt*) const
{
    return -1;
}

bool TObiekt::MetaClass::PoleZapisywane(int16_t) const
{
    return true;
}

bool TObiekt::MetaClass::JestWymagane(int16_t) const
{
    return false;
}

bool TObiekt::MetaClass::PominPoleWXML(int16_t, TZapisywaczXML*) const
{
    return false;
}

bool TObiekt::MetaClass::JestAtrybutem(int16_t) const
{
    return false;
}

PTabKolPol TObiekt::MetaClass::DajKolejnoscPolXML(int16_t&) const
{
    return nullptr;
}

QString TObiekt::MetaClass::NazwaTypuFiltra() const
{
    return QString();
}

QString TObiekt::MetaClass::NazwaEdycjiPolaNr(int16_t NrPola) const
{
    return NazwaPolaNaEkran(NazwaPolaNr(NrPola));
}

int32_t TObiekt::MetaClass::OstPoleWspolPrzodka(TClass p_KlasaPola) const
{
    if (p_KlasaPola == this)
        return RozmPolaNr(-1);
    std::vector<TClass> moje;
    std::vector<TClass> inne;
    for (TClass c = this; c; c = c->ClassParent())
        moje.push_back(c);
    for (TClass c = p_KlasaPola; c; c = c->ClassParent())
        inne.push_back(c);
    // From the root end, the last class both chains share.
    TClass wspolny = nullptr;
    auto a = moje.rbegin();
    auto b = inne.rbegin();
    for (; a != moje.rend() && b != inne.rend() && *a == *b; ++a, ++b)
        wspolny = *a;
    if (!wspolny || !wspolny->InheritsFrom(TObiekt::Class()))
        return -1;
    return static_cast<const MetaClass*>(wspolny)->RozmPolaNr(-1);
}

int32_t TObiekt::MetaClass::DajSumeRozmPol(const std::vector<int16_t>& p_KtorePola) const
{
    int32_t suma = 0;
    if (p_KtorePola.size() == 1 && p_KtorePola.front() == -1) {
        const int16_t ost = RozmPolaNr(-1);
        for (int32_t i = 0; i <= ost; ++i)
            suma += RozmPolaNr(int16_t(i));
        return suma;
    }
    for (int16_t nr : p_KtorePola)
        suma += RozmPolaNr(nr);
    return suma;
}

bool TObiekt::MetaClass::PoleByloTekstowe(int16_t p_NrPola, bool p_PominNazwe) const
{
    if (!p_PominNazwe) {
        const QString poprzednia = PoprzNazwaPolaNr(p_NrPola);
        if (!poprzednia.isEmpty() && poprzednia != NazwaPolaNr(p_NrPola))
            return false;
    }
    const TKlasaPola typ = PoprzTypPolaNr(p_NrPola);
    if (!typ)
        return false;
    return typ->InheritsFrom(TPoleString::Class()) || typ->InheritsFrom(TPoleStrList::Class());
}

const TObiektBazowy::MetaClass* TObiekt::MetaClass::KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const
{
    if (JestSelf(p_Sciezka)) {
        p_IDPola = -1;
        return this;
    }
    if (p_Sciezka.startsWith(QLatin1Char('^')))
        PodniesWyjatekFmt(QStringLiteral("%s: Błędna ścieżka : %s"),
                          {ClassName() + QStringLiteral(".KIP"), p_Sciezka});
    QString glowa = p_Sciezka;
    QString reszta;
    OdetnijCzlonSciezki(glowa, reszta);
    p_IDPola = NrPolaONazwie(glowa);
    if (p_IDPola < 0)
        return nullptr;
    if (reszta.isEmpty())
        return this;
    const TKlasaPola typ = TypPolaNr(p_IDPola);
    if (!typ || !typ->InheritsFrom(TObiektBazowy::Class()))
        PodniesWyjatekFmt(QStringLiteral("%s: Błędna ścieżka : %s"), {QStringLiteral("KIP"), p_Sciezka});
    return static_cast<const TObiektBazowy::MetaClass*>(static_cast<TClass>(typ))->KlasaIPole(reszta, p_IDPola);
}

TAVRIX_DEFINE_CLASS(TObiekt, "TypyPolBazowe")

// ---- construction and destruction ----

TObiekt::TObiekt() = default;

TObiekt::TObiekt(TObiektBazowy* p_ObiektRodzic) : TObiektBazowy(p_ObiektRodzic) {}

TObiekt::~TObiekt()
{
    // Free() has cleared the data already; a plain delete still frees the field objects.
    try {
        ZwolnijObiektyPol();
    } catch (...) {
    }
}

// ---- has-value bits ----

void TObiekt::UstawBitMaWartosc(int16_t n, bool p_Ma)
{
    if (n < 0)
        return;
    const size_t bajt = size_t(n) >> 3;
    if (p_Ma) {
        if (bajt >= FMaWartosc.size())
            FMaWartosc.resize(bajt + 1, 0);
        FMaWartosc[bajt] = uint8_t(FMaWartosc[bajt] | (1u << (n & 7)));
    } else if (bajt < FMaWartosc.size()) {
        FMaWartosc[bajt] = uint8_t(FMaWartosc[bajt] & ~(1u << (n & 7)));
    }
}

bool TObiekt::JestPolemObiektowym(const TPole* p_Pole)
{
    return p_Pole && p_Pole->ClassType()->InheritsFrom(TObiektBazowy::Class());
}

void TObiekt::ZwolnijObiektyPol()
{
    for (size_t i = FPola.size(); i-- > 0;) {
        TPole* pole = FPola[i];
        FPola[i] = nullptr;
        FreeObject(pole);
    }
}

// ---- field store ----

bool TObiekt::ZapewnijPoleNr(int16_t n, bool p_Tworz)
{
    if (n >= 0 && n <= OstUzywanePole() && FPola[n])
        return true;
    if (!p_Tworz || n < 0)
        return false;
    const TKlasaPola klasa = Klasa()->TypPolaNr(n);
    if (!klasa)
        BlednyNrPola(this, n);
    TPole* pole = klasa->Create(nullptr);
    if (auto* obiekt = JakoObiektPola(pole))
        obiekt->UstawRodzicaPola(this);
    if (size_t(n) >= FPola.size())
        FPola.resize(size_t(n) + 1, nullptr);
    FPola[n] = pole;
    PoUtworzeniuPola(n);
    return true;
}

TPole* TObiekt::GetPola(int16_t p_NrPola)
{
    TBlokadaObiektu blokada(this);
    if (!ZapewnijPoleNr(p_NrPola, true))
        return nullptr;
    return FPola[p_NrPola];
}

void TObiekt::ZastapObiektPola(int16_t n, TPole* p_Pole, bool p_ZwolnijStary)
{
    if (n < 0)
        BlednyNrPola(this, n);
    if (size_t(n) < FPola.size() && FPola[n] == p_Pole)
        return;
    if (size_t(n) >= FPola.size()) {
        FPola.resize(size_t(n) + 1, nullptr);
    } else if (p_ZwolnijStary) {
        TPole* stary = FPola[n];
        FPola[n] = nullptr;
        FreeObject(stary);
    }
    FPola[n] = p_Pole;
    if (!p_Pole)
        UstawBitMaWartosc(n, false);
    else if (auto* obiekt = JakoObiektPola(p_Pole))
        obiekt->UstawRodzicaPola(this);
    else
        UstawBitMaWartosc(n, true);
}

int16_t TObiekt::NrTegoPola(TPole* p_Pole)
{
    for (int32_t i = OstUzywanePole(); i >= 0; --i)
        if (FPola[size_t(i)] == p_Pole)
            return int16_t(i);
    return -1;
}

// ---- has-value state ----

bool TObiekt::PoleMaWartosc(int16_t n)
{
    if (n != -1) {
        TPole* pole = IstniejacePole(n);
        if (!pole)
            return false;
        if (auto* obiekt = JakoObiektPola(pole))
            return obiekt->PoleMaWartosc(-1);
        return BitMaWartosc(n);
    }
    for (uint8_t bajt : FMaWartosc)
        if (bajt != 0)
            return true;
    for (TPole* pole : FPola)
        if (auto* obiekt = JakoObiektPola(pole))
            if (obiekt->PoleMaWartosc(-1))
                return true;
    return false;
}

bool TObiekt::PoleMaWartoscDoZapisu(int16_t n)
{
    if (n != -1) {
        if (!Klasa()->PoleZapisywane(n))
            return false;
        TPole* pole = IstniejacePole(n);
        if (!pole)
            return false;
        if (auto* obiekt = JakoObiektPola(pole))
            return obiekt->PoleMaWartoscDoZapisu(-1);
        return BitMaWartosc(n);
    }
    for (int32_t i = 0; i <= OstUzywanePole(); ++i)
        if (PoleMaWartoscDoZapisu(int16_t(i)))
            return true;
    return false;
}

void TObiekt::UstawMaWartoscPola(int16_t n, bool p_Ma)
{
    if (n == -1) {
        ZerujDane();
        return;
    }
    if (n < 0)
        return;
    TPole* pole = IstniejacePole(n);
    if (!p_Ma) {
        UstawBitMaWartosc(n, false);
        if (pole)
            pole->ZerujDane();
        return;
    }
    if (pole && JestPolemObiektowym(pole))
        return;
    UstawBitMaWartosc(n, true);
}

void TObiekt::ZerujDane()
{
    TBlokadaObiektu blokada(this);
    ZwolnijObiektyPol();
    FPola.clear();
    FMaWartosc.clear();
}

// ---- typed accessors ----

namespace {

// The value of a field object of class F, or, for a field of another class, through
// its Variant view.
template <class F, class T, class Z>
T CzytajWartosc(TPole* p_Pole, Z p_ZVariantu)
{
    if (!p_Pole)
        return T();
    if (auto* pole = dynamic_cast<F*>(p_Pole))
        return T(pole->Wartosc);
    return p_ZVariantu(p_Pole->JakoVariant());
}

template <class F, class T>
void ZapiszWartosc(TPole* p_Pole, const T& p_Wartosc)
{
    if (auto* pole = dynamic_cast<F*>(p_Pole))
        pole->Wartosc = p_Wartosc;
    else
        p_Pole->SetJakoVariant(Variant(p_Wartosc));
}

} // namespace

// Field object n for a write: created on demand; a number no field can have raises.
template <class F>
F* TObiekt::PoleDoZapisu(int16_t n)
{
    if (!ZapewnijPoleNr(n, true))
        BlednyNrPola(this, n);
    return dynamic_cast<F*>(FPola[n]);
}

QString TObiekt::GetPoleString(int16_t n)
{
    TBlokadaObiektu blokada(this);
    return CzytajWartosc<TPoleString, QString>(IstniejacePole(n), [](const Variant& v) { return VarToStr(v); });
}

void TObiekt::SetPoleString(int16_t n, const QString& Wartosc)
{
    TBlokadaObiektu blokada(this);
    if (Wartosc.isEmpty()) {
        UstawMaWartoscPola(n, false);
    } else {
        PoleDoZapisu<TPole>(n);
        ZapiszWartosc<TPoleString>(FPola[n], Wartosc);
        UstawMaWartoscPola(n, true);
    }
    PoZmianiePola(n);
}

QString TObiekt::GetPoleWideString(int16_t n)
{
    TBlokadaObiektu blokada(this);
    return CzytajWartosc<TPoleWideString, QString>(IstniejacePole(n), [](const Variant& v) { return VarToStr(v); });
}

void TObiekt::SetPoleWideString(int16_t n, const QString& Wartosc)
{
    TBlokadaObiektu blokada(this);
    PoleDoZapisu<TPole>(n);
    if (auto* pole = dynamic_cast<TPoleWideString*>(FPola[n]))
        pole->Wartosc = Wartosc;
    else if (!Wartosc.isEmpty())
        FPola[n]->SetJakoVariant(Variant::FromOleStr(Wartosc));
    UstawMaWartoscPola(n, !Wartosc.isEmpty());
    PoZmianiePola(n);
}

QByteArray TObiekt::GetPoleRawByteString(int16_t n)
{
    TBlokadaObiektu blokada(this);
    TPole* pole = IstniejacePole(n);
    if (!pole)
        return QByteArray();
    if (auto* tekst = dynamic_cast<TPoleRawByteString*>(pole))
        return tekst->Wartosc;
    return pole->JakoQVAnsiString();
}

void TObiekt::SetPoleRawByteString(int16_t n, const QByteArray& Wartosc)
{
    TBlokadaObiektu blokada(this);
    if (Wartosc.isEmpty()) {
        UstawMaWartoscPola(n, false);
    } else {
        TPole* pole = PoleDoZapisu<TPole>(n);
        if (auto* tekst = dynamic_cast<TPoleRawByteString*>(pole))
            tekst->Wartosc = Wartosc;
        else
            pole->SetJakoQVAnsiString(Wartosc);
        UstawMaWartoscPola(n, true);
    }
    PoZmianiePola(n);
}

bool TObiekt::GetPoleBoolean(int16_t n)
{
    TBlokadaObiektu blokada(this);
    return CzytajWartosc<TPoleBoolean, bool>(IstniejacePole(n), [](const Variant& v) { return v.ToBoolean(); });
}

void TObiekt::SetPoleBoolean(int16_t n, int32_t Wartosc)
{
    if (uint32_t(Wartosc) > 1)
        PodniesWyjatekFmt(QStringLiteral("błędna wartość boolean = %d"), {Wartosc});
    TBlokadaObiektu blokada(this);
    PoleDoZapisu<TPole>(n);
    ZapiszWartosc<TPoleBoolean>(FPola[n], Wartosc == 1);
    UstawMaWartoscPola(n, true);
    PoZmianiePola(n);
}

// The integer accessors share one shape.
#define TAVRIX_POLE_CALKOWITE(Kind, Type, Field, Conv)                                                 \
    Type TObiekt::GetPole##Kind(int16_t n)                                                            \
    {                                                                                                 \
        TBlokadaObiektu blokada(this);                                                                \
        return CzytajWartosc<Field, Type>(IstniejacePole(n), [](const Variant& v) { return Type(v.Conv()); }); \
    }                                                                                                 \
    void TObiekt::SetPole##Kind(int16_t n, Type Wartosc)                                              \
    {                                                                                                 \
        TBlokadaObiektu blokada(this);                                                                \
        PoleDoZapisu<TPole>(n);                                                                       \
        ZapiszWartosc<Field>(FPola[n], Wartosc);                                                      \
        UstawMaWartoscPola(n, true);                                                                  \
        PoZmianiePola(n);                                                                             \
    }

TAVRIX_POLE_CALKOWITE(Byte, uint8_t, TPoleByte, ToInt64)
TAVRIX_POLE_CALKOWITE(Smallint, int16_t, TPoleSmallint, ToInt64)
TAVRIX_POLE_CALKOWITE(Word, uint16_t, TPoleWord, ToInt64)
TAVRIX_POLE_CALKOWITE(Integer, int32_t, TPoleInteger, ToInt64)
TAVRIX_POLE_CALKOWITE(Cardinal, uint32_t, TPoleCardinal, ToInt64)
TAVRIX_POLE_CALKOWITE(Int64, int64_t, TPoleInt64, ToInt64)

#undef TAVRIX_POLE_CALKOWITE

double TObiekt::GetPoleDouble(int16_t n)
{
    TBlokadaObiektu blokada(this);
    TPole* pole = IstniejacePole(n);
    if (!pole)
        return 0.0;
    if (auto* liczba = dynamic_cast<TPoleDouble*>(pole))
        return liczba->Wartosc;
    if (auto* data = dynamic_cast<TPoleDateTimeBazowe*>(pole))
        return data->Wartosc;
    return pole->JakoVariant().ToDouble();
}

void TObiekt::SetPoleDouble(int16_t n, double Wartosc)
{
    TBlokadaObiektu blokada(this);
    TPole* pole = PoleDoZapisu<TPole>(n);
    // All eight bytes, also into a date or time field.
    if (auto* liczba = dynamic_cast<TPoleDouble*>(pole))
        liczba->Wartosc = Wartosc;
    else if (auto* data = dynamic_cast<TPoleDateTimeBazowe*>(pole))
        data->Wartosc = Wartosc;
    else
        pole->SetJakoVariant(Variant(Wartosc));
    UstawMaWartoscPola(n, true);
    PoZmianiePola(n);
}

TObiektBazowy* TObiekt::GetPoleWskObiektu(int16_t n)
{
    TBlokadaObiektu blokada(this);
    auto* pole = dynamic_cast<TPoleWskObiektu*>(IstniejacePole(n));
    return pole ? pole->Wartosc() : nullptr;
}

void TObiekt::SetPoleWskObiektu(int16_t n, TObiektBazowy* Wartosc)
{
    TBlokadaObiektu blokada(this);
    if (!Wartosc) {
        UstawMaWartoscPola(n, false);
    } else {
        auto* pole = PoleDoZapisu<TPoleWskObiektu>(n);
        if (!pole)
            PodniesWyjatekFmt(QStringLiteral("%s: Błędny typ pola %s"), {ClassName(), NazwaPolaNr(n)});
        pole->UstawWartosc(Wartosc);
        UstawMaWartoscPola(n, true);
    }
    PoZmianiePola(n);
}

TObiektBazowy* TObiekt::GetPoleRefObiektu(int16_t n)
{
    return GetPoleWskObiektu(n);
}

void TObiekt::SetPoleRefObiektu(int16_t n, TObiektBazowy* Wartosc)
{
    TBlokadaObiektu blokada(this);
    if (Wartosc) {
        auto* pole = PoleDoZapisu<TPoleWskObiektu>(n);
        if (!pole)
            PodniesWyjatekFmt(QStringLiteral("%s: Błędny typ pola %s"), {ClassName(), NazwaPolaNr(n)});
        // The old target drops the field under its own lock, then the new one takes it
        // under its lock: one target at a time.
        if (TObiektBazowy* stary = pole->Wartosc()) {
            TBlokadaObiektu blokadaStarego(stary);
            pole->UstawWartosc(nullptr);
        }
        {
            TBlokadaObiektu blokadaCelu(Wartosc);
            pole->UstawWartosc(Wartosc);
        }
        UstawMaWartoscPola(n, true);
    } else {
        auto* pole = dynamic_cast<TPoleWskObiektu*>(IstniejacePole(n));
        TBlokadaObiektu blokadaStarego(pole ? pole->Wartosc() : nullptr);
        UstawMaWartoscPola(n, false);
    }
    PoZmianiePola(n);
}

TStringList* TObiekt::GetPoleStrings(int16_t n)
{
    TBlokadaObiektu blokada(this);
    auto* pole = dynamic_cast<IPoleListyTekstow*>(PoleDoZapisu<TPole>(n));
    return pole ? pole->ListaTekstow() : nullptr;
}

TWideStringList* TObiekt::GetPoleWideStrings(int16_t n)
{
    return dynamic_cast<TWideStringList*>(GetPoleStrings(n));
}
