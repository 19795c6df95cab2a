// The CSV form of lists, writing: TListaBazowa::ZapiszWPlikuCSV and the quoting of one
// field.
//
// The writer builds its rows in one buffer: for a file that buffer becomes the whole new
// file, written beside the old one and renamed over it, so a failure leaves the old file
// as it was; a caller's stream gets the rows in blocks (an empty memory stream takes the
// whole buffer at the end).
#include "objectmodel/forms/list_csv.h"

#include "objectmodel/core/ascii_values.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/date_fields.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/forms/entry_point_files.h"
#include "objectmodel/forms/list_csv_columns.h"
#include "objectmodel/lists/list_base.h"
#include "objectmodel/readers_writers/xml_text.h"
#include "objectmodel/records/record.h"
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"

#include <QStringEncoder>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <typeinfo>

namespace listacsv {
namespace {

// A caller's stream gets the rows in blocks of about this size.
constexpr qsizetype BlokZapisu = 64 * 1024;

// ---- bytes of a text ----

// Text with characters beyond ASCII, in the encoding's own bytes.
void DopiszKodowany(QStringView p_Tekst, QByteArray& p_Wynik, TTypKodowaniaCSV p_Kodowanie)
{
    switch (p_Kodowanie) {
    case tkcUTF8: {
        QStringEncoder koder(QStringConverter::Utf8);
        const qsizetype poczatek = p_Wynik.size();
        p_Wynik.resize(poczatek + koder.requiredSpace(p_Tekst.size()));
        char* koniec = koder.appendToBuffer(p_Wynik.data() + poczatek, p_Tekst);
        p_Wynik.truncate(koniec - p_Wynik.constData());
        break;
    }
    case tkcISO88592:
        p_Wynik.append(Win1250NaISO88592(StringNaWin1250(p_Tekst.toString())));
        break;
    default:
        p_Wynik.append(StringNaWin1250(p_Tekst.toString()));
        break;
    }
}

// The field's bytes from p_Poczatek to the end of p_Wynik, quoted in place: each '"'
// doubled, a CR without LF followed by one; filled in from the end so that nothing is
// overwritten before it is read.
void Zacytuj(QByteArray& p_Wynik, qsizetype p_Poczatek)
{
    const qsizetype dlugosc = p_Wynik.size() - p_Poczatek;
    qsizetype dodatkowe = 2;
    for (qsizetype k = p_Poczatek; k < p_Wynik.size(); ++k) {
        const char c = p_Wynik[k];
        if (c == Cudzyslow || (c == CR && (k + 1 == p_Wynik.size() || p_Wynik[k + 1] != LF)))
            ++dodatkowe;
    }
    p_Wynik.resize(p_Poczatek + dlugosc + dodatkowe);
    char* d = p_Wynik.data() + p_Poczatek;
    qsizetype z = dlugosc;                  // the next byte to move is z - 1
    qsizetype c = dlugosc + dodatkowe - 1;  // where it goes
    d[c--] = Cudzyslow;
    char po = 0;  // the byte that followed the one being moved, as it was
    while (z > 0) {
        const char b = d[--z];
        if (b == Cudzyslow) {
            d[c--] = Cudzyslow;
            d[c--] = Cudzyslow;
        } else if (b == CR) {
            // A CR LF pair stays; a CR alone becomes one.
            if (po != LF)
                d[c--] = LF;
            d[c--] = CR;
        } else {
            d[c--] = b;
        }
        po = b;
    }
    d[c] = Cudzyslow;
}

// One field with the quoting rules; p_ZawszeCytuj quotes it whatever it holds.
void DopiszPole(const QString& p_Tekst, QByteArray& p_Wynik, char p_Separator, TTypKodowaniaCSV p_TypKodowania,
                bool p_ZawszeCytuj)
{
    if (p_Tekst.isEmpty())
        return;
    const qsizetype poczatek = p_Wynik.size();
    auto znaczacy = [p_Separator](char c) { return c == p_Separator || c == CR || c == LF || c == Cudzyslow; };
    bool cytuj = p_ZawszeCytuj;
    // ASCII (numbers, dates, most names) is the same bytes in every encoding of the form:
    // copied and looked at in one pass.
    p_Wynik.resize(poczatek + p_Tekst.size());
    char* cel = p_Wynik.data() + poczatek;
    const auto* zrodlo = reinterpret_cast<const char16_t*>(p_Tekst.utf16());
    qsizetype i = 0;
    for (; i < p_Tekst.size() && zrodlo[i] < 0x80; ++i) {
        cel[i] = char(zrodlo[i]);
        cytuj = cytuj || znaczacy(cel[i]);
    }
    if (i < p_Tekst.size()) {
        p_Wynik.truncate(poczatek);
        DopiszKodowany(p_Tekst, p_Wynik, p_TypKodowania == tkcDomyslny ? DomyslneKodowanieCSV : p_TypKodowania);
        cytuj = cytuj || std::any_of(p_Wynik.cbegin() + poczatek, p_Wynik.cend(), znaczacy);
    }
    if (cytuj)
        Zacytuj(p_Wynik, poczatek);
}

// What GetTekstowo gives for field object p_Pole (not nil) of a record, as ASCII bytes put
// together in place for the common field kinds (integers, floating numbers that need no
// exponent, dates in a plain format): their number, or -1 for another field or value,
// whose text the caller takes from GetTekstowo. The caller holds the record's lock and
// has found that the field has a value.
int TekstWprost(TPole* pole, TRodzajPola p_Rodzaj, const TUstawieniaCSV& p_Ustawienia, char* p_Wynik)
{
    auto liczba = [p_Wynik](auto p_Wartosc) { return int(std::to_chars(p_Wynik, p_Wynik + 24, p_Wartosc).ptr - p_Wynik); };
    int ile = -1;
    switch (p_Rodzaj) {
    case rpByte: ile = liczba(static_cast<TPoleByte*>(pole)->Wartosc); break;
    case rpSmallint: ile = liczba(static_cast<TPoleSmallint*>(pole)->Wartosc); break;
    case rpWord: ile = liczba(static_cast<TPoleWord*>(pole)->Wartosc); break;
    case rpInteger: ile = liczba(static_cast<TPoleInteger*>(pole)->Wartosc); break;
    case rpCardinal: ile = liczba(static_cast<TPoleCardinal*>(pole)->Wartosc); break;
    case rpInt64: ile = liczba(static_cast<TPoleInt64*>(pole)->Wartosc); break;
    case rpDouble:
        if (p_Ustawienia.SeparatorDziesietny)
            ile = ShortGeneralText(static_cast<TPoleDouble*>(pole)->Wartosc, 15, p_Ustawienia.SeparatorDziesietny,
                                   p_Wynik);
        break;
    case rpDate: ile = DataNaAscii(static_cast<TPoleDate*>(pole)->Wartosc, p_Ustawienia.Daty, p_Wynik); break;
    case rpDateTime: {
        // Only a date without a time is written as the date alone (the field's own test:
        // an infinite value has a fraction that is not a number).
        const TDateTime v = static_cast<TPoleDateTime*>(pole)->Wartosc;
        if (v - std::trunc(v) == 0.0)
            ile = DataNaAscii(v, p_Ustawienia.Daty, p_Wynik);
        break;
    }
    case rpInny: break;
    }
    return ile;
}

// The Windows-1250 byte of every character below U+0300 (-1: none), from the code page's
// own table: the characters of Polish texts, which the writer encodes straight into its
// buffer.
struct TBajty1250 {
    int16_t Bajt[0x300];
    TBajty1250()
    {
        std::fill(std::begin(Bajt), std::end(Bajt), int16_t(-1));
        QByteArray wszystkie(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            wszystkie[b] = char(b);
        const QString znaki = Win1250NaString(wszystkie);
        for (int b = 0; b < 256; ++b) {
            const char16_t z = znaki.at(b).unicode();
            if (z < 0x300 && Bajt[z] < 0)
                Bajt[z] = int16_t(b);
        }
    }
};

const TBajty1250& Bajty1250()
{
    static const TBajty1250 tablica;
    return tablica;
}

// One character of a plain form in the encoding at d: ASCII; in Windows-1250 a character
// below U+0300 that has a byte (nothing there combines); in UTF-8 any but a surrogate.
// The end of what was written, or nil for any other character.
inline char* ZnakWprost(char16_t c, bool p_Utf8, const int16_t* p_Bajt1250, char* d)
{
    if (c < 0x80) {
        *d++ = char(c);
    } else if (!p_Utf8) {
        if (c >= 0x300 || p_Bajt1250[c] < 0)
            return nullptr;
        *d++ = char(p_Bajt1250[c]);
    } else if (c < 0x800) {
        *d++ = char(0xC0 | (c >> 6));
        *d++ = char(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c < 0xE000) {
        return nullptr;
    } else {
        *d++ = char(0xE0 | (c >> 12));
        *d++ = char(0x80 | ((c >> 6) & 0x3F));
        *d++ = char(0x80 | (c & 0x3F));
    }
    return d;
}

// The ASCII characters that end a run inside quotation marks: '"' is doubled, a CR may
// need an LF.
struct TZnakiWCudzyslowie {
    bool Znak[128] = {};
    TZnakiWCudzyslowie()
    {
        Znak[uint8_t(Cudzyslow)] = true;
        Znak[uint8_t(CR)] = true;
    }
};
const TZnakiWCudzyslowie ZnakiWCudzyslowie;

// Four characters from p_Tekst written at d as their bytes when all are ASCII and none
// is marked in p_Stop; answers whether it did. The lanes are read in little-endian order
// (elsewhere nothing is done here).
inline bool CzteryAscii(const char16_t* p_Tekst, const bool* p_Stop, char* d)
{
    if constexpr (std::endian::native != std::endian::little)
        return false;
    uint64_t cztery;
    memcpy(&cztery, p_Tekst, 8);
    if ((cztery & 0xFF80FF80FF80FF80ull) != 0 || p_Stop[cztery & 0x7F] || p_Stop[(cztery >> 16) & 0x7F] ||
        p_Stop[(cztery >> 32) & 0x7F] || p_Stop[cztery >> 48])
        return false;
    const uint32_t bajty = uint32_t(cztery & 0x7F) | uint32_t((cztery >> 8) & 0x7F00) |
                           uint32_t((cztery >> 16) & 0x7F0000) | uint32_t((cztery >> 24) & 0x7F000000);
    memcpy(d, &bajty, 4);
    return true;
}

// One field with the quoting rules written straight to p_Cel (room for 3 * p_Ile + 2
// bytes), when every character has a plain form in the encoding (ZnakWprost).
// p_Znaczacy marks the ASCII bytes that need quoting (the separator, CR, LF and '"'; the
// separator is ASCII). The end of what was written, or nil: nothing counts as written,
// the general way (DopiszPole) takes the field. A field is written bare until a byte
// that needs quoting turns up, then again quoted.
char* PoleWprost(const char16_t* p_Tekst, qsizetype p_Ile, char* p_Cel, const bool* p_Znaczacy,
                 TTypKodowaniaCSV p_Kodowanie, bool p_ZawszeCytuj)
{
    const bool utf8 = p_Kodowanie == tkcUTF8;
    if (!utf8 && p_Kodowanie != tkcWin1250)
        return nullptr;
    const int16_t* bajt1250 = Bajty1250().Bajt;
    char* d = p_Cel;
    if (!p_ZawszeCytuj) {
        qsizetype i = 0;
        while (i < p_Ile) {
            if (i + 4 <= p_Ile && CzteryAscii(p_Tekst + i, p_Znaczacy, d)) {
                i += 4;
                d += 4;
                continue;
            }
            const char16_t c = p_Tekst[i];
            if (c < 0x80 && p_Znaczacy[c])
                break;
            d = ZnakWprost(c, utf8, bajt1250, d);
            if (!d)
                return nullptr;
            ++i;
        }
        if (i == p_Ile)
            return d;
        d = p_Cel;
    }
    // Quoted: each '"' doubled, a CR without LF followed by one.
    *d++ = Cudzyslow;
    qsizetype i = 0;
    while (i < p_Ile) {
        if (i + 4 <= p_Ile && CzteryAscii(p_Tekst + i, ZnakiWCudzyslowie.Znak, d)) {
            i += 4;
            d += 4;
            continue;
        }
        const char16_t c = p_Tekst[i++];
        if (c == u'"') {
            *d++ = Cudzyslow;
        } else if (c == u'\r' && (i == p_Ile || p_Tekst[i] != u'\n')) {
            *d++ = CR;
            *d++ = LF;
            continue;
        }
        d = ZnakWprost(c, utf8, bajt1250, d);
        if (!d)
            return nullptr;
    }
    *d++ = Cudzyslow;
    return d;
}

// ---- writing ----

// The rows of one write: built in one buffer, which a caller's stream gets in blocks. The
// buffer is written through a pointer to its free room (FDane + FDlugosc); the QByteArray
// behind it is brought to the written length before anything else uses it.
class TZapisCSV {
public:
    TZapisCSV(TStream* p_Strumien, char p_Separator, TTypKodowaniaCSV p_Kodowanie)
        : FStrumien(p_Strumien), FSeparator(p_Separator), FKodowanie(p_Kodowanie),
          FWprost(uint8_t(p_Separator) < 0x80)
    {
        // An empty memory stream (of exactly that class: a derived one may watch what is
        // written) gets the whole buffer at the end, shared, instead of copies in blocks.
        if (p_Strumien && typeid(*p_Strumien) == typeid(TMemoryStream) && p_Strumien->Size() == 0 &&
            p_Strumien->Position() == 0)
            FPustaPamiec = static_cast<TMemoryStream*>(p_Strumien);
        for (const char c : {p_Separator, CR, LF, Cudzyslow})
            if (uint8_t(c) < 0x80)
                FZnaczacy[uint8_t(c)] = true;
    }

    void Bajty(const char* p_Bajty)
    {
        const qsizetype n = qsizetype(strlen(p_Bajty));
        memcpy(Miejsce(n), p_Bajty, size_t(n));
        FDlugosc += n;
    }
    void Pole(const QString& p_Tekst)
    {
        if (FWWierszu)
            Bajt(FSeparator);
        FWWierszu = true;
        if (p_Tekst.isEmpty())
            return;
        const bool pierwsze = FDlugosc == 0 && !FWyslano;
        DopiszPoleTu(p_Tekst, false);
        // Text that begins with the bytes of the UTF-8 mark would lose them on reading,
        // where the mark is skipped whatever the encoding: quoted, it keeps them.
        if (pierwsze && FDlugosc >= 3 && memcmp(FDane, "\xEF\xBB\xBF", 3) == 0) {
            FDlugosc = 0;
            DopiszPoleTu(p_Tekst, true);
        }
    }
    // A field whose bytes are ASCII, the same in every encoding of the form.
    void PoleAscii(const char* p, qsizetype n)
    {
        if (FWWierszu)
            Bajt(FSeparator);
        FWWierszu = true;
        if (n == 0)
            return;
        const qsizetype poczatek = FDlugosc;
        memcpy(Miejsce(n), p, size_t(n));
        FDlugosc += n;
        for (qsizetype i = 0; i < n; ++i)
            if (p[i] == FSeparator || p[i] == CR || p[i] == LF || p[i] == Cudzyslow) {
                DoTablicy();
                Zacytuj(FBufor, poczatek);
                ZTablicy();
                break;
            }
    }
    // Field p_Nr of an item; p_Rekord is the item as a record (nil: it is none), whose
    // lock the caller holds for the row.
    void PoleElementu(TObiektBazowy* p_Element, TObiekt* p_Rekord, int16_t p_Nr)
    {
        if (p_Rekord) {
            TPole* pole = p_Rekord->IstniejacePole(p_Nr);
            if (!pole || !p_Rekord->PoleMaWartosc(p_Nr)) {
                PoleAscii(nullptr, 0);
                return;
            }
            const TRodzajKolumny rodzaj = Rodzaj(p_Nr, pole->ClassType());
            // A text field's own value, as its text view gives it, without a copy.
            if (rodzaj.Tekst) {
                Pole(static_cast<TPoleString*>(pole)->Wartosc);
                return;
            }
            char bajty[128];
            const int ile = rodzaj.Rodzaj != rpInny ? TekstWprost(pole, rodzaj.Rodzaj, FUstawienia, bajty) : -1;
            if (ile >= 0) {
                PoleAscii(bajty, ile);
                return;
            }
        }
        Pole(p_Element->GetTekstowo(p_Nr));
    }
    void KoniecWiersza()
    {
        char* d = Miejsce(2);
        d[0] = CR;
        d[1] = LF;
        FDlugosc += 2;
        FWWierszu = false;
        if (FStrumien && !FPustaPamiec && FDlugosc >= BlokZapisu)
            Wyslij();
    }
    // What is buffered, to the caller's stream.
    void Wyslij()
    {
        if (!FStrumien)
            return;
        DoTablicy();
        if (FPustaPamiec) {
            FPustaPamiec->SetBytes(FBufor);
            FPustaPamiec->Seek(0, TSeekOrigin::soEnd);
            FBufor = QByteArray();
            ZTablicy();
            FWyslano = true;
            return;
        }
        for (qsizetype od = 0; od < FBufor.size();) {
            const int32_t ile = int32_t(std::min<qsizetype>(FBufor.size() - od, 1 << 30));
            FStrumien->WriteBuffer(FBufor.constData() + od, ile);
            od += ile;
        }
        FBufor.resize(0);
        ZTablicy();
        FWyslano = true;
    }
    const QByteArray& Bufor()
    {
        DoTablicy();
        return FBufor;
    }

private:
    // How a column's field class is written; the last class seen in each column is kept,
    // as the items of a list mostly have the same classes.
    struct TRodzajKolumny {
        TClass Klasa = nullptr;
        TRodzajPola Rodzaj = rpInny;
        bool Tekst = false;
    };
    TRodzajKolumny Rodzaj(int16_t p_Nr, TClass p_Klasa)
    {
        TRodzajKolumny* kolumna = p_Nr >= 0 && p_Nr < int16_t(std::size(FKolumny)) ? &FKolumny[p_Nr] : nullptr;
        if (kolumna && kolumna->Klasa == p_Klasa)
            return *kolumna;
        const TRodzajKolumny rodzaj{p_Klasa, FUstawienia.Rodzaj(p_Klasa), p_Klasa == FKlasaTekstu};
        if (kolumna)
            *kolumna = rodzaj;
        return rodzaj;
    }

    void Bajt(char c)
    {
        *Miejsce(1) = c;
        ++FDlugosc;
    }
    // Room for n more bytes after what is written.
    char* Miejsce(qsizetype n)
    {
        if (FPojemnosc - FDlugosc < n) [[unlikely]]
            Rosnij(n);
        return FDane + FDlugosc;
    }
    Q_NEVER_INLINE void Rosnij(qsizetype n)
    {
        DoTablicy();
        if (FBufor.capacity() < FDlugosc + n)
            FBufor.reserve(std::max(FDlugosc + n, 2 * FBufor.capacity()) + 256);
        FBufor.resize(FBufor.capacity());
        FDane = FBufor.data();
        FPojemnosc = FBufor.size();
    }
    // The QByteArray at the written length, for the code that appends to it.
    void DoTablicy() { FBufor.resize(FDlugosc); }
    // Back to writing through the pointer after that code.
    void ZTablicy()
    {
        FDlugosc = FBufor.size();
        FDane = FBufor.data();
        FPojemnosc = FDlugosc;
    }
    void DopiszPoleTu(const QString& p_Tekst, bool p_ZawszeCytuj)
    {
        const qsizetype n = p_Tekst.size();
        if (FWprost) {
            char* cel = Miejsce(3 * n + 2);
            if (char* koniec = PoleWprost(reinterpret_cast<const char16_t*>(p_Tekst.utf16()), n, cel, FZnaczacy,
                                          FKodowanie, p_ZawszeCytuj)) {
                FDlugosc = koniec - FDane;
                return;
            }
        }
        DoTablicy();
        DopiszPole(p_Tekst, FBufor, FSeparator, FKodowanie, p_ZawszeCytuj);
        ZTablicy();
    }

    TStream* FStrumien;
    TMemoryStream* FPustaPamiec = nullptr;
    char FSeparator;
    TTypKodowaniaCSV FKodowanie;
    // A separator beyond ASCII may stand inside an encoded character: only the general
    // way, which looks at the bytes, may quote then.
    bool FWprost;
    bool FZnaczacy[128] = {};
    QByteArray FBufor;
    char* FDane = nullptr;
    qsizetype FDlugosc = 0;
    qsizetype FPojemnosc = 0;
    bool FWWierszu = false;
    bool FWyslano = false;
    TUstawieniaCSV FUstawienia;
    const TClass FKlasaTekstu = TPoleString::Class();
    TRodzajKolumny FKolumny[64];
};

// One write of TListaBazowa::ZapiszWPlikuCSV, in the steps the method takes. The steps
// run under the list's lock, for a list with items.
class TZapisListyCSV {
public:
    TZapisListyCSV(TListaBazowa* p_Lista, const TVarRecArray& p_KtorePola, char p_Separator,
                   TTypKodowaniaCSV p_Kodowanie, TStream* p_Strumien)
        : FLista(p_Lista), FKtorePola(p_KtorePola), FKodowanie(p_Kodowanie),
          FZapis(p_Strumien, p_Separator, p_Kodowanie)
    {
    }

    // 1. For UTF-8 the byte-order mark; the first item, which names the columns, and in
    //    all-fields mode (no field entries) its class's last field number.
    void Poczatek();
    // 2. The header row: one name per entry of p_NazwyKolumn, else per field of
    //    all-fields mode, else per field entry.
    void Naglowek(const TVarRecArray& p_NazwyKolumn);
    // 3. One row per item: in all-fields mode the fields up to the last of the class
    //    with p_WszystkiePola, else up to the item's last used one; otherwise one value
    //    per field entry.
    void Wiersze(bool p_WszystkiePola);
    // 4. What is buffered, to the caller's stream.
    void Wyslij() { FZapis.Wyslij(); }
    // 5. Without a stream: the rows, which become the whole new file.
    const QByteArray& Bufor() { return FZapis.Bufor(); }

private:
    // The column name of a field: its XML name in the first item's class.
    QString NazwaPola(int16_t p_Nr) const
    {
        return FPierwszy ? FPierwszy->Klasa()->AliasXMLPolaNr(p_Nr, FPierwszyRekord) : QString();
    }
    // A header column per entry: a field's name, or the path or name itself.
    void NazwyWpisow(const TVarRecArray& p_Wpisy, const char* p_Znacznik)
    {
        for (const TVarRec& V : p_Wpisy)
            WedlugWpisu(
                V, p_Znacznik, [&](int16_t p_Nr) { FZapis.Pole(NazwaPola(p_Nr)); },
                [&](const QString& p_Nazwa) { FZapis.Pole(p_Nazwa); });
    }
    bool WszystkiePola() const { return FKtorePola.empty(); }

    TListaBazowa* FLista;
    const TVarRecArray& FKtorePola;
    TTypKodowaniaCSV FKodowanie;
    TZapisCSV FZapis;
    TObiektBazowy* FPierwszy = nullptr;
    TObiekt* FPierwszyRekord = nullptr;
    int16_t FOstatnie = -1;
};

void TZapisListyCSV::Poczatek()
{
    if (FKodowanie == tkcUTF8)
        FZapis.Bajty("\xEF\xBB\xBF");
    FPierwszy = FLista->GetObiekty(0);
    FPierwszyRekord = dynamic_cast<TObiekt*>(FPierwszy);
    FOstatnie = WszystkiePola() && FPierwszyRekord ? FPierwszyRekord->RozmPolaNr(-1) : int16_t(-1);
}

void TZapisListyCSV::Naglowek(const TVarRecArray& p_NazwyKolumn)
{
    if (!p_NazwyKolumn.empty()) {
        NazwyWpisow(p_NazwyKolumn, "CSVN");
    } else if (WszystkiePola()) {
        for (int16_t nr = 0; nr <= FOstatnie; ++nr)
            FZapis.Pole(NazwaPola(nr));
    } else {
        NazwyWpisow(FKtorePola, "CSVK");
    }
    FZapis.KoniecWiersza();
}

void TZapisListyCSV::Wiersze(bool p_WszystkiePola)
{
    for (int32_t i = 0; i < FLista->IleObiektow(); ++i) {
        TObiektBazowy* element = FLista->GetObiekty(i);
        // A nil entry (the base list accepts one) writes an empty row.
        TObiekt* rekord = JakoRekordCSV(element);
        TBlokadaObiektu blokadaElementu(rekord);
        if (element && WszystkiePola()) {
            const int16_t doPola = p_WszystkiePola ? FOstatnie : rekord ? rekord->OstUzywanePole() : int16_t(-1);
            for (int16_t nr = 0; nr <= doPola; ++nr)
                FZapis.PoleElementu(element, rekord, nr);
        } else if (element) {
            for (const TVarRec& V : FKtorePola)
                WedlugWpisu(
                    V, "CSVW", [&](int16_t p_Nr) { FZapis.PoleElementu(element, rekord, p_Nr); },
                    [&](const QString& p_Sciezka) { FZapis.Pole(element->GetTekstowoWgSciezki(p_Sciezka)); });
        }
        FZapis.KoniecWiersza();
    }
}

}  // namespace
}  // namespace listacsv

// ---- one field ----

void DopiszPoleCSV(const QString& p_Tekst, QByteArray& p_Wynik, char p_Separator, TTypKodowaniaCSV p_TypKodowania)
{
    listacsv::DopiszPole(p_Tekst, p_Wynik, p_Separator, p_TypKodowania, false);
}

void ZapiszPoleCSV(const QString& p_Tekst, TStream* p_Strumien, char p_Separator, TTypKodowaniaCSV p_TypKodowania)
{
    QByteArray bajty;
    DopiszPoleCSV(p_Tekst, bajty, p_Separator, p_TypKodowania);
    if (!bajty.isEmpty())
        p_Strumien->WriteBuffer(bajty.constData(), int32_t(bajty.size()));
}

// ---- the list as CSV ----

void TListaBazowa::ZapiszWPlikuCSV(const QString& p_NazwaPliku, const TVarRecArray& p_KtorePola,
                                   const TVarRecArray& p_NazwyKolumn, char p_Separator, bool p_ZapiszNaglowek,
                                   TTypKodowaniaCSV p_TypKodowania, TStream* p_Strumien, bool p_WszystkiePola)
{
    SprawdzSeparatorCSV(p_Separator, ClassName(), "ZapiszWPlikuCSV");
    listacsv::TZapisListyCSV zapis(this, p_KtorePola, p_Separator,
                                   p_TypKodowania == tkcDomyslny ? DomyslneKodowanieCSV : p_TypKodowania, p_Strumien);
    try {
        TBlokadaObiektu blokada(this);
        // An empty list writes nothing, not even the byte-order mark.
        if (!ListaPusta()) {
            zapis.Poczatek();
            if (p_ZapiszNaglowek)
                zapis.Naglowek(p_NazwyKolumn);
            zapis.Wiersze(p_WszystkiePola);
        }
        zapis.Wyslij();
    } catch (Exception& e) {
        e.SetMessage(Format(QStringLiteral("Błąd zapisu pliku %s:\r%s"), {p_NazwaPliku, e.Message()}));
        throw;
    }
    if (!p_Strumien)
        ZapiszPlikWCalosci(p_NazwaPliku, zapis.Bufor(), p_NazwaPliku);
}
