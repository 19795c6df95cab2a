// TObiekt: the record in the binary and text forms.
//
// Binary record: the count code N of bitmap bytes, N bytes of presence bitmap (bit
// (i and 7) of byte (i shr 3) set for field i, least significant bit first), then the
// values of the marked fields in ascending field number. Nothing says how long a value
// is, so a reader must know every marked field.
//
// Text record: one line per field, "Name=value", or a block "object Name" ... "end"
// for a nested object. Fields and blocks the class does not know are skipped; a
// skipped block still takes its number among the objects of the stream.
#include "objectmodel/records/record.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/lists/pointer_list.h"
#include "objectmodel/core/value_text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// A field number from a stream that the class does not declare. The number is shown
// as read, also when it lies beyond the field-number range.
[[noreturn]] void BlednyNrPolaStrumienia(TObiekt* p_Obiekt, int32_t p_Nr)
{
    PodniesWyjatekFmt(QStringLiteral("%s: Błędny nr pola = %d w %s"),
                      {p_Obiekt->ClassName(), p_Nr, p_Obiekt->DajSciezkeDoSiebie()});
}

// The presence bitmap: on the stack for ordinary records, on the heap beyond that.
class TBitmapaObecnosci {
public:
    explicit TBitmapaObecnosci(size_t p_Rozmiar)
    {
        if (p_Rozmiar > FStos.size()) {
            FSterta.resize(p_Rozmiar);
            FDane = FSterta.data();
        }
    }
    uint8_t* Dane() { return FDane; }
    uint8_t& operator[](size_t i) { return FDane[i]; }

private:
    std::array<uint8_t, 64> FStos;
    std::vector<uint8_t> FSterta;
    uint8_t* FDane = FStos.data();
};

// Restores a value when the scope ends, also through an exception.
template <class T>
class TPrzywroc {
public:
    explicit TPrzywroc(T& p_Zmienna) : FZmienna(p_Zmienna), FStara(p_Zmienna) {}
    ~TPrzywroc() { FZmienna = FStara; }
    TPrzywroc(const TPrzywroc&) = delete;
    TPrzywroc& operator=(const TPrzywroc&) = delete;

private:
    T& FZmienna;
    T FStara;
};

// The field object as class T when it is one (nil otherwise). The class descriptors
// answer this with a walk up the parent chain, much cheaper than a dynamic_cast on
// the paths that run for every field of every record.
template <class T>
T* JakoKlasa(TPole* p_Pole)
{
    return p_Pole && p_Pole->ClassType()->InheritsFrom(T::Class()) ? static_cast<T*>(p_Pole) : nullptr;
}

bool JestTekstem(char p_Token)
{
    return p_Token == toString || p_Token == toWString;
}

// A value the reader does not take: a string with its "+" continuation parts, or one
// token.
void PominWartosc(TQVParser* p_Parser)
{
    if (!JestTekstem(p_Parser->Token())) {
        p_Parser->NextToken();
        return;
    }
    p_Parser->NextToken();
    while (p_Parser->Token() == '+') {
        p_Parser->NextToken();
        p_Parser->NextToken();
    }
}

// A nested "object" block of a field the class does not know, up to (not including)
// its "end". It still takes its place in the numbering of the objects read, so that
// references to the objects after it keep pointing at the right ones. Nesting is
// bounded like the nesting of objects that are read.
void PominObiekt(TOdczytywaczTekstu* p_Odczytywacz)
{
    TQVParser* parser = p_Odczytywacz->Parser;
    TOdczytywaczDanych::TZaglebienie zaglebienie(p_Odczytywacz);
    p_Odczytywacz->OdczytywanoPole(nullptr);
    while (!parser->TokenSymbolIs(QByteArrayLiteral("end"))) {
        if (parser->TokenSymbolIs(QByteArrayLiteral("object"))) {
            parser->NextToken();
            PominObiekt(p_Odczytywacz);
            parser->NextToken();
        } else if (JestTekstem(parser->Token())) {
            PominWartosc(parser);
        } else {
            parser->NextToken();
            const char token = parser->Token();
            if (token == toEOF) {
                parser->Error(QStringLiteral("Nieoczekiwany koniec pliku"));
            } else if (JestTekstem(token)) {
                PominWartosc(parser);
            } else if (token == '=') {
                parser->NextToken();
                PominWartosc(parser);
            }
        }
    }
}

