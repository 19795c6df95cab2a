// The CSV form of lists, reading: TListaObiektow::WczytajZPlikuCSV.
//
// The reader takes its input in pieces and scans each record once (a record that runs
// past the bytes at hand is scanned again with more of them). The fields of a record are
// byte ranges of the input (a quoted field is unescaped into one scratch buffer shared
// by the record), decoded only when they are stored, so the reader's own memory is a
// piece and the longest record, whatever the input's size.
#include "objectmodel/forms/list_csv.h"

#include "objectmodel/core/ascii_values.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/date_fields.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/forms/list_csv_columns.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/readers_writers/xml_text.h"
#include "objectmodel/records/record.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"

#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace listacsv {
namespace {

bool SameAscii(const char* p, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t osiem;
        memcpy(&osiem, p + i, 8);
        if (osiem & 0x8080808080808080ull)
            return false;
    }
    for (; i < n; ++i)
        if (uint8_t(p[i]) >= 0x80)
            return false;
    return true;
}

// The field's text into p_Wynik. ASCII is the same in every encoding of the form and is
// widened into p_Wynik's own block while no field holds that block (the numbers and
// dates of a row then cost no allocation); anything else goes through the encoding.
void Dekoduj(const char* p, qsizetype n, TTypKodowaniaCSV p_Kodowanie, QString& p_Wynik)
{
    if (!SameAscii(p, n)) {
        switch (p_Kodowanie) {
        case tkcUTF8:
            // fromUtf8 drops a leading mark, but here it is the field's own first character
            // (the file's mark was skipped before the first row).
            if (n >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0)
                p_Wynik = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)
                              .decode(QByteArrayView(p, n));
            else
                p_Wynik = QString::fromUtf8(p, n);
            break;
        case tkcISO88592:
            p_Wynik = Win1250NaString(ISO88592NaWin1250(QByteArray(p, n)));
            break;
        default:
            p_Wynik = Win1250NaString(QByteArray::fromRawData(p, n));
            break;
        }
        return;
    }
    // A block much larger than the text (after a huge field) is not handed on to a field.
    if (!p_Wynik.isDetached() || p_Wynik.capacity() > 2 * n + 64)
        p_Wynik = QString(n, Qt::Uninitialized);
    else
        p_Wynik.resize(n);
    char16_t* cel = reinterpret_cast<char16_t*>(p_Wynik.data());
    for (qsizetype i = 0; i < n; ++i)
        cel[i] = char16_t(uint8_t(p[i]));
}

// ---- reading ----

// The input of one read in pieces: the bytes not yet taken, topped up from the stream.
// Read errors carry the file's name.
class TWejscieCSV {
public:
    TWejscieCSV(TStream* p_Strumien, const QString& p_NazwaPliku, qsizetype p_Kawalek)
        : FStrumien(p_Strumien), FNazwaPliku(p_NazwaPliku), FKawalek(p_Kawalek)
    {
    }

    const char* Dane() const { return FBajty.constData(); }
    qsizetype Rozmiar() const { return FBajty.size(); }
    // The stream has given its last byte.
    bool Wyczerpane() const { return FWyczerpane; }

    // Keeps the bytes from p_Od on (p_Od becomes 0) and reads more after them: a piece,
    // or as many bytes as are kept when that is more, so that a record longer than a
    // piece is scanned again only as often as its length doubles.
    void Dolicz(qsizetype& p_Od)
    {
        const qsizetype zostaje = FBajty.size() - p_Od;
        if (p_Od > 0 && zostaje > 0)
            memmove(FBajty.data(), FBajty.constData() + p_Od, size_t(zostaje));
        FBajty.resize(zostaje);
        p_Od = 0;
        const qsizetype blok = std::min<qsizetype>(std::max(FKawalek, zostaje), 1 << 30);
        FBajty.resize(zostaje + blok);
        int32_t ile = 0;
        try {
            ile = FStrumien->Read(FBajty.data() + zostaje, int32_t(blok));
        } catch (Exception& e) {
            FBajty.resize(zostaje);
            e.SetMessage(Format(QStringLiteral("Błąd odczytu pliku %s:\r%s"), {FNazwaPliku, e.Message()}));
            throw;
        }
        if (ile <= 0) {
            ile = 0;
            FWyczerpane = true;
        }
        FBajty.resize(zostaje + ile);
    }

private:
    TStream* FStrumien;
    const QString& FNazwaPliku;
    qsizetype FKawalek;
    QByteArray FBajty;
    bool FWyczerpane = false;
};

