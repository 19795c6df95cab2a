// TObiekt: copying, moving and temporary plugging of fields.
//
// Copies create the target's field objects on demand and let each copy its source's
// value (KopiujDane); moves hand field objects over from one record to another; a field
// object plugged in for a moment belongs to the caller again once it is taken out.
//
// The field-list copies lock the receiving object first, then the source, and release
// them in reverse order; the whole-record copy, the moves and the plugging take no lock
// of their own.
#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_paths.h"
#include "objectmodel/records/record.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/ascii_text.h"

#include <algorithm>
#include <vector>

namespace {

// ---- elements of the field lists ----

enum class TRodzajElementu { Numer, Sciezka, Inny };

TRodzajElementu RodzajElementu(const TVarRec& p_Element)
{
    switch (p_Element.Kind()) {
    case vtInteger:
        return TRodzajElementu::Numer;
    case vtString:
    case vtAnsiString:
    case vtUnicodeString:
        return TRodzajElementu::Sciezka;
    default:
        return TRodzajElementu::Inny;
    }
}

// A path element as text (8-bit paths are Windows-1250).
QString SciezkaElementu(const TVarRec& p_Element)
{
    switch (p_Element.Kind()) {
    case vtString:
        return Win1250NaString(p_Element.VString());
    case vtAnsiString:
        return Win1250NaString(p_Element.VAnsiString());
    default:
        return p_Element.VUnicodeString();
    }
}

// A field number element within the field-number range; other numbers name no field.
bool NumerPola(const TVarRec& p_Element, int16_t& p_Nr)
{
    const int32_t nr = p_Element.VInteger();
    if (nr < INT16_MIN || nr > INT16_MAX)
        return false;
    p_Nr = int16_t(nr);
    return true;
}

[[noreturn]] void BlednyTypIndeksu(const char* p_Znacznik)
{
    PodniesWyjatekFmt(QStringLiteral("%s: Błędny typ indeksu"), {QString::fromLatin1(p_Znacznik)});
}

[[noreturn]] void BledneWywolanie(const TObiekt* p_Obiekt, const char* p_Operacja)
{
    PodniesWyjatekFmt(QStringLiteral("Błędne wywołanie %s.%s"), {p_Obiekt->ClassName(), QString::fromLatin1(p_Operacja)});
}

// The source of a field-wise copy must be a record.
TObiekt* ZrodloRekord(TObiekt* p_Cel, TPole* p_Pole, const char* p_Operacja)
{
    auto* zrodlo = dynamic_cast<TObiekt*>(p_Pole);
    if (!zrodlo)
        BledneWywolanie(p_Cel, p_Operacja);
    return zrodlo;
}

// Field object n of an object a path led to: of a record, the existing one (or a new one
// with p_Tworz); of any other object, what it hands out.
TPole* PoleObiektu(TObiektBazowy* p_Obiekt, int16_t n, bool p_Tworz)
{
    if (auto* rekord = dynamic_cast<TObiekt*>(p_Obiekt))
        return p_Tworz ? rekord->GetPola(n) : rekord->IstniejacePole(n);
    return p_Obiekt->GetPola(n);
}

// Objects locked one after another, released from the last locked to the first, also
// when the work in between raises.
class TZablokowaneObiekty {
public:
    TZablokowaneObiekty() = default;
    TZablokowaneObiekty(const TZablokowaneObiekty&) = delete;
    TZablokowaneObiekty& operator=(const TZablokowaneObiekty&) = delete;
    ~TZablokowaneObiekty()
    {
        for (auto it = FObiekty.rbegin(); it != FObiekty.rend(); ++it)
            (*it)->OdblokujObiekt();
    }
    void Zablokuj(TObiektBazowy* p_Obiekt)
    {
        if (!p_Obiekt)
            return;
        FObiekty.reserve(FObiekty.size() + 1);
        p_Obiekt->ZablokujObiekt();
        FObiekty.push_back(p_Obiekt);
    }

private:
    std::vector<TObiektBazowy*> FObiekty;
};

}  // namespace

// ---- whole record ----

