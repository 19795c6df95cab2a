// The CSV form of lists: TListaBazowa::ZapiszWPlikuCSV, TListaObiektow::WczytajZPlikuCSV
// and the quoting of one field.
//
// The writer builds its rows in one buffer: for a file that buffer becomes the whole new
// file, written beside the old one and renamed over it, so a failure leaves the old file
// as it was; a caller's stream gets the rows in blocks (an empty memory stream takes the
// whole buffer at the end). The reader takes its input in pieces and scans each record
// once (a record that runs past the bytes at hand is scanned again with more of them).
// The fields of a record are byte ranges of the input (a quoted field is unescaped into
// one scratch buffer shared by the record), decoded only when they are stored, so the
// reader's own memory is a piece and the longest record, whatever the input's size.
#include "objectmodel/forms/list_csv.h"

#include "objectmodel/core/ascii_values.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/record.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/date_fields.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "objectmodel/forms/entry_point_files.h"
#include "objectmodel/readers_writers/xml_text.h"
#include "objectmodel/lists/owning_lists.h"
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/streams.h"

#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char Cudzyslow = '"';
// A caller's stream gets the rows in blocks of about this size.
constexpr qsizetype BlokZapisu = 64 * 1024;

// ---- array-of-const entries ----

bool JestNumerem(const TVarRec& V)
{
    return V.Kind() == vtInteger;
}

// A path or a column name: any of the three string kinds (read by VarRecNaTekst).
bool ArgumentJestTekstem(const TVarRec& V)
{
    return V.Kind() == vtString || V.Kind() == vtAnsiString || V.Kind() == vtUnicodeString;
}

// A field number; a number no field can have becomes -2, which names no field.
int16_t NumerPola(const TVarRec& V)
{
    const int32_t n = V.VInteger();
    return n >= std::numeric_limits<int16_t>::min() && n <= std::numeric_limits<int16_t>::max() ? int16_t(n)
                                                                                               : int16_t(-2);
}

[[noreturn]] void BlednyTypIndeksu(const QString& p_Znacznik)
{
    PodniesWyjatekFmt(QStringLiteral("%s: Błędny typ indeksu"), {p_Znacznik});
}

// The item as a record, or nil: the class descriptors answer this for every row much
// more cheaply than a dynamic_cast.
TObiekt* JakoRekordCSV(TObiektBazowy* p_Element)
{
    return p_Element && p_Element->ClassType()->InheritsFrom(TObiekt::Class()) ? static_cast<TObiekt*>(p_Element)
                                                                               : nullptr;
}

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

// The field kinds whose values go between the field and the bytes without a text.
enum TRodzajPola : uint8_t { rpInny, rpByte, rpSmallint, rpWord, rpInteger, rpCardinal, rpInt64, rpDouble, rpDate, rpDateTime };

// What a write and a read take once: the settings of the texts of numbers and dates, and
// the field classes of the kinds above (exactly those classes: a derived field class may
// have texts of its own).
struct TUstawieniaCSV {
    TDatyAscii Daty;
    // The process's decimal separator as ASCII (0: another character).
    char SeparatorDziesietny = 0;
    TClass Klasy[rpDateTime + 1] = {};

    TUstawieniaCSV()
    {
        const TFormatSettings& fs = FormatSettings();
        PrzygotujDatyAscii(fs, Daty);
        const char16_t separator = fs.DecimalSeparator.unicode();
        SeparatorDziesietny = separator > 0 && separator < 0x80 ? char(separator) : char(0);
        Klasy[rpByte] = TPoleByte::Class();
        Klasy[rpSmallint] = TPoleSmallint::Class();
        Klasy[rpWord] = TPoleWord::Class();
        Klasy[rpInteger] = TPoleInteger::Class();
        Klasy[rpCardinal] = TPoleCardinal::Class();
        Klasy[rpInt64] = TPoleInt64::Class();
        Klasy[rpDouble] = TPoleDouble::Class();
        Klasy[rpDate] = TPoleDate::Class();
        Klasy[rpDateTime] = TPoleDateTime::Class();
    }

    TRodzajPola Rodzaj(TClass p_Klasa) const
    {
        for (int r = rpByte; r <= rpDateTime; ++r)
            if (Klasy[r] == p_Klasa)
                return TRodzajPola(r);
        return rpInny;
    }
};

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

// ---- one field ----

void DopiszPoleCSV(const QString& p_Tekst, QByteArray& p_Wynik, char p_Separator, TTypKodowaniaCSV p_TypKodowania)
{
    DopiszPole(p_Tekst, p_Wynik, p_Separator, p_TypKodowania, false);
}

void ZapiszPoleCSV(const QString& p_Tekst, TStream* p_Strumien, char p_Separator, TTypKodowaniaCSV p_TypKodowania)
{
    QByteArray bajty;
    DopiszPoleCSV(p_Tekst, bajty, p_Separator, p_TypKodowania);
    if (!bajty.isEmpty())
        p_Strumien->WriteBuffer(bajty.constData(), int32_t(bajty.size()));
}