// The size of the pieces; a seam lets tests make it tiny.
std::atomic<int32_t> KawalekOdczytuCSV{0};
constexpr int32_t DomyslnyKawalekOdczytu = 64 * 1024;

// One field of a record: its bytes in the input or in the record's scratch buffer.
struct TPoleCSV {
    bool WBuforze = false;
    qsizetype Od = 0;
    qsizetype Ile = 0;
};

// What ended a field: the record goes on, the record ends, or the bytes at hand end
// before the stream does (the record is read again with more).
enum TKoniecPolaCSV : uint8_t { kpDalej, kpKoniecRekordu, kpBrakBajtow };

// The scanner: one record at a time from its input.
class TSkanerCSV {
public:
    TSkanerCSV(TWejscieCSV& p_Wejscie, char p_Separator) : FWejscie(p_Wejscie), FSeparator(p_Separator)
    {
        for (const char c : {p_Separator, CR, LF, Cudzyslow})
            FZnaczacy[uint8_t(c)] = true;
        Dolicz();
    }

    bool ZostalyBajty()
    {
        while (FPoz >= FKoniec && !FOstatni)
            Dolicz();
        return FPoz < FKoniec;
    }

    // The mark is skipped whatever the encoding says; the encoding is never guessed.
    void PominZnacznik()
    {
        while (FKoniec - FPoz < 3 && !FOstatni)
            Dolicz();
        if (FKoniec - FPoz >= 3 && memcmp(FDane + FPoz, "\xEF\xBB\xBF", 3) == 0)
            FPoz += 3;
    }

    // The fields of the next record (the vectors keep their room from record to record).
    // A quotation mark that is never closed is the form's error: it would take the rest
    // of the input into one field.
    void CzytajRekord()
    {
        for (;;) {
            const qsizetype poczatek = FPoz;
            FPola.clear();
            FBufor.resize(0);
            TKoniecPolaCSV koniec;
            while ((koniec = CzytajPole()) == kpDalej) {
            }
            if (koniec == kpKoniecRekordu)
                return;
            FPoz = poczatek;
            Dolicz();
        }
    }

    qsizetype IlePol() const { return qsizetype(FPola.size()); }
    // The bytes of field p_Nr (valid until the next record is read).
    const char* Bajty(qsizetype p_Nr, qsizetype& p_Ile) const
    {
        const TPoleCSV& pole = FPola[size_t(p_Nr)];
        p_Ile = pole.Ile;
        return (pole.WBuforze ? FBufor.constData() : FDane) + pole.Od;
    }
    void Wartosc(qsizetype p_Nr, TTypKodowaniaCSV p_Kodowanie, QString& p_Wynik) const
    {
        qsizetype ile = 0;
        const char* p = Bajty(p_Nr, ile);
        Dekoduj(p, ile, p_Kodowanie, p_Wynik);
    }

private:
    // More input after the bytes from FPoz on.
    void Dolicz()
    {
        FWejscie.Dolicz(FPoz);
        FDane = FWejscie.Dane();
        FKoniec = FWejscie.Rozmiar();
        FOstatni = FWejscie.Wyczerpane();
    }

    // The first byte from p_Od that is the separator, CR, LF or a quotation mark.
    qsizetype Znaczacy(qsizetype p_Od) const
    {
        while (p_Od < FKoniec && !FZnaczacy[uint8_t(FDane[p_Od])])
            ++p_Od;
        return p_Od;
    }

    [[noreturn]] static void NiezamknietyCudzyslow()
    {
        PodniesWyjatek(QStringLiteral("brak zamykającego cudzysłowu"));
    }