void TObiekt::WykonajKopiowanie(TPole* p_Pole, TKopierDanych* p_Kopier)
{
    TObiekt* zrodlo = ZrodloRekord(this, p_Pole, "WykonajKopiowanie");
    if (zrodlo == this)
        return;
    const int32_t ost = p_Kopier && p_Kopier->TrybKopiowania == tkdPolaPrzodka
                            ? Klasa()->OstPoleWspolPrzodka(zrodlo->ClassType())
                            : zrodlo->OstUzywanePole();
    for (int32_t i = 0; i <= ost; ++i) {
        const int16_t n = int16_t(i);
        if (zrodlo->PoleMaWartosc(n) && TypPolaNr(n)) {
            ZapewnijPoleNr(n, true);
            FPola[size_t(n)]->KopiujDane(zrodlo->FPola[size_t(n)], p_Kopier);
            UstawMaWartoscPola(n, true);
        } else {
            UstawMaWartoscPola(n, false);
        }
    }
    for (int32_t i = ost + 1; i <= OstUzywanePole(); ++i)
        UstawMaWartoscPola(int16_t(i), false);
}

// ---- selected fields ----

namespace {

// Field n of p_Cel takes the value of field n of p_Zrodlo under the copy rule.
void KopiujPoleNr(TObiekt* p_Cel, TObiekt* p_Zrodlo, int16_t n, TTrybKopiowaniaPol p_Tryb)
{
    if (!p_Cel->TypPolaNr(n))
        return;
    if (p_Tryb == tkpGdyCelPusty && p_Cel->PoleMaWartosc(n))
        return;
    if (p_Zrodlo->PoleMaWartosc(n)) {
        TPole* cel = p_Cel->GetPola(n);
        cel->KopiujDane(p_Zrodlo->IstniejacePole(n), nullptr);
        p_Cel->UstawMaWartoscPola(n, true);
    } else if (p_Tryb == tkpZawsze) {
        p_Cel->UstawMaWartoscPola(n, false);
    }
}

}  // namespace

void TObiekt::KopiujDanePol(TPole* p_Pole, const TVarRecArray& p_KtorePola, TTrybKopiowaniaPol p_TrybKopiowania)
{
    if (p_Pole == this)
        return;
    auto* zrodlo = dynamic_cast<TObiektBazowy*>(p_Pole);
    if (!zrodlo)
        BledneWywolanie(this, "KopiujDanePol");
    TBlokadaObiektu blokadaCelu(this);
    TBlokadaObiektu blokadaZrodla(zrodlo);
    for (const TVarRec& element : p_KtorePola) {
        switch (RodzajElementu(element)) {
        case TRodzajElementu::Numer: {
            int16_t n = -1;
            if (!NumerPola(element, n))
                break;
            // A number only names a field of a record.
            if (auto* rekord = dynamic_cast<TObiekt*>(zrodlo))
                KopiujPoleNr(this, rekord, n, p_TrybKopiowania);
            else if (TypPolaNr(n) && p_TrybKopiowania == tkpZawsze)
                UstawMaWartoscPola(n, false);
            break;
        }
        case TRodzajElementu::Sciezka: {
            const QString sciezka = SciezkaElementu(element);
            int16_t nZ = -1;
            TObiektBazowy* oZ = zrodlo->ObiektIPole(sciezka, nZ, false);
            const bool zrodloJest = oZ && (nZ < 0 || oZ->MaWartosc(nZ));
            if (!zrodloJest && p_TrybKopiowania != tkpZawsze)
                break;
            int16_t nC = -1;
            TObiektBazowy* oC = ObiektIPole(sciezka, nC, zrodloJest);
            // A path this object cannot follow has no target: nothing to copy into.
            if (!oC)
                break;
            if (p_TrybKopiowania == tkpGdyCelPusty && oC->MaWartosc(nC))
                break;
            if (!zrodloJest) {
                if (nC < 0)
                    oC->ZerujDane();
                else
                    oC->SetMaWartosc(nC, false);
            } else if (nZ < 0 && nC < 0) {
                oC->KopiujDane(oZ, nullptr);
            } else {
                TBlokadaObiektu blokadaZ(oZ);
                TBlokadaObiektu blokadaC(oC);
                TPole* poleZ = nZ < 0 ? oZ : PoleObiektu(oZ, nZ, false);
                TPole* poleC = nC < 0 ? oC : PoleObiektu(oC, nC, true);
                if (poleZ && poleC) {
                    poleC->KopiujDane(poleZ, nullptr);
                    if (nC >= 0)
                        oC->UstawMaWartoscPola(nC, true);
                }
            }
            break;
        }
        case TRodzajElementu::Inny:
            BlednyTypIndeksu("KDP");
        }
    }
}

