#include "objectmodel/forms/binary_form.h"

#include "foundation/byte_string_streams.h"
#include "objectmodel/core/field_base.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/lists/list_base.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/var_rec.h"
#include "platform/rtl/variant.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <typeinfo>

TAVRIX_DEFINE_CLASS(TZapisywaczDanych, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TOdczytywaczDanych, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TBuforZapisu, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TObslugaZapisuDanych, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TQVCRCStream, "TypyPolBazowe")

namespace {

[[noreturn]] void PrzekroczonaPojemnosc(const char* p_Co, int64_t p_Wartosc)
{
    PodniesWyjatekFmt(QStringLiteral("przekroczono pojemność formatu: %s (%d)"),
                      {QString::fromUtf8(p_Co), p_Wartosc});
}

[[noreturn]] void BladOdczytu()
{
    throw EReadError(QStringLiteral("Stream read error"));
}

uint8_t CzytajBajt(TStream* p_Strumien)
{
    uint8_t b = 0;
    p_Strumien->ReadBuffer(&b, 1);
    return b;
}

uint16_t CzytajSlowo(TStream* p_Strumien)
{
    uint8_t b[2];
    p_Strumien->ReadBuffer(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// The memory stream whose bytes can be read in place: only the classes that read as
// TMemoryStream does (a subclass may watch or change its reads).
const TMemoryStream* PamiecDoOdczytu(TStream* p_Strumien)
{
    const std::type_info& typ = typeid(*p_Strumien);
    if (typ == typeid(TMemoryStream) || typ == typeid(TQVMemoryStream) || typ == typeid(TQVReadOnlyRawByteStream))
        return static_cast<const TMemoryStream*>(p_Strumien);
    return nullptr;
}

// UTF-8 as QString::toUtf8 makes it (a lone surrogate becomes '?'); out has room for
// three bytes per UTF-16 unit. Gives the end of the bytes written.
char* KodujUtf8(const char16_t* p, qsizetype n, char* out)
{
    const char16_t* const koniec = p + n;
    while (p < koniec) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xDC00 && p < koniec && *p >= 0xDC00 && *p <= 0xDFFF) {
            const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
            *out++ = char(0xF0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3F));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        } else {
            *out++ = '?';
        }
    }
    return out;
}

// Strings up to this many UTF-16 units are encoded on the stack, not in a temporary.
constexpr qsizetype MaksTekstNaStosie = 1024;

// Bytes of a string whose size the stream cannot tell are taken in pieces of this size,
// so that a false length never allocates more than what really arrives.
constexpr int32_t PorcjaOdczytu = 65536;

}  // namespace

// --- codes -------------------------------------------------------------------------------

void ZapiszLicznik(int32_t p_Licznik, TStream* p_Strumien)
{
    if (p_Licznik < 0 || p_Licznik > MaksLicznik)
        PrzekroczonaPojemnosc("licznik", p_Licznik);
    if (p_Licznik < 128) {
        const uint8_t b = static_cast<uint8_t>(p_Licznik);
        p_Strumien->WriteBuffer(&b, 1);
    } else {
        const uint8_t b[2] = {static_cast<uint8_t>((p_Licznik >> 8) | 0x80), static_cast<uint8_t>(p_Licznik & 0xFF)};
        p_Strumien->WriteBuffer(b, 2);
    }
}

int32_t WczytajLicznik(TStream* p_Strumien)
{
    const uint8_t b0 = CzytajBajt(p_Strumien);
    if (b0 < 128)
        return b0;
    return ((b0 & 0x7F) << 8) | CzytajBajt(p_Strumien);
}

void ZapiszIndeks(int32_t p_Indeks, TStream* p_Strumien)
{
    if (p_Indeks < 0)
        PrzekroczonaPojemnosc("indeks", p_Indeks);
    const uint32_t v = static_cast<uint32_t>(p_Indeks);
    if (v < 32768) {
        const uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
        p_Strumien->WriteBuffer(b, 2);
    } else {
        const uint32_t w0 = (v >> 16) | 0x8000;
        const uint32_t w1 = v & 0xFFFF;
        const uint8_t b[4] = {static_cast<uint8_t>(w0 & 0xFF), static_cast<uint8_t>(w0 >> 8),
                              static_cast<uint8_t>(w1 & 0xFF), static_cast<uint8_t>(w1 >> 8)};
        p_Strumien->WriteBuffer(b, 4);
    }
}