    TKoniecPolaCSV CzytajPole()
    {
        TPoleCSV pole;
        pole.Od = FPoz;
        qsizetype i = FPoz;
        bool wCudzyslowie = false;
        if (i < FKoniec && FDane[i] == Cudzyslow) {
            // A field quoted as a whole is taken where it lies, unless it doubles a
            // quotation mark or goes on after the closing one.
            const qsizetype od = i + 1;
            const auto* zamkniecie = static_cast<const char*>(memchr(FDane + od, Cudzyslow, size_t(FKoniec - od)));
            const qsizetype k = zamkniecie ? zamkniecie - FDane : FKoniec;
            // What follows the closing mark decides.
            if (k + 1 >= FKoniec && !FOstatni)
                return kpBrakBajtow;
            if (k == FKoniec)
                NiezamknietyCudzyslow();
            if (k + 1 == FKoniec ||
                (FDane[k + 1] != Cudzyslow && (FDane[k + 1] == FSeparator || FDane[k + 1] == CR || FDane[k + 1] == LF))) {
                pole.Od = od;
                Zakoncz(pole, k);
                return PoPolu(k + 1);
            }
            pole.WBuforze = true;
            pole.Od = FBufor.size();
            i = od;
            wCudzyslowie = true;
        }
        for (;;) {
            if (wCudzyslowie) {
                // Everything up to the next quotation mark is data.
                const auto* nastepny = static_cast<const char*>(memchr(FDane + i, Cudzyslow, size_t(FKoniec - i)));
                const qsizetype k = nastepny ? nastepny - FDane : FKoniec;
                if (k + 1 >= FKoniec && !FOstatni)
                    return kpBrakBajtow;
                if (k == FKoniec)
                    NiezamknietyCudzyslow();
                FBufor.append(FDane + i, k - i);
                if (k + 1 < FKoniec && FDane[k + 1] == Cudzyslow) {
                    FBufor.append(Cudzyslow);
                    i = k + 2;
                } else {
                    wCudzyslowie = false;
                    i = k + 1;
                }
                continue;
            }
            const qsizetype k = Znaczacy(i);
            if (k == FKoniec && !FOstatni)
                return kpBrakBajtow;
            if (pole.WBuforze)
                FBufor.append(FDane + i, k - i);
            i = k;
            if (k == FKoniec)
                break;
            if (FDane[k] != Cudzyslow) {
                Zakoncz(pole, k);
                return PoPolu(k);
            }
            // A quotation mark, anywhere, switches quoting on and is dropped; the field's
            // bytes are gathered from here on.
            if (!pole.WBuforze) {
                pole.WBuforze = true;
                const qsizetype poczatek = pole.Od;
                pole.Od = FBufor.size();
                FBufor.append(FDane + poczatek, k - poczatek);
            }
            wCudzyslowie = true;
            ++i;
        }
        // The field runs to the end of the data and keeps all its bytes.
        Zakoncz(pole, FKoniec);
        return PoPolu(FKoniec);
    }

    void Zakoncz(TPoleCSV& p_Pole, qsizetype p_Do)
    {
        p_Pole.Ile = p_Pole.WBuforze ? FBufor.size() - p_Pole.Od : p_Do - p_Pole.Od;
        FPola.push_back(p_Pole);
    }

    // After the byte that ended a field (or the end of the data): whether the record
    // goes on. A separator that ends the data ends the record too; CR LF is one break.
    TKoniecPolaCSV PoPolu(qsizetype p_Koniec)
    {
        if (p_Koniec >= FKoniec) {
            if (!FOstatni)
                return kpBrakBajtow;
            FPoz = FKoniec;
            return kpKoniecRekordu;
        }
        const char c = FDane[p_Koniec];
        FPoz = p_Koniec + 1;
        if (FPoz == FKoniec && !FOstatni && (c == FSeparator || c == CR))
            return kpBrakBajtow;
        if (c == FSeparator)
            return FPoz < FKoniec ? kpDalej : kpKoniecRekordu;
        if (c == CR && FPoz < FKoniec && FDane[FPoz] == LF)
            ++FPoz;
        return kpKoniecRekordu;
    }