void TObiekt::KopiujDaneOprocz(TPole* p_Pole, const TVarRecArray& p_PominPola, TTrybKopiowaniaPol p_TrybKopiowania)
{
    if (p_Pole == this)
        return;
    TObiekt* zrodlo = ZrodloRekord(this, p_Pole, "KopiujDaneOprocz");
    TBlokadaObiektu blokadaCelu(this);
    TBlokadaObiektu blokadaZrodla(zrodlo);
    int32_t ost = zrodlo->OstUzywanePole();
    if (p_TrybKopiowania == tkpZawsze)
        ost = std::max<int32_t>(ost, OstUzywanePole());
    // Whether the list names field i (by number or by name).
    auto pominiete = [&](int16_t i) {
        for (const TVarRec& element : p_PominPola) {
            switch (RodzajElementu(element)) {
            case TRodzajElementu::Numer:
                if (element.VInteger() == i)
                    return true;
                break;
            case TRodzajElementu::Sciezka: {
                QString nazwa = SciezkaElementu(element);
                QString reszta;
                OdetnijCzlonSciezki(nazwa, reszta);
                if (!reszta.isEmpty())
                    PodniesWyjatekFmt(QStringLiteral("%s: Błędne podpole = \"%s\""), {QStringLiteral("KDO"), reszta});
                if (SameText(nazwa, NazwaPolaNr(i)))
                    return true;
                break;
            }
            case TRodzajElementu::Inny:
                BlednyTypIndeksu("KDO");
            }
        }
        return false;
    };
    for (int32_t i = 0; i <= ost; ++i) {
        const int16_t n = int16_t(i);
        if (!pominiete(n))
            KopiujPoleNr(this, zrodlo, n, p_TrybKopiowania);
    }
}

void TObiekt::KopiujDaneKlas(TPole* p_Pole, const std::vector<const MetaClass*>& p_KtoreKlasy)
{
    if (p_Pole == this)
        return;
    TObiekt* zrodlo = ZrodloRekord(this, p_Pole, "KopiujDaneKlas");
    TBlokadaObiektu blokadaCelu(this);
    TBlokadaObiektu blokadaZrodla(zrodlo);
    for (const MetaClass* klasa : p_KtoreKlasy) {
        if (!klasa)
            continue;
        // The fields a class declares itself follow its parent's last field.
        TClass rodzic = klasa->ClassParent();
        const int32_t od = rodzic && rodzic->InheritsFrom(TObiekt::Class())
                               ? static_cast<const MetaClass*>(rodzic)->RozmPolaNr(-1) + 1
                               : 0;
        const int32_t dokad = klasa->RozmPolaNr(-1);
        for (int32_t i = od; i <= dokad; ++i)
            KopiujPoleNr(this, zrodlo, int16_t(i), tkpZawsze);
    }
}

// ---- fields of one list into fields of another ----