int32_t WczytajIndeks(TStream* p_Strumien)
{
    const uint16_t w0 = CzytajSlowo(p_Strumien);
    if (w0 < 32768)
        return w0;
    const uint16_t w1 = CzytajSlowo(p_Strumien);
    return static_cast<int32_t>((static_cast<uint32_t>(w0 & 0x7FFF) << 16) | w1);
}

void ZapiszDlugosc(int32_t p_Dlugosc, TStream* p_Strumien)
{
    if (p_Dlugosc < 0 || p_Dlugosc > MaksDlugosc)
        PrzekroczonaPojemnosc("długość", p_Dlugosc);
    if (p_Dlugosc < 16384) {
        ZapiszLicznik(p_Dlugosc, p_Strumien);
        return;
    }
    const uint32_t v = static_cast<uint32_t>(p_Dlugosc);
    const uint8_t b[4] = {static_cast<uint8_t>((v >> 24) | 0xC0), static_cast<uint8_t>((v >> 16) & 0xFF),
                          static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
    p_Strumien->WriteBuffer(b, 4);
}

int32_t WczytajDlugosc(TStream* p_Strumien)
{
    const uint8_t b0 = CzytajBajt(p_Strumien);
    if (b0 < 128)
        return b0;
    if (b0 < 192)
        return ((b0 & 0x7F) << 8) | CzytajBajt(p_Strumien);
    const uint8_t b1 = CzytajBajt(p_Strumien);
    const uint16_t w = CzytajSlowo(p_Strumien);
    return static_cast<int32_t>((static_cast<uint32_t>(b0 & 0x3F) << 24) | (static_cast<uint32_t>(b1) << 16) | w);
}

// --- strings -----------------------------------------------------------------------------

void ZapiszRawByteString(const QByteArray& s, TStream* p_Strumien)
{
    if (s.size() > MaksDlugosc)
        PodniesWyjatekFmt(QStringLiteral("przekroczono pojemność formatu: string (%d)"),
                          {static_cast<int64_t>(s.size())});
    ZapiszDlugosc(static_cast<int32_t>(s.size()), p_Strumien);
    if (!s.isEmpty())
        p_Strumien->WriteBuffer(s.constData(), static_cast<int32_t>(s.size()));
}

namespace {

// The p_Dl bytes of a string whose length code has been read.
void WczytajBajtyTekstu(QByteArray& s, int32_t dl, TStream* p_Strumien)
{
    if (dl == 0) {
        s.clear();
        return;
    }
    if (const char* bajty = p_Strumien->ReadInPlace(dl)) {
        s = QByteArray(bajty, dl);
        return;
    }
    const int64_t dostepne = BajtyDoKoncaStrumienia(p_Strumien);
    if (dostepne >= 0) {
        if (dostepne < dl)
            BladOdczytu();
        QByteArray wynik(dl, Qt::Uninitialized);
        p_Strumien->ReadBuffer(wynik.data(), dl);
        s = wynik;
        return;
    }
    // The stream cannot tell its size: grow with what really arrives.
    QByteArray wynik;
    int32_t zostalo = dl;
    while (zostalo > 0) {
        const int32_t porcja = std::min(zostalo, PorcjaOdczytu);
        const qsizetype byloDotad = wynik.size();
        wynik.resize(byloDotad + porcja);
        p_Strumien->ReadBuffer(wynik.data() + byloDotad, porcja);
        zostalo -= porcja;
    }
    s = wynik;
}

// Strings up to this many bytes are decoded from the stack (streams other than memory).
constexpr int32_t MaksNapisNaStosie = 1024;

}  // namespace

void WczytajRawByteString(QByteArray& s, TStream* p_Strumien)
{
    WczytajBajtyTekstu(s, WczytajDlugosc(p_Strumien), p_Strumien);
}

void ZapiszStringWStrumieniu(const QString& s, TStream* p_Strumien, TZapisywaczDanych* p_Zapisywacz)
{
    const bool zwykly = !p_Zapisywacz || (!p_Zapisywacz->NormalizujTekst && !(p_Zapisywacz->OpcjeZapisu & OpcjaZapisuWin1250));
    if (zwykly && s.size() <= MaksTekstNaStosie) {
        // The length code right before the bytes, both written at once.
        char bufor[4 + 3 * MaksTekstNaStosie];
        char* const dane = bufor + 4;
        const int32_t dl = int32_t(KodujUtf8(reinterpret_cast<const char16_t*>(s.constData()), s.size(), dane) - dane);
        char* kod = dane;
        if (dl < 128) {
            *--kod = char(dl);
        } else {
            // Below 3 * 1024 bytes: always the two-byte form.
            *--kod = char(dl & 0xFF);
            *--kod = char((dl >> 8) | 0x80);
        }
        p_Strumien->WriteBuffer(kod, int32_t(dane + dl - kod));
        return;
    }
    QString tekst = s;
    if (p_Zapisywacz && p_Zapisywacz->NormalizujTekst)
        tekst = p_Zapisywacz->NormalizujTekst(tekst);
    if (p_Zapisywacz && (p_Zapisywacz->OpcjeZapisu & OpcjaZapisuWin1250))
        ZapiszRawByteString(StringNaWin1250(tekst), p_Strumien);
    else
        ZapiszRawByteString(tekst.toUtf8(), p_Strumien);
}

void WczytajStringZeStrumienia(QString& s, TStream* p_Strumien, TOdczytywaczDanych* p_Odczytywacz)
{
    if (p_Odczytywacz && p_Odczytywacz->FOdczytANSI) {
        QByteArray bajty;
        WczytajRawByteString(bajty, p_Strumien);
        s = Win1250NaString(bajty);
        return;
    }
    const int32_t dl = WczytajDlugosc(p_Strumien);
    if (dl == 0) {
        s = QString();
        return;
    }
    // Decoded where the bytes lie, without a copy of them first.
    if (const char* bajty = p_Strumien->ReadInPlace(dl)) {
        s = QString::fromUtf8(bajty, dl);
        return;
    }
    if (const TMemoryStream* pamiec = PamiecDoOdczytu(p_Strumien)) {
        const int64_t poz = p_Strumien->Position();
        const int64_t koniec = p_Strumien->Size();
        if (poz < 0 || koniec - poz < dl)
            BladOdczytu();
        s = QString::fromUtf8(pamiec->Memory() + poz, dl);
        p_Strumien->Seek(dl, TSeekOrigin::soCurrent);
        return;
    }
    if (dl <= MaksNapisNaStosie) {
        // Short strings from other streams (a decompressing one) without a heap buffer.
        char bufor[MaksNapisNaStosie];
        p_Strumien->ReadBuffer(bufor, dl);
        s = QString::fromUtf8(bufor, dl);
        return;
    }
    QByteArray bajty;
    WczytajBajtyTekstu(bajty, dl, p_Strumien);
    s = QString::fromUtf8(bajty);
}

void WczytajUTF8WideString(QString& s, TStream* p_Strumien)
{
    QByteArray bajty;
    WczytajRawByteString(bajty, p_Strumien);
    s = QString::fromUtf8(bajty);
}

void WczytajUTF8String(QString& s, TStream* p_Strumien)
{
    WczytajUTF8WideString(s, p_Strumien);
}

void ZapiszVariantWStrumieniu(const Variant&, TStream*)
{
    PodniesWyjatekFmt(QStringLiteral("Brak implementacji %s"), {"ZapiszVariantWStrumieniu"});
}

void WczytajVariantZeStrumienia(Variant& v, TStream*)
{
    v = Variant();
    PodniesWyjatekFmt(QStringLiteral("Brak implementacji %s"), {"WczytajVariantZeStrumienia"});
}

// --- guards ------------------------------------------------------------------------------

bool RozmiarStrumieniaZnany(TStream* p_Strumien)
{
    // The descriptors answer this without the cost of a dynamic_cast on every string.
    const TClass klasa = p_Strumien->ClassType();
    return klasa->InheritsFrom(TMemoryStream::Class()) || klasa->InheritsFrom(TFileStream::Class());
}

int64_t BajtyDoKoncaStrumienia(TStream* p_Strumien)
{
    if (!RozmiarStrumieniaZnany(p_Strumien))
        return -1;
    const int64_t reszta = p_Strumien->Size() - p_Strumien->Position();
    return reszta < 0 ? 0 : reszta;
}

void SprawdzMiejsceWStrumieniu(TStream* p_Strumien, int64_t p_Liczba, int64_t p_MinRozmiar)
{
    if (p_Liczba < 0)
        BladOdczytu();
    // Bytes already in the stream's read window need no question about its size.
    if (p_MinRozmiar > 0 && p_Liczba <= p_Strumien->InPlaceAvailable() / p_MinRozmiar)
        return;
    const int64_t dostepne = BajtyDoKoncaStrumienia(p_Strumien);
    if (dostepne < 0 || p_MinRozmiar <= 0)
        return;
    if (p_Liczba > dostepne / p_MinRozmiar)
        BladOdczytu();
}

// --- writer context ------------------------------------------------------------------------

TZapisywaczDanych::TZapisywaczDanych() = default;
TZapisywaczDanych::~TZapisywaczDanych() = default;

void TZapisywaczDanych::DodajObiekt(TObiektBazowy* p_Obiekt)
{
    ZapObiekty.push_back(p_Obiekt);
    // A new object may change earlier answers.
    OstObiekt = nullptr;
    OstGdzie = -1;
}

void TZapisywaczDanych::DodajListeWskaznikow(TListaBazowa* p_Lista)
{
    FListyWskaznikow.push_back(ZapObiekty.size());
    DodajObiekt(p_Lista);
}

void TZapisywaczDanych::SortujListe()
{
    UporzadkujPozycje();
    if (PominListyBezCelow())
        UporzadkujPozycje();
}

void TZapisywaczDanych::UporzadkujPozycje()
{
    Posortowane.resize(ZapObiekty.size());
    for (size_t i = 0; i < Posortowane.size(); ++i)
        Posortowane[i] = static_cast<int32_t>(i);
    // By identity, an object listed twice in write order: the order a stable sort gives,
    // without its buffer.
    const std::less<const TObiektBazowy*> mniejszy;
    std::sort(Posortowane.begin(), Posortowane.end(), [&](int32_t a, int32_t b) {
        const TObiektBazowy* pa = ZapObiekty[size_t(a)];
        const TObiektBazowy* pb = ZapObiekty[size_t(b)];
        return mniejszy(pa, pb) || (pa == pb && a < b);
    });
    OstObiekt = nullptr;
    OstGdzie = -1;
}

namespace {

// The pointer lists of one write that are left out, in the steps of
// TZapisywaczDanych::PominListyBezCelow: the objects of the write by identity
// (Posortowane) give each list its positions and its targets.
class TListyBezCelow {
public:
    TListyBezCelow(std::vector<TObiektBazowy*>& p_Obiekty, const std::vector<int32_t>& p_Posortowane,
                   const std::vector<size_t>& p_PozycjeList)
        : FObiekty(p_Obiekty), FPosortowane(p_Posortowane), FPozycjeList(p_PozycjeList)
    {
    }

    // 1. The lists that may be left out, each once: not one also written in another way.
    void ZbierzListy();
    // 2. Each list's targets among the objects of the write; answers whether a list has
    //    none (it is left out at once).
    bool PoliczCele();
    // 3. Leaving a list out may leave a list without targets that named only it.
    void PomijajBezCelow();
    // 4. The positions of the lists left out leave the objects of the write.
    void UsunPominiete();

private:
    struct TLista {
        size_t Od = 0;
        size_t Do = 0;
        int64_t Cele = 0;
        bool Pominieta = false;
    };

    // The positions of an object in Posortowane: [first, second).
    std::pair<size_t, size_t> Zakres(const TObiektBazowy* p_Obiekt) const
    {
        const std::less<const TObiektBazowy*> mniejszy;
        const auto od = std::lower_bound(
            FPosortowane.begin(), FPosortowane.end(), p_Obiekt,
            [&](int32_t poz, const TObiektBazowy* o) { return mniejszy(FObiekty[size_t(poz)], o); });
        const auto doKonca = std::upper_bound(
            od, FPosortowane.end(), p_Obiekt,
            [&](const TObiektBazowy* o, int32_t poz) { return mniejszy(o, FObiekty[size_t(poz)]); });
        return std::make_pair(size_t(od - FPosortowane.begin()), size_t(doKonca - FPosortowane.begin()));
    }
    // The number of the list whose positions start at p_Od; -1 when none does.
    int64_t NrListy(size_t p_Od) const
    {
        const auto it = std::lower_bound(FListy.begin(), FListy.end(), p_Od,
                                         [](const TLista& l, size_t od) { return l.Od < od; });
        return it != FListy.end() && it->Od == p_Od ? int64_t(it - FListy.begin()) : -1;
    }

    std::vector<TObiektBazowy*>& FObiekty;
    const std::vector<int32_t>& FPosortowane;
    const std::vector<size_t>& FPozycjeList;
    // By the start of their positions in Posortowane.
    std::vector<TLista> FListy;
    // (target list, list naming it) for the targets that may yet be left out.
    std::vector<std::pair<size_t, size_t>> FZaleznosci;
    std::vector<size_t> FDoPominiecia;
};

void TListyBezCelow::ZbierzListy()
{
    std::vector<bool> naLiscie(FObiekty.size(), false);
    for (size_t poz : FPozycjeList)
        naLiscie[poz] = true;
    for (size_t poz : FPozycjeList) {
        const auto [od, doKonca] = Zakres(FObiekty[poz]);
        bool tylkoLista = true;
        for (size_t i = od; i < doKonca && tylkoLista; ++i)
            tylkoLista = naLiscie[size_t(FPosortowane[i])];
        if (tylkoLista)
            FListy.push_back(TLista{od, doKonca});
    }
    std::sort(FListy.begin(), FListy.end(), [](const TLista& a, const TLista& b) { return a.Od < b.Od; });
    const auto teSame = [](const TLista& a, const TLista& b) { return a.Od == b.Od; };
    FListy.erase(std::unique(FListy.begin(), FListy.end(), teSame), FListy.end());
}

bool TListyBezCelow::PoliczCele()
{
    // A list with a target that stays for certain is done at once.
    for (size_t k = 0; k < FListy.size(); ++k) {
        auto* lista = static_cast<TListaBazowa*>(FObiekty[size_t(FPosortowane[FListy[k].Od])]);
        const size_t pierwszaZaleznosc = FZaleznosci.size();
        bool pewna = false;
        for (int32_t i = 0; i < lista->IleObiektow() && !pewna; ++i) {
            const TObiektBazowy* cel = lista->GetObiekty(i);
            if (!cel)
                continue;
            const auto [od, doKonca] = Zakres(cel);
            if (od == doKonca)
                continue;
            const int64_t nr = NrListy(od);
            if (nr < 0) {
                pewna = true;
            } else {
                ++FListy[k].Cele;
                FZaleznosci.emplace_back(size_t(nr), k);
            }
        }
        if (pewna) {
            FZaleznosci.resize(pierwszaZaleznosc);
            FListy[k].Cele = -1;
        } else if (FListy[k].Cele == 0) {
            FDoPominiecia.push_back(k);
        }
    }
    return !FDoPominiecia.empty();
}

void TListyBezCelow::PomijajBezCelow()
{
    std::sort(FZaleznosci.begin(), FZaleznosci.end());
    while (!FDoPominiecia.empty()) {
        const size_t j = FDoPominiecia.back();
        FDoPominiecia.pop_back();
        FListy[j].Pominieta = true;
        auto it = std::lower_bound(FZaleznosci.begin(), FZaleznosci.end(), std::make_pair(j, size_t(0)));
        for (; it != FZaleznosci.end() && it->first == j; ++it) {
            TLista& wskazujaca = FListy[it->second];
            if (wskazujaca.Cele > 0 && --wskazujaca.Cele == 0)
                FDoPominiecia.push_back(it->second);
        }
    }
}

void TListyBezCelow::UsunPominiete()
{
    std::vector<bool> pominiety(FObiekty.size(), false);
    for (const TLista& l : FListy)
        if (l.Pominieta)
            for (size_t i = l.Od; i < l.Do; ++i)
                pominiety[size_t(FPosortowane[i])] = true;
    size_t zostaje = 0;
    for (size_t i = 0; i < FObiekty.size(); ++i)
        if (!pominiety[i])
            FObiekty[zostaje++] = FObiekty[i];
    FObiekty.resize(zostaje);
}

} // namespace

// A pointer list whose targets are none of the objects written would be written as an
// empty list, and an empty list is not written: read back, it is missing and every
// object after it would take another number. So such a list is left out at once, and
// it takes no number. Leaving one out may leave a list without targets that named only
// it: a list stays while one of its targets stays (one that names itself stays).
bool TZapisywaczDanych::PominListyBezCelow()
{
    if (FListyWskaznikow.empty())
        return false;
    std::vector<size_t> pozycjeList;
    pozycjeList.swap(FListyWskaznikow);
    TListyBezCelow listy(ZapObiekty, Posortowane, pozycjeList);
    listy.ZbierzListy();
    if (!listy.PoliczCele())
        return false;
    listy.PomijajBezCelow();
    listy.UsunPominiete();
    return true;
}

bool TZapisywaczDanych::PodlegaZapisowi(const TObiektBazowy* p_Obiekt, int32_t& p_Gdzie)
{
    if (p_Obiekt == OstObiekt) {
        p_Gdzie = OstGdzie;
        return p_Gdzie != -1;
    }
    const std::less<const TObiektBazowy*> mniejszy;
    auto obiektNa = [&](size_t poz) -> const TObiektBazowy* { return ZapObiekty[Posortowane[poz]]; };
    p_Gdzie = -1;
    if (!Posortowane.empty() && !mniejszy(p_Obiekt, obiektNa(0)) &&
        !mniejszy(obiektNa(Posortowane.size() - 1), p_Obiekt)) {
        size_t lo = 0;
        size_t hi = Posortowane.size() - 1;
        while (hi > lo) {
            const size_t mid = (lo + hi) / 2;
            if (mniejszy(obiektNa(mid), p_Obiekt))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (obiektNa(hi) == p_Obiekt)
            p_Gdzie = Posortowane[hi];
    }
    OstObiekt = p_Obiekt;
    OstGdzie = p_Gdzie;
    return p_Gdzie != -1;
}

// --- reader context ------------------------------------------------------------------------

TOdczytywaczDanych::TOdczytywaczDanych() = default;
TOdczytywaczDanych::~TOdczytywaczDanych() = default;

void TOdczytywaczDanych::OdczytywanoPole(TPole* Pole)
{
    if (!Pole) {
        OdczObiekty.push_back(nullptr);
        return;
    }
    const uint8_t rodzaj = RodzajPola(Pole);
    if (rodzaj & RodzajObiekt)
        OdczObiekty.push_back(static_cast<TObiektBazowy*>(Pole));
    if (rodzaj & RodzajOdbiorca)
        WpisRef(Pole).Numery.clear();
}

uint8_t TOdczytywaczDanych::RodzajPola(TPole* p_Pole)
{
    // Keyed by the dynamic type itself: a class without its own descriptor shares its
    // parent's, yet may be a receiver where the parent is not.
    const std::type_info* typ = &typeid(*p_Pole);
    if (FRodzaje.empty())
        FRodzaje.resize(64);
    const size_t maska = FRodzaje.size() - 1;
    // Fibonacci hashing spreads the addresses of type records, which share their low bits.
    const int przesuniecie = 64 - std::countr_zero(FRodzaje.size());
    size_t i = size_t((reinterpret_cast<uintptr_t>(typ) * 0x9E3779B97F4A7C15ull) >> przesuniecie);
    for (;; i = (i + 1) & maska) {
        const TRodzajTypu& wpis = FRodzaje[i];
        if (wpis.Typ == typ)
            return wpis.Rodzaj;
        if (!wpis.Typ)
            break;
    }
    uint8_t rodzaj = 0;
    if (dynamic_cast<TObiektBazowy*>(p_Pole))
        rodzaj |= RodzajObiekt;
    if (dynamic_cast<TOdbiorcaReferencji*>(p_Pole))
        rodzaj |= RodzajOdbiorca;
    if (2 * (FZajeteRodzaje + 1) > FRodzaje.size()) {
        // Kept at most half full; the entries are placed again in a table twice as big.
        std::vector<TRodzajTypu> stare(FRodzaje.size() * 2);
        stare.swap(FRodzaje);
        FZajeteRodzaje = 0;
        for (const TRodzajTypu& wpis : stare)
            if (wpis.Typ)
                WstawRodzaj(wpis.Typ, wpis.Rodzaj);
    }
    WstawRodzaj(typ, rodzaj);
    return rodzaj;
}

void TOdczytywaczDanych::WstawRodzaj(const std::type_info* p_Typ, uint8_t p_Rodzaj)
{
    const size_t maska = FRodzaje.size() - 1;
    const int przesuniecie = 64 - std::countr_zero(FRodzaje.size());
    size_t i = size_t((reinterpret_cast<uintptr_t>(p_Typ) * 0x9E3779B97F4A7C15ull) >> przesuniecie);
    while (FRodzaje[i].Typ)
        i = (i + 1) & maska;
    FRodzaje[i] = {p_Typ, p_Rodzaj};
    ++FZajeteRodzaje;
}

TOdczytywaczDanych::TRefDoKorekty& TOdczytywaczDanych::WpisRef(TPole* p_Pole)
{
    const auto it = FIndeksRef.find(p_Pole);
    if (it != FIndeksRef.end())
        return OdczRef[it->second];
    TOdbiorcaReferencji* odbiorca = dynamic_cast<TOdbiorcaReferencji*>(p_Pole);
    if (!odbiorca)
        PodniesWyjatekFmt(QStringLiteral("Błędne wywołanie %s.%s"),
                          {p_Pole ? p_Pole->ClassName() : QStringLiteral("nil"), "ZapamietajRef"});
    FIndeksRef.emplace(p_Pole, OdczRef.size());
    OdczRef.push_back(TRefDoKorekty{p_Pole, odbiorca, {}});
    return OdczRef.back();
}

void TOdczytywaczDanych::ZapamietajRef(TPole* p_Pole, int64_t p_Numer)
{
    TRefDoKorekty& wpis = WpisRef(p_Pole);
    wpis.Numery.assign(1, p_Numer);
}

void TOdczytywaczDanych::DopiszRef(TPole* p_Pole, int64_t p_Numer)
{
    WpisRef(p_Pole).Numery.push_back(p_Numer);
}

const std::vector<int64_t>& TOdczytywaczDanych::NumeryRef(TPole* p_Pole) const
{
    static const std::vector<int64_t> brak;
    const auto it = FIndeksRef.find(p_Pole);
    return it == FIndeksRef.end() ? brak : OdczRef[it->second].Numery;
}

void TOdczytywaczDanych::KorygujReferencje()
{
    // The object numbered n (1-based); a number outside the objects read is the list
    // index error of the run-time library.
    KorygujReferencjeWg([this](int64_t n) -> TObiektBazowy* {
        if (n < 1 || n > static_cast<int64_t>(OdczObiekty.size()))
            throw EListError(Format(QString::fromLatin1(SListIndexError), {n - 1}));
        return OdczObiekty[static_cast<size_t>(n - 1)];
    });
}

void TOdczytywaczDanych::KorygujReferencjeWg(const std::function<TObiektBazowy*(int64_t)>& obiektNr)
{
    for (TRefDoKorekty& wpis : OdczRef) {
        if (!wpis.Odbiorca->JestListaReferencji()) {
            if (wpis.Numery.empty())
                continue;
            wpis.Odbiorca->UstawCeleReferencji({obiektNr(wpis.Numery.back())});
            continue;
        }
        std::vector<TObiektBazowy*> cele(wpis.Numery.size(), nullptr);
        bool saPuste = false;
        for (size_t i = wpis.Numery.size(); i-- > 0;) {
            const int64_t n = wpis.Numery[i];
            cele[i] = n == -1 ? nullptr : obiektNr(n);
            saPuste = saPuste || !cele[i];
        }
        if (saPuste)
            cele.erase(std::remove(cele.begin(), cele.end(), nullptr), cele.end());
        wpis.Odbiorca->UstawCeleReferencji(cele);
    }
}

void TOdczytywaczDanych::ZerujReferencje()
{
    for (TRefDoKorekty& wpis : OdczRef) {
        wpis.Numery.clear();
        wpis.Numery.shrink_to_fit();
        wpis.Odbiorca->ZerujCeleReferencji();
    }
}

void TOdczytywaczDanych::UsunRefPol(const std::function<bool(const TPole*)>& p_Usun)
{
    const auto koniec =
        std::remove_if(OdczRef.begin(), OdczRef.end(), [&](const TRefDoKorekty& w) { return p_Usun(w.Pole); });
    if (koniec == OdczRef.end())
        return;
    OdczRef.erase(koniec, OdczRef.end());
    FIndeksRef.clear();
    for (size_t i = 0; i < OdczRef.size(); ++i)
        FIndeksRef.emplace(OdczRef[i].Pole, i);
}

void TOdczytywaczDanych::BladZaglebienia()
{
    PodniesWyjatekFmt(QStringLiteral("przekroczono dopuszczalne zagnieżdżenie obiektów (%d)"), {MaksZaglebienie});
}

TOdczytywaczDanych::TZaglebienie::TZaglebienie(TOdczytywaczDanych* p_Odczytywacz) : FOdczytywacz(p_Odczytywacz)
{
    if (!FOdczytywacz)
        return;
    if (FOdczytywacz->Zaglebienie >= FOdczytywacz->MaksZaglebienie)
        FOdczytywacz->BladZaglebienia();
    ++FOdczytywacz->Zaglebienie;
}

TOdczytywaczDanych::TZaglebienie::~TZaglebienie()
{
    if (FOdczytywacz)
        --FOdczytywacz->Zaglebienie;
}

// --- write buffer --------------------------------------------------------------------------

TBuforZapisu::TBuforZapisu(TStream* AStream, int32_t ABufSize)
    : FStream(AStream), FBuffer(std::max(ABufSize, 1), Qt::Uninitialized), FSize(std::max(ABufSize, 1))
{
    Clear();
}

TBuforZapisu::~TBuforZapisu()
{
    try {
        Flush();
    } catch (...) {
        // A destructor cannot pass the failure on; callers that must know call Flush.
    }
}

void TBuforZapisu::ZamknijOkno()
{
    if (FPutPos) {
        FBufPos = static_cast<int32_t>(FPutPos - FBuffer.constData());
        FFree = FSize - FBufPos;
        FPutPos = FPutEnd = nullptr;
    }
}

void TBuforZapisu::Clear()
{
    FPutPos = FPutEnd = nullptr;
    FBufPos = 0;
    FFree = FSize;
}

void TBuforZapisu::Flush()
{
    ZamknijOkno();
    if (FBufPos > 0) {
        const int32_t ile = FBufPos;
        // Emptied first: a failed write is not repeated with part of it already out.
        Clear();
        FStream->WriteBuffer(FBuffer.constData(), ile);
    }
    FStream->Flush();
}

int32_t TBuforZapisu::Write(const void* Buffer, int32_t Count)
{
    ZamknijOkno();
    if (Count <= 0)
        return 0;
    if (Count > FFree)
        Flush();
    if (Count >= FSize) {
        FStream->WriteBuffer(Buffer, Count);
        return Count;
    }
    char* dane = FBuffer.data();
    std::memcpy(dane + FBufPos, Buffer, static_cast<size_t>(Count));
    FBufPos += Count;
    FFree -= Count;
    // The next small pieces go into the free part without this call (not for a subclass).
    if (FFree > 0 && typeid(*this) == typeid(TBuforZapisu)) {
        FPutPos = dane + FBufPos;
        FPutEnd = dane + FSize;
    }
    return Count;
}

int32_t TBuforZapisu::Read(void*, int32_t)
{
    PodniesWyjatek(QStringLiteral("Unexpected call to Read method"));
}

int64_t TBuforZapisu::Seek(int64_t, TSeekOrigin)
{
    PodniesWyjatek(QStringLiteral("Unexpected call to Seek method"));
}

// --- field filter --------------------------------------------------------------------------

TObslugaZapisuDanych::TObslugaZapisuDanych(TObiektBazowy* p_Korzen, const std::vector<TVarRec>& p_Pola,
                                           bool p_Zapisz, int32_t p_MaxNrPola)
    : FKorzen(p_Korzen), FZapisz(p_Zapisz), FMaxNrPola(p_MaxNrPola)
{
    for (const TVarRec& pole : p_Pola) {
        if (pole.Kind() != vtInteger)
            PodniesWyjatekFmt(QStringLiteral("%s: Błędny typ indeksu"), {"OBW"});
        const int32_t nr = pole.VInteger();
        // Only numbers a field can have (16-bit) can hold a value.
        if (FKorzen && nr >= INT16_MIN && nr <= INT16_MAX && FKorzen->PoleMaWartosc(static_cast<int16_t>(nr)))
            FPola.push_back(nr);
    }
    std::sort(FPola.begin(), FPola.end());
    FPola.erase(std::unique(FPola.begin(), FPola.end()), FPola.end());
}

TObslugaZapisuDanych::~TObslugaZapisuDanych() = default;

bool TObslugaZapisuDanych::CzyZapisacPole(TObiektBazowy* p_Obiekt, int32_t p_NrPola) const
{
    if (p_Obiekt != FKorzen)
        return true;
    return std::binary_search(FPola.begin(), FPola.end(), p_NrPola) == FZapisz && p_NrPola <= FMaxNrPola;
}

TFunCzyZapisac TObslugaZapisuDanych::JakoFunkcja() const
{
    return [this](TObiektBazowy* p_Obiekt, int16_t p_NrPola) { return CzyZapisacPole(p_Obiekt, p_NrPola); };
}

// --- checksum stream -----------------------------------------------------------------------

TQVCRCStream::TQVCRCStream() = default;
TQVCRCStream::~TQVCRCStream() = default;

void TQVCRCStream::Reset()
{
    FDataCRC = 0xFFFFFFFFu;
    FZapisano = 0;
}

int32_t TQVCRCStream::Read(void*, int32_t)
{
    PodniesWyjatekFmt(QStringLiteral("%s.Read"), {ClassName()});
}

int32_t TQVCRCStream::Write(const void* Buffer, int32_t Count)
{
    if (Count <= 0)
        return 0;
    // zlib inverts on the way in and out; our running value carries no inversion,
    // so inverting around the call gives the same value as the table loop.
    FDataCRC = ~ZlibCrc32(~FDataCRC, Buffer, size_t(Count));
    FZapisano += Count;
    return Count;
}

int64_t TQVCRCStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    if (Offset == 0 && Origin != TSeekOrigin::soBeginning)
        return FZapisano;
    PodniesWyjatekFmt(QStringLiteral("%s.Seek"), {ClassName()});
}