// Whether field i of the record is written: there is a field object and it has a
// value; the writer's routine says so when it has one, else the writer writes every
// field or the class writes this one by default; a pointer's target is among the
// objects of the write, and so is one target of a pointer list (as the writer decided
// when it collected the objects; an empty list is not written either). The class
// descriptors are the caller's, asked once per record.
bool PoleWRekordzie(TObiekt* p_Obiekt, int16_t i, TZapisywaczDanych* p_Zapisywacz,
                    const TObiekt::MetaClass* p_Klasa, TClass p_KlasaWsk, TClass p_KlasaListyWsk)
{
    // No field object, nothing to write (also when a class answers that it has a value).
    TPole* pole = p_Obiekt->IstniejacePole(i);
    if (!pole || !p_Obiekt->PoleMaWartosc(i))
        return false;
    if (p_Zapisywacz->CzyZapisacPole) {
        if (!p_Zapisywacz->CzyZapisacPole(p_Obiekt, i))
            return false;
    } else if (!p_Zapisywacz->ZapisWszystkichPol && !p_Klasa->PoleZapisywane(i)) {
        return false;
    }
    if (pole->ClassType()->InheritsFrom(p_KlasaWsk)) {
        int32_t gdzie = -1;
        return p_Zapisywacz->PodlegaZapisowi(static_cast<TPoleWskObiektu*>(pole)->Wartosc(), gdzie);
    }
    if (pole->ClassType()->InheritsFrom(p_KlasaListyWsk)) {
        auto* lista = static_cast<TListaWskObiektow*>(pole);
        for (int32_t k = 0; k < lista->IleObiektow(); ++k) {
            int32_t gdzie = -1;
            if (lista->GetObiekty(k) && p_Zapisywacz->PodlegaZapisowi(lista->GetObiekty(k), gdzie))
                return true;
        }
        return false;
    }
    return true;
}

// The field of a name read from the text (created when missing): by its name, else by
// its previous name; OdczTunel tells which.
bool ZnajdzPoleDoOdczytu(TObiekt* p_Obiekt, const QString& p_Nazwa, int16_t& p_Nr, TOdczytywaczTekstu* p_Odczytywacz)
{
    if (p_Obiekt->ZnajdzPoleONazwie(p_Nazwa, p_Nr, true)) {
        p_Odczytywacz->OdczTunel = false;
        return true;
    }
    const bool jest = p_Obiekt->ZnajdzPoleOPoprzNazwie(p_Nazwa, p_Nr, true);
    p_Odczytywacz->OdczTunel = jest;
    return jest;
}

} // namespace

// ---- collecting the objects of a write ----

void TObiekt::DajObiektyDoZapisu(TZapisywaczDanych* p_Zapisywacz)
{
    TObiektBazowy::DajObiektyDoZapisu(p_Zapisywacz);
    const TClass klasaObiektu = TObiektBazowy::Class();
    const TClass klasaListyWsk = TListaWskObiektow::Class();
    const MetaClass* klasa = nullptr;
    for (int32_t i = 0; i <= OstUzywanePole(); ++i) {
        TPole* pole = FPola[size_t(i)];
        if (!pole || !pole->ClassType()->InheritsFrom(klasaObiektu) || !PoleMaWartosc(int16_t(i)))
            continue;
        if (!p_Zapisywacz->ZapisWszystkichPol && !(klasa ? klasa : klasa = Klasa())->PoleZapisywane(int16_t(i)))
            continue;
        if (pole->ClassType()->InheritsFrom(klasaListyWsk))
            p_Zapisywacz->DodajListeWskaznikow(static_cast<TListaWskObiektow*>(pole));
        else
            static_cast<TObiektBazowy*>(pole)->DajObiektyDoZapisu(p_Zapisywacz);
    }
}