void TObiekt::PrzepiszDane(TObiektBazowy* p_Obiekt, const TVarRecArray& p_ZPol, const TVarRecArray& p_DoPol,
                           TTrybKopiowaniaPol p_TrybKopiowania)
{
    if (!p_Obiekt)
        BledneWywolanie(this, "PrzepiszDane");
    // The target list is read at the positions of the source list.
    if (p_DoPol.size() < p_ZPol.size())
        BlednyTypIndeksu("PD");
    TKopierDanych kopier;
    TZablokowaneObiekty zablokowane;
    zablokowane.Zablokuj(this);
    zablokowane.Zablokuj(p_Obiekt);
    for (size_t k = 0; k < p_ZPol.size(); ++k) {
        // Source side.
        TObiektBazowy* oZ = nullptr;
        int16_t nZ = -1;
        bool zrodloJest = false;
        switch (RodzajElementu(p_ZPol[k])) {
        case TRodzajElementu::Numer:
            if (NumerPola(p_ZPol[k], nZ) && nZ >= -1) {
                oZ = p_Obiekt;
                zrodloJest = p_Obiekt->MaWartosc(nZ);
            }
            break;
        case TRodzajElementu::Sciezka:
            oZ = p_Obiekt->ObiektIPole(SciezkaElementu(p_ZPol[k]), nZ, false);
            zrodloJest = oZ != nullptr;
            break;
        case TRodzajElementu::Inny:
            BlednyTypIndeksu("PD");
        }
        // Target side.
        TObiektBazowy* oC = nullptr;
        int16_t nC = -1;
        switch (RodzajElementu(p_DoPol[k])) {
        case TRodzajElementu::Numer:
            if (NumerPola(p_DoPol[k], nC) && nC >= -1)
                oC = this;
            break;
        case TRodzajElementu::Sciezka:
            oC = ObiektIPole(SciezkaElementu(p_DoPol[k]), nC, zrodloJest);
            break;
        case TRodzajElementu::Inny:
            BlednyTypIndeksu("PD");
        }
        // A target that does not resolve takes nothing.
        if (!oC)
            continue;
        if (!zrodloJest) {
            if (p_TrybKopiowania == tkpZawsze) {
                if (nC < 0)
                    oC->ZerujDane();
                else
                    oC->SetMaWartosc(nC, false);
            }
            continue;
        }
        if (p_TrybKopiowania == tkpGdyCelPusty && oC->MaWartosc(nC))
            continue;
        zablokowane.Zablokuj(oZ);
        zablokowane.Zablokuj(oC);
        TPole* zrodlo = nZ < 0 ? oZ : PoleObiektu(oZ, nZ, false);
        if (!zrodlo)
            continue;
        TPole* cel = nC < 0 ? oC : PoleObiektu(oC, nC, true);
        if (!cel)
            continue;
        if (auto* celObiekt = dynamic_cast<TObiektBazowy*>(cel)) {
            // Related classes: a target of the source's class or below takes every field,
            // any other only the fields of the common ancestor.
            kopier.TrybKopiowania = celObiekt->InheritsFrom(zrodlo->ClassType()) ? tkdDomyslny : tkdPolaPrzodka;
            celObiekt->KopiujDane(zrodlo, &kopier);
        } else if (cel->ClassType() == zrodlo->ClassType()) {
            cel->KopiujDane(zrodlo, &kopier);
        } else {
            cel->SetJakoVariant(zrodlo->JakoVariant());
        }
        if (nC >= 0)
            oC->SetMaWartosc(nC, true);
    }
    kopier.PrzepnijReferencje();
}

// ---- moving ----

namespace {

[[noreturn]] void BledneParametry(TObiekt* p_Obiekt, TObiekt* p_Zrodlo, int16_t p_Skad, int16_t p_Gdzie,
                                  const char* p_Powod)
{
    PodniesWyjatekFmt(QStringLiteral("Błędne parametry %s.%s (%s,%d,%d) - %s"),
                      {p_Obiekt->ClassName(), QStringLiteral("PrzepnijLubKopiuj"),
                       p_Zrodlo ? p_Zrodlo->ClassName() : QStringLiteral("nil"), int32_t(p_Skad), int32_t(p_Gdzie),
                       QString::fromUtf8(p_Powod)});
}

constexpr const char* PoleDoceloweNieIstnieje = "pole docelowe nie istnieje";
constexpr const char* PoleDoceloweNieTObiekt = "pole docelowe nie dziedziczy po TObiekt";
constexpr const char* PoleZrodloweNieIstnieje = "pole źródłowe nie istnieje";
constexpr const char* PoleZrodloweNieTObiekt = "pole źródłowe nie dziedziczy po TObiekt";

}  // namespace