void SprawdzSeparatorCSV(char p_Separator, const QString& p_Klasa, const char* p_Operacja)
{
    if (p_Separator == Cudzyslow || p_Separator == CR || p_Separator == LF)
        PodniesWyjatekFmt(QStringLiteral("Błędne wywołanie %s.%s"), {p_Klasa, QString::fromLatin1(p_Operacja)});
}

// ---- the list as CSV ----

void TListaBazowa::ZapiszWPlikuCSV(const QString& p_NazwaPliku, const TVarRecArray& p_KtorePola,
                                   const TVarRecArray& p_NazwyKolumn, char p_Separator, bool p_ZapiszNaglowek,
                                   TTypKodowaniaCSV p_TypKodowania, TStream* p_Strumien, bool p_WszystkiePola)
{
    SprawdzSeparatorCSV(p_Separator, ClassName(), "ZapiszWPlikuCSV");
    const TTypKodowaniaCSV kodowanie = p_TypKodowania == tkcDomyslny ? DomyslneKodowanieCSV : p_TypKodowania;
    TZapisCSV zapis(p_Strumien, p_Separator, kodowanie);
    try {
        TBlokadaObiektu blokada(this);
        // An empty list writes nothing, not even the byte-order mark.
        if (!ListaPusta()) {
            if (kodowanie == tkcUTF8)
                zapis.Bajty("\xEF\xBB\xBF");
            TObiektBazowy* pierwszy = GetObiekty(0);
            auto* pierwszyRekord = dynamic_cast<TObiekt*>(pierwszy);
            const bool wszystkiePola = p_KtorePola.empty();
            const int16_t ostatnie = wszystkiePola && pierwszyRekord ? pierwszyRekord->RozmPolaNr(-1) : int16_t(-1);
            // The column name of a field: its XML name in the first item's class.
            auto nazwaPola = [&](int16_t p_Nr) {
                return pierwszy ? pierwszy->Klasa()->AliasXMLPolaNr(p_Nr, pierwszyRekord) : QString();
            };
            if (p_ZapiszNaglowek) {
                if (!p_NazwyKolumn.empty()) {
                    for (const TVarRec& V : p_NazwyKolumn) {
                        if (JestNumerem(V))
                            zapis.Pole(nazwaPola(NumerPola(V)));
                        else if (ArgumentJestTekstem(V))
                            zapis.Pole(VarRecNaTekst(V));
                        else
                            BlednyTypIndeksu(QStringLiteral("CSVN"));
                    }
                } else if (wszystkiePola) {
                    for (int16_t nr = 0; nr <= ostatnie; ++nr)
                        zapis.Pole(nazwaPola(nr));
                } else {
                    for (const TVarRec& V : p_KtorePola) {
                        if (JestNumerem(V))
                            zapis.Pole(nazwaPola(NumerPola(V)));
                        else if (ArgumentJestTekstem(V))
                            zapis.Pole(VarRecNaTekst(V));
                        else
                            BlednyTypIndeksu(QStringLiteral("CSVK"));
                    }
                }
                zapis.KoniecWiersza();
            }
            for (int32_t i = 0; i < IleObiektow(); ++i) {
                TObiektBazowy* element = GetObiekty(i);
                // A nil entry (the base list accepts one) writes an empty row.
                TObiekt* rekord = JakoRekordCSV(element);
                TBlokadaObiektu blokadaElementu(rekord);
                if (element && wszystkiePola) {
                    const int16_t doPola = p_WszystkiePola ? ostatnie : rekord ? rekord->OstUzywanePole() : int16_t(-1);
                    for (int16_t nr = 0; nr <= doPola; ++nr)
                        zapis.PoleElementu(element, rekord, nr);
                } else if (element) {
                    for (const TVarRec& V : p_KtorePola) {
                        if (JestNumerem(V))
                            zapis.PoleElementu(element, rekord, NumerPola(V));
                        else if (ArgumentJestTekstem(V))
                            zapis.Pole(element->GetTekstowoWgSciezki(VarRecNaTekst(V)));
                        else
                            BlednyTypIndeksu(QStringLiteral("CSVW"));
                    }
                }
                zapis.KoniecWiersza();
            }
        }
        zapis.Wyslij();
    } catch (Exception& e) {
        e.SetMessage(Format(QStringLiteral("Błąd zapisu pliku %s:\r%s"), {p_NazwaPliku, e.Message()}));
        throw;
    }
    if (!p_Strumien)
        ZapiszPlikWCalosci(p_NazwaPliku, zapis.Bufor(), p_NazwaPliku);
}

void TListaObiektow::WczytajZPlikuCSV(const QString& p_NazwaPliku, const TVarRecArray& p_KtorePola,
                                      const TVarRecArray& p_KtoreKolumny, char p_Separator, bool p_JestNaglowek,
                                      TTypKodowaniaCSV p_TypKodowania, TStream* p_Strumien, bool p_ZglosBrakKol)
{
    SprawdzSeparatorCSV(p_Separator, ClassName(), "WczytajZPlikuCSV");
    TOdczytCSV odczyt(this, p_NazwaPliku, p_Separator, p_TypKodowania);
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
    KawalekOdczytuCSV.store(p_Bajty, std::memory_order_relaxed);
}