    TWejscieCSV& FWejscie;
    const char* FDane = nullptr;
    qsizetype FKoniec = 0;
    qsizetype FPoz = 0;
    // No more input comes after FKoniec.
    bool FOstatni = false;
    char FSeparator;
    bool FZnaczacy[256] = {};
    std::vector<TPoleCSV> FPola;
    QByteArray FBufor;
};

constexpr int32_t BrakKolumny = -1;

// SetTekstowo of the text of bytes p..p+n for the common field kinds (integers, floating
// numbers, dates), read straight from the bytes when they have the plainest shape: False
// for another field or text, which the caller then hands to SetTekstowo (only the field
// object, which SetTekstowo creates too, may have been made by then).
bool UstawWprost(TObiekt* p_Rekord, int16_t p_Nr, const char* p, qsizetype n, const TUstawieniaCSV& p_Ustawienia)
{
    const TKlasaPola klasa = p_Rekord->TypPolaNr(p_Nr);
    const TRodzajPola rodzaj = klasa ? p_Ustawienia.Rodzaj(klasa) : rpInny;
    int64_t calkowita = 0;
    double zmienna = 0;
    switch (rodzaj) {
    case rpByte:
    case rpSmallint:
    case rpWord:
    case rpInteger:
        // These keep the low bits of a 32-bit value, as their text readers do.
        if (!AsciiNaCalkowita(p, n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                              calkowita))
            return false;
        break;
    case rpCardinal:
    case rpInt64:
        // Cardinal keeps the low bits of a 64-bit value.
        if (!AsciiNaCalkowita(p, n, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                              calkowita))
            return false;
        break;
    case rpDouble:
        if (!AsciiNaDouble(p, n, zmienna))
            return false;
        break;
    case rpDate:
    case rpDateTime:
        if (!AsciiNaDateTime(p, n, p_Ustawienia.Daty, zmienna))
            return false;
        break;
    case rpInny:
        return false;
    }
    TBlokadaObiektu blokada(p_Rekord);
    p_Rekord->ZapewnijPoleNr(p_Nr, true);
    TPole* pole = p_Rekord->IstniejacePole(p_Nr);
    if (!pole || pole->ClassType() != klasa)
        return false;
    switch (rodzaj) {
    case rpByte: static_cast<TPoleByte*>(pole)->Wartosc = uint8_t(calkowita); break;
    case rpSmallint: static_cast<TPoleSmallint*>(pole)->Wartosc = int16_t(calkowita); break;
    case rpWord: static_cast<TPoleWord*>(pole)->Wartosc = uint16_t(calkowita); break;
    case rpInteger: static_cast<TPoleInteger*>(pole)->Wartosc = int32_t(calkowita); break;
    case rpCardinal: static_cast<TPoleCardinal*>(pole)->Wartosc = uint32_t(calkowita); break;
    case rpInt64: static_cast<TPoleInt64*>(pole)->Wartosc = calkowita; break;
    case rpDouble: static_cast<TPoleDouble*>(pole)->Wartosc = zmienna; break;
    case rpDate: static_cast<TPoleDate*>(pole)->Wartosc = std::trunc(zmienna); break;
    case rpDateTime: static_cast<TPoleDateTime*>(pole)->Wartosc = zmienna; break;
    case rpInny: break;
    }
    p_Rekord->UstawMaWartoscPola(p_Nr, true);
    p_Rekord->PoZmianiePola(p_Nr);
    return true;
}

// SetTekstowo(p_Nr) of field bytes: straight from them when UstawWprost can, else
// through their text (decoded into p_Tekst).
void UstawPoleRekordu(TObiekt* p_Rekord, int16_t p_Nr, const char* p, qsizetype n, TTypKodowaniaCSV p_Kodowanie,
                      const TUstawieniaCSV& p_Ustawienia, QString& p_Tekst)
{
    if (UstawWprost(p_Rekord, p_Nr, p, n, p_Ustawienia))
        return;
    Dekoduj(p, n, p_Kodowanie, p_Tekst);
    p_Rekord->SetTekstowo(p_Nr, p_Tekst);
}