void TObiekt::PrzepnijLubKopiuj(TObiekt* p_ObiektZrodlowy, int16_t p_IDPolaSkad, int16_t p_IDPolaGdzie)
{
    TObiekt* zrodlo = p_ObiektZrodlowy;
    const int16_t skad = p_IDPolaSkad;
    const int16_t gdzie = p_IDPolaGdzie;
    if (skad < -1 || !zrodlo)
        BledneParametry(this, zrodlo, skad, gdzie, PoleZrodloweNieIstnieje);
    if (gdzie < -1)
        BledneParametry(this, zrodlo, skad, gdzie, PoleDoceloweNieIstnieje);
    // A field (or the whole object) taking over from itself stays as it is.
    if (zrodlo == this && skad == gdzie)
        return;

    if (skad >= 0) {
        TPole* pole = zrodlo->IstniejacePole(skad);
        if (!pole) {
            SetMaWartosc(gdzie, false);
            return;
        }
        if (gdzie >= 0) {
            const TKlasaPola typ = TypPolaNr(gdzie);
            if (!typ)
                BledneParametry(this, zrodlo, skad, gdzie, PoleDoceloweNieIstnieje);
            if (pole->ClassType() != typ) {
                PrzepiszDane(zrodlo, {TVarRec(int32_t(skad))}, {TVarRec(int32_t(gdzie))}, tkpZawsze);
                return;
            }
            if (typ->InheritsFrom(TObiektBazowy::Class()) || zrodlo->PoleMaWartosc(skad)) {
                // The field object changes hands: out of the source without being freed,
                // into this record in place of (and freeing) what stood there.
                zrodlo->FPola[size_t(skad)] = nullptr;
                zrodlo->UstawBitMaWartosc(skad, false);
                ZastapObiektPola(gdzie, pole, true);
            } else {
                UstawMaWartoscPola(gdzie, false);
            }
            return;
        }
        // gdzie == -1: this object takes over from the record in that field.
        auto* rekord = dynamic_cast<TObiekt*>(pole);
        if (!rekord)
            BledneParametry(this, zrodlo, skad, gdzie, PoleZrodloweNieTObiekt);
        PrzepnijLubKopiuj(rekord, -1, -1);
        return;
    }

    // skad == -1: the whole source.
    if (gdzie == -1) {
        int32_t ost = std::max(OstUzywanePole(), zrodlo->OstUzywanePole());
        if (ClassType() != zrodlo->ClassType())
            ost = std::min(ost, Klasa()->OstPoleWspolPrzodka(zrodlo->ClassType()));
        for (int32_t i = 0; i <= ost; ++i)
            PrzepnijLubKopiuj(zrodlo, int16_t(i), int16_t(i));
        for (int32_t i = ost + 1; i <= OstUzywanePole(); ++i)
            UstawMaWartoscPola(int16_t(i), false);
        return;
    }
    const TKlasaPola typ = TypPolaNr(gdzie);
    if (!typ)
        BledneParametry(this, zrodlo, skad, gdzie, PoleDoceloweNieIstnieje);
    if (!typ->InheritsFrom(TObiekt::Class()))
        BledneParametry(this, zrodlo, skad, gdzie, PoleDoceloweNieTObiekt);
    ZapewnijPoleNr(gdzie, true);
    static_cast<TObiekt*>(FPola[size_t(gdzie)])->PrzepnijLubKopiuj(zrodlo, -1, -1);
}

// ---- plugging ----

void TObiekt::WepnijPole(int16_t p_NrPola, TPole* p_Pole, TObiektBazowy*& p_PoprzRodzic)
{
    if (auto* obiekt = dynamic_cast<TObiektBazowy*>(p_Pole))
        p_PoprzRodzic = obiekt->Rodzic();
    ZastapObiektPola(p_NrPola, p_Pole, true);
}

TPole* TObiekt::WypnijPole(int16_t p_NrPola, TObiektBazowy* p_RodzicPola)
{
    if (p_NrPola < 0 || size_t(p_NrPola) >= FPola.size())
        return nullptr;
    TPole* pole = FPola[size_t(p_NrPola)];
    FPola[size_t(p_NrPola)] = nullptr;
    if (auto* obiekt = dynamic_cast<TObiektBazowy*>(pole)) {
        obiekt->UstawRodzicaPola(p_RodzicPola);
        // Registered with its parent again, so that the parent's end clears the link.
        if (p_RodzicPola)
            p_RodzicPola->DodajRefOd(obiekt);
    } else {
        UstawBitMaWartosc(p_NrPola, false);
    }
    return pole;
}