// ---- binary record ----

void TObiekt::WykonajZapis(TStream* p_Strumien, TZapisywaczDanych* p_Zapisywacz)
{
    const int32_t ost = OstUzywanePole();
    TBitmapaObecnosci bity{size_t(ost + 8) >> 3};
    int32_t najwyzsze = -1;
    const MetaClass* klasa = Klasa();
    const TClass klasaWsk = TPoleWskObiektu::Class();
    const TClass klasaListyWsk = TListaWskObiektow::Class();
    for (int32_t i = 0; i <= ost; ++i) {
        if ((i & 7) == 0)
            bity[size_t(i) >> 3] = 0;
        if (!PoleWRekordzie(this, int16_t(i), p_Zapisywacz, klasa, klasaWsk, klasaListyWsk))
            continue;
        bity[size_t(i) >> 3] = uint8_t(bity[size_t(i) >> 3] | (1u << (i & 7)));
        najwyzsze = i;
    }
    const int32_t n = (najwyzsze + 8) >> 3;
    ZapiszLicznik(n, p_Strumien);
    if (n == 0)
        return;
    p_Strumien->WriteBuffer(bity.Dane(), n);
    for (int32_t i = 0; i <= najwyzsze; ++i)
        if (bity[size_t(i) >> 3] & (1u << (i & 7)))
            FPola[size_t(i)]->ZapiszWStrumieniu(p_Strumien, p_Zapisywacz);
}

void TObiekt::WykonajOdczyt(TStream* p_Strumien, TOdczytywaczDanych* p_Odczytywacz)
{
    ZerujDane();
    const int32_t n = WczytajLicznik(p_Strumien);
    if (n == 0)
        return;
    // The count comes from the stream: the bitmap must be there before it is allocated.
    SprawdzMiejsceWStrumieniu(p_Strumien, n, 1);
    TBitmapaObecnosci bity{size_t(n)};
    p_Strumien->ReadBuffer(bity.Dane(), n);
    // Bits beyond the highest declared field are an undeclared number whatever they
    // are; the test comes before any field number is narrowed to 16 bits.
    const int32_t ostDeklarowane = Klasa()->RozmPolaNr(-1);
    // Room for the field objects up to the highest marked field, taken once.
    int32_t najwyzsze = n * 8 - 1;
    while (najwyzsze >= 0 && !(bity[size_t(najwyzsze) >> 3] & (1u << (najwyzsze & 7))))
        --najwyzsze;
    FPola.reserve(size_t(std::min(najwyzsze, ostDeklarowane) + 1));
    FMaWartosc.reserve(size_t(std::min(najwyzsze, ostDeklarowane) + 8) >> 3);
    for (int32_t b = 0; b < n; ++b) {
        const uint8_t bajt = bity[size_t(b)];
        if (bajt == 0)
            continue;
        for (int32_t k = 0; k < 8; ++k) {
            if (!(bajt & (1u << k)))
                continue;
            const int32_t i = b * 8 + k;
            if (i > ostDeklarowane || i > INT16_MAX)
                BlednyNrPolaStrumienia(this, i);
            ZapewnijPoleNr(int16_t(i), true);
            FPola[size_t(i)]->WczytajZeStrumienia(p_Strumien, p_Odczytywacz);
            UstawMaWartoscPola(int16_t(i), true);
        }
    }
}

// ---- text record ----