// Stores one value by a field entry: a number through SetTekstowo, a path through the
// object and field it leads to (created when missing). p_Rekord is the item as a record
// (nil: it is none).
void UstawWartosc(TObiektBazowy* p_Element, TObiekt* p_Rekord, const TVarRec& p_Pole, const char* p, qsizetype n,
                  TTypKodowaniaCSV p_Kodowanie, const TUstawieniaCSV& p_Ustawienia, QString& p_Tekst)
{
    if (JestNumerem(p_Pole)) {
        if (p_Rekord)
            UstawPoleRekordu(p_Rekord, NumerPola(p_Pole), p, n, p_Kodowanie, p_Ustawienia, p_Tekst);
        return;
    }
    if (!ArgumentJestTekstem(p_Pole))
        BlednyTypIndeksu(QStringLiteral("WczytajZPlikuCSV,Read"));
    const QString sciezka = VarRecNaTekst(p_Pole);
    int16_t nr = -1;
    TObiektBazowy* obiekt = p_Element->ObiektIPole(sciezka, nr, true);
    // A path that leads nowhere is the record's error, not a crash.
    if (!obiekt)
        PodniesWyjatekFmt(QStringLiteral("%s: Błędna ścieżka : %s"), {QStringLiteral("WczytajZPlikuCSV,Read"), sciezka});
    Dekoduj(p, n, p_Kodowanie, p_Tekst);
    if (auto* rekord = dynamic_cast<TObiekt*>(obiekt); rekord && nr >= 0)
        rekord->SetTekstowo(nr, p_Tekst);
    else
        obiekt->SetJakoString(p_Tekst);
}

// One read of TListaObiektow::WczytajZPlikuCSV, in the steps the method takes.
class TOdczytCSV {
public:
    TOdczytCSV(TListaObiektow* p_Lista, const QString& p_NazwaPliku, char p_Separator, TTypKodowaniaCSV p_Kodowanie)
        : FLista(p_Lista), FNazwaPliku(p_NazwaPliku), FSeparator(p_Separator),
          FKodowanie(p_Kodowanie == tkcDomyslny ? tkcWin1250 : p_Kodowanie),
          FBrakPamieci(Format(QStringLiteral("Błąd odczytu pliku %s:\r%s"), {p_NazwaPliku, QStringLiteral("Out of memory")}))
    {
    }

    // 1. The input: the caller's stream from its position on, or the file, opened here
    //    for reading with writing by others denied and closed with this object.
    void Otworz(TStream* p_Strumien);
    // 2. Whether there are any bytes at all; the byte-order mark is skipped.
    bool SaDane();
    // 3. With a header, its names; the column that feeds each entry of p_KtoreKolumny.
    void UstalKolumny(const TVarRecArray& p_KtoreKolumny, bool p_JestNaglowek, bool p_ZglosBrakKol);
    // 4. One new item per record, filled from its fields.
    void CzytajRekordy(const TVarRecArray& p_KtorePola);

    // The library's out-of-memory error, naming the file; its text was made while there
    // was memory for it.
    [[noreturn]] void BrakPamieci() const { throw EOutOfMemory(FBrakPamieci); }

private:
    // The next record's fields; its failures carry its number.
    void CzytajRekord();
    // The column that feeds entry k; entries beyond the map have none.
    qsizetype KolumnaWpisu(size_t k) const
    {
        if (!FJestMapa)
            return qsizetype(k);
        return k < FMapa.size() ? FMapa[k] : BrakKolumny;
    }
    // The current record's values into the item, from the last entry to the first: when
    // two fill the same field, the earlier one's value stays.
    void WypelnijElement(TObiektBazowy* p_Element, const TVarRecArray& p_KtorePola);