namespace {

// Field objects plugged into a record for the time of one operation. A field object
// that already stood in its field stays there afterwards.
class TWpietePola {
public:
    TWpietePola(TObiekt* p_Obiekt, const std::vector<int16_t>& p_PodKtorePola, const std::vector<TPole*>& p_CoWpiac)
        : FObiekt(p_Obiekt)
    {
        if (p_PodKtorePola.size() < p_CoWpiac.size())
            PodniesWyjatekFmt(QStringLiteral("Błędne wywołanie %s.%s"), {p_Obiekt->ClassName(), QStringLiteral("WepnijPole")});
        FWpiete.reserve(p_CoWpiac.size());
        try {
            for (size_t i = 0; i < p_CoWpiac.size(); ++i) {
                TWpiete w{p_PodKtorePola[i], nullptr, false};
                w.BylTam = p_CoWpiac[i] && p_Obiekt->IstniejacePole(w.Nr) == p_CoWpiac[i];
                p_Obiekt->WepnijPole(w.Nr, p_CoWpiac[i], w.PoprzRodzic);
                FWpiete.push_back(w);
            }
        } catch (...) {
            Wypnij();
            throw;
        }
    }
    ~TWpietePola() { Wypnij(); }
    TWpietePola(const TWpietePola&) = delete;
    TWpietePola& operator=(const TWpietePola&) = delete;

private:
    struct TWpiete {
        int16_t Nr;
        TObiektBazowy* PoprzRodzic;
        bool BylTam;
    };

    // Unplugs in the order of plugging.
    void Wypnij() noexcept
    {
        for (const TWpiete& w : FWpiete)
            if (!w.BylTam)
                FObiekt->WypnijPole(w.Nr, w.PoprzRodzic);
        FWpiete.clear();
    }

    TObiekt* FObiekt;
    std::vector<TWpiete> FWpiete;
};

}  // namespace

QString TObiekt::JakoStringPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, bool p_ZChwilowymi)
{
    return JakoStringPoWpieciu(std::vector<int16_t>{p_WKtorePole}, std::vector<TPole*>{p_CoWpiac}, p_ZChwilowymi);
}

QString TObiekt::JakoStringPoWpieciu(const std::vector<int16_t>& p_PodKtorePola, const std::vector<TPole*>& p_CoWpiac,
                                     bool p_ZChwilowymi)
{
    TWpietePola wpiete(this, p_PodKtorePola, p_CoWpiac);
    return p_ZChwilowymi ? JakoStringZChwilowymi(false) : JakoString();
}

QByteArray TObiekt::JakoQVAnsiStringPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, bool p_ZChwilowymi)
{
    return JakoQVAnsiStringPoWpieciu(std::vector<int16_t>{p_WKtorePole}, std::vector<TPole*>{p_CoWpiac},
                                     p_ZChwilowymi);
}

QByteArray TObiekt::JakoQVAnsiStringPoWpieciu(const std::vector<int16_t>& p_PodKtorePola,
                                              const std::vector<TPole*>& p_CoWpiac, bool p_ZChwilowymi)
{
    TWpietePola wpiete(this, p_PodKtorePola, p_CoWpiac);
    return p_ZChwilowymi ? JakoQVAnsiStringZChwilowymi(false) : JakoQVAnsiString();
}

void TObiekt::WykonajPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, const std::function<void()>& p_Proc)
{
    WykonajPoWpieciu(std::vector<int16_t>{p_WKtorePole}, std::vector<TPole*>{p_CoWpiac}, p_Proc);
}

void TObiekt::WykonajPoWpieciu(const std::vector<int16_t>& p_PodKtorePola, const std::vector<TPole*>& p_CoWpiac,
                               const std::function<void()>& p_Proc)
{
    TWpietePola wpiete(this, p_PodKtorePola, p_CoWpiac);
    if (p_Proc)
        p_Proc();
}