void TObiekt::WykonajZapisTekstowy(TZapisywaczTekstu* p_Zapisywacz)
{
    p_Zapisywacz->ZwiekszAkapit();
    {
        TPrzywroc<TObiektBazowy*> zapisObiekt(p_Zapisywacz->ZapisObiekt);
        TPrzywroc<int16_t> zapisPole(p_Zapisywacz->ZapisPole);
        p_Zapisywacz->ZapisObiekt = this;
        const MetaClass* klasa = Klasa();
        const TClass klasaWsk = TPoleWskObiektu::Class();
        const TClass klasaListyWsk = TListaWskObiektow::Class();
        for (int32_t i = 0; i <= OstUzywanePole(); ++i) {
            if (!PoleWRekordzie(this, int16_t(i), p_Zapisywacz, klasa, klasaWsk, klasaListyWsk))
                continue;
            p_Zapisywacz->NowaLinia();
            const QByteArray nazwa = StringNaWin1250(NazwaPolaNr(int16_t(i)));
            p_Zapisywacz->ZapisPole = int16_t(i);
            TPole* pole = FPola[size_t(i)];
            if (auto* obiekt = JakoKlasa<TObiektBazowy>(pole)) {
                p_Zapisywacz->ZapiszTxt(QByteArrayLiteral("object ") + nazwa);
                obiekt->ZapiszTekstowo(p_Zapisywacz->Strumien, p_Zapisywacz);
                p_Zapisywacz->NowaLinia();
                p_Zapisywacz->ZapiszTxt(QByteArrayLiteral("end"));
            } else {
                p_Zapisywacz->ZapiszTxt(nazwa + '=');
                pole->ZapiszTekstowo(p_Zapisywacz->Strumien, p_Zapisywacz);
            }
        }
    }
    p_Zapisywacz->ZmniejszAkapit();
}

void TObiekt::WykonajOdczytTekstowy(TOdczytywaczTekstu* p_Odczytywacz)
{
    TQVParser* parser = p_Odczytywacz->Parser;
    if (p_Odczytywacz->PoleProste) {
        // This object stands where a simple value was written: the value goes into
        // its "_Value_" field.
        const QString wartosc = QStringLiteral("_Value_");
        int16_t nr = -1;
        if (!ZnajdzPoleONazwie(wartosc, nr, true) && !ZnajdzPoleOPoprzNazwie(wartosc, nr, true))
            PodniesWyjatek(QStringLiteral("próba odczytu pola prostego obiektem"));
        SetTekstowo(nr, p_Odczytywacz->WczytajTekst());
        return;
    }
    TPrzywroc<TObiektBazowy*> odczObiekt(p_Odczytywacz->OdczObiekt);
    p_Odczytywacz->OdczObiekt = this;
    for (;;) {
        if (parser->TokenSymbolIs(QByteArrayLiteral("object"))) {
            parser->NextToken();
            parser->CheckToken(toSymbol);
            const QString nazwa = Win1250NaString(parser->TokenString());
            parser->NextToken();
            int16_t nr = -1;
            if (ZnajdzPoleDoOdczytu(this, nazwa, nr, p_Odczytywacz)) {
                p_Odczytywacz->OdczPole = nr;
                FPola[size_t(nr)]->WczytajTekstowo(p_Odczytywacz->Strumien, p_Odczytywacz);
                if (p_Odczytywacz->PrzerwijOdczyt)
                    return;
            } else {
                PominObiekt(p_Odczytywacz);
            }
            parser->CheckTokenSymbol(QByteArrayLiteral("end"));
            parser->NextToken();
        } else if (parser->TokenSymbolIs(QByteArrayLiteral("end"))) {
            break;
        } else {
            parser->CheckToken(toSymbol);
            const QString nazwa = Win1250NaString(parser->TokenString());
            parser->NextToken();
            parser->CheckToken('=');
            parser->NextToken();
            int16_t nr = -1;
            if (ZnajdzPoleDoOdczytu(this, nazwa, nr, p_Odczytywacz)) {
                p_Odczytywacz->OdczPole = nr;
                p_Odczytywacz->PoleProste = true;
                try {
                    FPola[size_t(nr)]->WczytajTekstowo(p_Odczytywacz->Strumien, p_Odczytywacz);
                } catch (...) {
                    p_Odczytywacz->PoleProste = false;
                    throw;
                }
                p_Odczytywacz->PoleProste = false;
                UstawMaWartoscPola(nr, true);
            } else {
                PominWartoscPola(nazwa, p_Odczytywacz);
            }
        }
        if (p_Odczytywacz->PrzerwijOdczyt)
            break;
    }
}

void TObiekt::PominWartoscPola(const QString&, TOdczytywaczTekstu* p_Odczytywacz)
{
    PominWartosc(p_Odczytywacz->Parser);
}