    TListaObiektow* FLista;
    const QString& FNazwaPliku;
    char FSeparator;
    TTypKodowaniaCSV FKodowanie;
    std::unique_ptr<TFileStream> FPlik;
    std::unique_ptr<TWejscieCSV> FWejscie;
    std::unique_ptr<TSkanerCSV> FSkaner;
    // The column of each entry of p_KtoreKolumny; BrakKolumny for a missing one.
    std::vector<int32_t> FMapa;
    bool FJestMapa = false;
    // Records count from 1, the header being record 1.
    int32_t FNrRekordu = 0;
    const TUstawieniaCSV FUstawienia;
    QString FWartosc;
    const QString FBrakPamieci;
};

void TOdczytCSV::Otworz(TStream* p_Strumien)
{
    if (!p_Strumien) {
        try {
            FPlik = std::make_unique<TFileStream>(FNazwaPliku, fmOpenRead | fmShareDenyWrite);
        } catch (Exception& e) {
            e.SetMessage(Format(QStringLiteral("Błąd otwarcia pliku %s:\r%s"), {FNazwaPliku, e.Message()}));
            throw;
        }
        p_Strumien = FPlik.get();
    }
    const int32_t kawalek = KawalekOdczytuCSV.load(std::memory_order_relaxed);
    FWejscie = std::make_unique<TWejscieCSV>(p_Strumien, FNazwaPliku, kawalek > 0 ? kawalek : DomyslnyKawalekOdczytu);
    FSkaner = std::make_unique<TSkanerCSV>(*FWejscie, FSeparator);
}

bool TOdczytCSV::SaDane()
{
    if (!FSkaner->ZostalyBajty())
        return false;
    FSkaner->PominZnacznik();
    return true;
}

void TOdczytCSV::CzytajRekord()
{
    ++FNrRekordu;
    try {
        FSkaner->CzytajRekord();
    } catch (const QVException& e) {
        PodniesWyjatekFmt(QStringLiteral("Linia %d: %s"), {FNrRekordu, e.Message()});
    }
}

void TOdczytCSV::UstalKolumny(const TVarRecArray& p_KtoreKolumny, bool p_JestNaglowek, bool p_ZglosBrakKol)
{
    const QString znacznikMapy = QStringLiteral("WczytajZPlikuCSV,Map");
    FMapa.reserve(p_KtoreKolumny.size());
    FJestMapa = !p_KtoreKolumny.empty();
    if (!p_JestNaglowek) {
        // Without a header every entry is a column number.
        for (const TVarRec& V : p_KtoreKolumny) {
            if (!JestNumerem(V))
                PodniesWyjatekFmt(QStringLiteral("Błędne wywołanie %s.%s"), {FLista->ClassName(), znacznikMapy});
            FMapa.push_back(std::max(V.VInteger(), BrakKolumny));
        }
        return;
    }
    std::vector<QString> naglowek;
    if (FSkaner->ZostalyBajty()) {
        CzytajRekord();
        naglowek.resize(size_t(FSkaner->IlePol()));
        for (qsizetype k = 0; k < FSkaner->IlePol(); ++k)
            FSkaner->Wartosc(k, FKodowanie, naglowek[size_t(k)]);
    }
    const int32_t ostatniaKolumna = int32_t(naglowek.size()) - 1;
    for (const TVarRec& V : p_KtoreKolumny) {
        int32_t kolumna = BrakKolumny;
        if (JestNumerem(V)) {
            // A negative number is as missing as one beyond the header.
            const int32_t n = V.VInteger();
            if (n >= 0 && n <= ostatniaKolumna)
                kolumna = n;
            else if (p_ZglosBrakKol)
                PodniesWyjatekFmt(QStringLiteral("%s: Błędna wartość indeksu = %d"), {znacznikMapy, n});
        } else if (ArgumentJestTekstem(V)) {
            // The last header column of that name, without regard to letter case.
            const QString nazwa = VarRecNaTekst(V);
            for (int32_t k = ostatniaKolumna; k >= 0 && kolumna == BrakKolumny; --k)
                if (naglowek[size_t(k)].compare(nazwa, Qt::CaseInsensitive) == 0)
                    kolumna = k;
            if (kolumna == BrakKolumny && p_ZglosBrakKol)
                PodniesWyjatekFmt(QStringLiteral("%s: Błędna ścieżka : %s"), {znacznikMapy, nazwa});
        } else {
            BlednyTypIndeksu(znacznikMapy);
        }
        FMapa.push_back(kolumna);
    }
}

void TOdczytCSV::CzytajRekordy(const TVarRecArray& p_KtorePola)
{
    while (FSkaner->ZostalyBajty()) {
        CzytajRekord();
        TObiektBazowy* element = nullptr;
        try {
            element = FLista->DodajObiekt(nullptr, MaxInt);
            WypelnijElement(element, p_KtorePola);
        } catch (Exception& e) {
            // The record was not read: its half-filled item does not stay.
            if (element)
                FLista->UsunTenObiekt(element, true);
            e.SetMessage(Format(QStringLiteral("Linia %d: %s"), {FNrRekordu, e.Message()}));
            throw;
        } catch (const std::bad_alloc&) {
            if (element)
                FLista->UsunTenObiekt(element, true);
            throw;
        }
    }
}

void TOdczytCSV::WypelnijElement(TObiektBazowy* p_Element, const TVarRecArray& p_KtorePola)
{
    TObiekt* rekord = JakoRekordCSV(p_Element);
    const size_t ileWpisow = !p_KtorePola.empty() ? p_KtorePola.size()
                             : FJestMapa          ? FMapa.size()
                                                  : size_t(FSkaner->IlePol());
    for (size_t k = ileWpisow; k-- > 0;) {
        const qsizetype kolumna = KolumnaWpisu(k);
        if (kolumna < 0 || kolumna >= FSkaner->IlePol())
            continue;
        qsizetype dlugosc = 0;
        const char* bajty = FSkaner->Bajty(kolumna, dlugosc);
        // No bytes, no text: the field stays empty.
        if (dlugosc == 0)
            continue;
        if (!p_KtorePola.empty()) {
            UstawWartosc(p_Element, rekord, p_KtorePola[k], bajty, dlugosc, FKodowanie, FUstawienia, FWartosc);
        } else if (rekord) {
            UstawPoleRekordu(rekord, k <= size_t(std::numeric_limits<int16_t>::max()) ? int16_t(k) : int16_t(-2),
                             bajty, dlugosc, FKodowanie, FUstawienia, FWartosc);
        }
    }
}

}  // namespace
}  // namespace listacsv

void TListaObiektow::WczytajZPlikuCSV(const QString& p_NazwaPliku, const TVarRecArray& p_KtorePola,
                                      const TVarRecArray& p_KtoreKolumny, char p_Separator, bool p_JestNaglowek,
                                      TTypKodowaniaCSV p_TypKodowania, TStream* p_Strumien, bool p_ZglosBrakKol)
{
    SprawdzSeparatorCSV(p_Separator, ClassName(), "WczytajZPlikuCSV");
    listacsv::TOdczytCSV odczyt(this, p_NazwaPliku, p_Separator, p_TypKodowania);
    // Memory runs out as the library's error with the file's name; the items read so
    // far stay, as they do after any failing record.
    try {
        odczyt.Otworz(p_Strumien);
        TBlokadaObiektu blokada(this);
        if (!odczyt.SaDane()) {
            ZerujDane();
            return;
        }
        SkrocListe(0, true);
        // Map errors come before any item exists.
        odczyt.UstalKolumny(p_KtoreKolumny, p_JestNaglowek, p_ZglosBrakKol);
        odczyt.CzytajRekordy(p_KtorePola);
        SetPojemnoscListy(IleObiektow());
    } catch (const std::bad_alloc&) {
        odczyt.BrakPamieci();
    }
}

void UstawKawalekOdczytuCSV(int32_t p_Bajty)
{
    listacsv::KawalekOdczytuCSV.store(p_Bajty, std::memory_order_relaxed);
}
