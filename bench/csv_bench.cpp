// Speed of the CSV form of lists beside a plain C++ writer and reader that do the same
// work, and the memory of the reader.
//
// 100 000 records of 10 fields (texts with separators, quotation marks, line breaks and
// Polish letters, integers, a 64-bit number, a floating number, two dates), in
// Windows-1250 and in UTF-8 with its mark, separator ';', no header. Each figure is the
// median of alternating rounds; what it includes:
//   write, ours:  ZapiszWPlikuCSV of the typed list into an empty memory stream: every
//                 value taken from its field object and turned into its text (numbers
//                 and dates straight into the row's bytes), quoted, encoded, the rows
//                 built in one buffer that the stream then holds.
//   write, plain: the same values from plain structures (texts, numbers, day numbers):
//                 numbers and dates turned into text, quoted, encoded by its own code
//                 (a Windows-1250 table, a UTF-8 loop), the rows built in one buffer that
//                 the stream then holds. The same bytes as ours (checked).
//   read, ours:   WczytajZPlikuCSV from a memory stream into an empty typed list: a new
//                 item per record and a field object per value, texts decoded, numbers
//                 and dates converted.
//   read, plain:  the same bytes parsed by the same rules into plain structures (one
//                 vector, its room taken once): texts decoded by the same conversions,
//                 numbers and dates converted. The same values as ours (checked).
//   plain/list:   the plain code on our typed list instead of its structures: the writer
//                 taking each value from the list's typed getters; the parser's values
//                 set into a new typed list with the typed setters. Beside "plain" it
//                 shows what the items and field objects cost, which the form requires.
// Goal: our writer at least 1.0x the plain writer in both encodings; our reader at least
// 0.8x the plain parser filling our typed list (the parser's share; the list's own cost
// is in plain/list beside plain).
//
// Memory of the reader, each read from a file in a process of its own (the process's
// resident peak, reset before the read): growth at the peak, what the list keeps (its
// items), and the reader's own transient memory (peak less what stays). Goals: at most
// 2x the input for the records and for a huge unterminated quoted field (the record
// being read is held whole); for a file of bare line breaks (an empty item each, by the
// format's rule) at most 16 bytes per item (the list's own array growing); for 256 MB
// of records that feed no field at most 16 MB, as the input is read in pieces.
#include "bench/bench_timing.h"
#include "bench/civil_dates.h"
#include "objectmodel/records/record.h"
#include "objectmodel/forms/list_csv.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/objectmodel_units.h"
#include "platform/os/codepages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/unit_steps.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#define TBENCHCSV_POLA(P)    \
    P(0, Kod, String)        \
    P(1, Nazwa, String)      \
    P(2, Opis, String)       \
    P(3, Miasto, String)     \
    P(4, Ilosc, Integer)     \
    P(5, Cena, Double)       \
    P(6, Numer, Int64)       \
    P(7, Wystawiono, Date)   \
    P(8, Termin, Date)       \
    P(9, Uwagi, String)
class TBenchCsvRekord : public TObiekt {
    TAVRIX_CLASS(TBenchCsvRekord, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TBENCHCSV_POLA)
};
TAVRIX_DEFINE_RECORD(TBenchCsvRekord, "Bench", TBENCHCSV_POLA)

class TBenchCsvLista : public TListaObiektow {
    TAVRIX_LISTA(TBenchCsvLista, TListaObiektow)
};
TAVRIX_DEFINE_LISTA(TBenchCsvLista, "Bench", TBenchCsvRekord)

namespace {

constexpr int IleRekordow = 100000;
constexpr char Separator = ';';
// Rounds of each comparison (after one to warm up); the machine may be shared, and the
// median of more rounds moves less with the load.
constexpr int Rundy = 9;

using Lista = std::unique_ptr<TBenchCsvLista, TObjectFree>;

// ---- the plain peer's data: one structure per record ----

// Dates as day numbers of TDateTime (days since 1899-12-30); a value is absent when its
// bit in Jest is clear (an empty text, as the form writes and reads it).
struct TWiersz {
    QString Kod, Nazwa, Opis, Miasto;
    int32_t Ilosc = 0;
    double Cena = 0;
    int64_t Numer = 0;
    int32_t Wystawiono = 0, Termin = 0;
    QString Uwagi;
    uint16_t Jest = 0;
};

enum : uint16_t { jIlosc = 1, jCena = 2, jNumer = 4, jWystawiono = 8, jTermin = 16 };

std::vector<TWiersz> NoweWiersze()
{
    static const char* const miasta[] = {"Łódź", "Kraków", "Gdańsk", "Poznań", "Wrocław", "Białystok"};
    std::vector<TWiersz> wiersze(IleRekordow);
    for (int i = 0; i < IleRekordow; ++i) {
        TWiersz& w = wiersze[size_t(i)];
        w.Kod = QStringLiteral("K-%1").arg(i, 6, 10, QLatin1Char('0'));
        w.Nazwa = QString::fromUtf8("Towar nr %1; partia \"%2\"").arg(i).arg(i % 97);
        w.Opis = i % 4 == 0 ? QString::fromUtf8("pierwsza linia\r\ndruga linia, ") + QString::number(i)
                            : QString::fromUtf8("opis krótki ") + QString::number(i % 1000);
        w.Miasto = QString::fromUtf8(miasta[i % 6]);
        w.Ilosc = i % 5000 - 100;
        w.Cena = i * 0.25 + 0.01;
        w.Numer = int64_t(i) * 1000003LL - 50000000000LL;
        w.Wystawiono = 40000 + i % 9000;
        w.Termin = 45000 + i % 365;
        w.Jest = jIlosc | jCena | jNumer | jWystawiono | jTermin;
        if (i % 3 == 0)
            w.Uwagi = QString::fromUtf8("Zażółć gęślą jaźń, uwaga nr ") + QString::number(i);
    }
    return wiersze;
}

void UstawRekord(TBenchCsvRekord* r, const TWiersz& w)
{
    if (!w.Kod.isEmpty())
        r->SetKod(w.Kod);
    if (!w.Nazwa.isEmpty())
        r->SetNazwa(w.Nazwa);
    if (!w.Opis.isEmpty())
        r->SetOpis(w.Opis);
    if (!w.Miasto.isEmpty())
        r->SetMiasto(w.Miasto);
    if (w.Jest & jIlosc)
        r->SetIlosc(w.Ilosc);
    if (w.Jest & jCena)
        r->SetCena(w.Cena);
    if (w.Jest & jNumer)
        r->SetNumer(w.Numer);
    if (w.Jest & jWystawiono)
        r->SetWystawiono(w.Wystawiono);
    if (w.Jest & jTermin)
        r->SetTermin(w.Termin);
    if (!w.Uwagi.isEmpty())
        r->SetUwagi(w.Uwagi);
}

void CzytajRekord(TBenchCsvRekord* r, TWiersz& w)
{
    w.Kod = r->Kod();
    w.Nazwa = r->Nazwa();
    w.Opis = r->Opis();
    w.Miasto = r->Miasto();
    w.Jest = 0;
    if (r->PoleMaWartosc(4)) {
        w.Ilosc = r->Ilosc();
        w.Jest |= jIlosc;
    }
    if (r->PoleMaWartosc(5)) {
        w.Cena = r->Cena();
        w.Jest |= jCena;
    }
    if (r->PoleMaWartosc(6)) {
        w.Numer = r->Numer();
        w.Jest |= jNumer;
    }
    if (r->PoleMaWartosc(7)) {
        w.Wystawiono = int32_t(r->Wystawiono());
        w.Jest |= jWystawiono;
    }
    if (r->PoleMaWartosc(8)) {
        w.Termin = int32_t(r->Termin());
        w.Jest |= jTermin;
    }
    w.Uwagi = r->Uwagi();
}

bool TeSame(const TWiersz& a, const TWiersz& b)
{
    return a.Kod == b.Kod && a.Nazwa == b.Nazwa && a.Opis == b.Opis && a.Miasto == b.Miasto && a.Jest == b.Jest &&
           a.Ilosc == b.Ilosc && a.Cena == b.Cena && a.Numer == b.Numer && a.Wystawiono == b.Wystawiono &&
           a.Termin == b.Termin && a.Uwagi == b.Uwagi;
}

// ---- the plain peer: its own encodings ----

struct TTablice1250 {
    uint8_t Bajt[65536] = {};  // 0: no byte (the character 0 is byte 0 too, by hand)
    char16_t Znak[256] = {};
    TTablice1250()
    {
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const char16_t z = CodePageToUnicode(QByteArray(&c, 1), CP_WINDOWS1250).at(0).unicode();
            Znak[b] = z;
            Bajt[z] = uint8_t(b);
        }
    }
};
const TTablice1250& Tablice1250()
{
    static const TTablice1250 tablice;
    return tablice;
}

// The text's bytes appended: Windows-1250 by the table ('?' for what it lacks), or UTF-8.
void KodujProsto(const QString& p_Tekst, bool p_Utf8, QByteArray& p_Wynik)
{
    const qsizetype n = p_Tekst.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(p_Tekst.constData());
    const qsizetype poczatek = p_Wynik.size();
    p_Wynik.resize(poczatek + (p_Utf8 ? 3 * n : n));
    char* d = p_Wynik.data() + poczatek;
    const TTablice1250& t = Tablice1250();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            *d++ = char(c);
        } else if (!p_Utf8) {
            const uint8_t b = t.Bajt[c];
            *d++ = b ? char(b) : '?';
        } else if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
            *d++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            const char32_t k = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
            *d++ = char(0xF0 | (k >> 18));
            *d++ = char(0x80 | ((k >> 12) & 0x3F));
            *d++ = char(0x80 | ((k >> 6) & 0x3F));
            *d++ = char(0x80 | (k & 0x3F));
        } else {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        }
    }
    p_Wynik.truncate(d - p_Wynik.constData());
}

QString DekodujProsto(const char* p, qsizetype n, bool p_Utf8)
{
    if (p_Utf8)
        return QString::fromUtf8(p, n);
    QString tekst(n, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(tekst.data());
    const TTablice1250& t = Tablice1250();
    for (qsizetype i = 0; i < n; ++i)
        d[i] = t.Znak[uint8_t(p[i])];
    return tekst;
}

// ---- the plain peer: dates ----

// The texts of the process's default settings (the Polish profile), which the typed
// fields give: dates dd.MM.yyyy, a decimal comma.
constexpr char PrzecinekDziesietny = ',';

// dd.MM.yyyy of a day number (days since 1899-12-30), by the civil calendar.
int DataNaTekst(int32_t p_Dzien, char* p_Wynik)
{
    const auto [y, m, d] = bench::CivilDateOfDay(p_Dzien);
    const int cyfry[8] = {d / 10, d % 10, m / 10, m % 10, y / 1000 % 10, y / 100 % 10, y / 10 % 10, y % 10};
    static constexpr int miejsca[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (int k = 0; k < 8; ++k)
        p_Wynik[miejsca[k]] = char('0' + cyfry[k]);
    p_Wynik[2] = p_Wynik[5] = '.';
    return 10;
}

bool TekstNaDate(const char* p, qsizetype n, int32_t& p_Dzien)
{
    if (n != 10 || p[2] != '.' || p[5] != '.')
        return false;
    int y = 0, m = 0, d = 0;
    if (std::from_chars(p, p + 2, d).ptr != p + 2 || std::from_chars(p + 3, p + 5, m).ptr != p + 5 ||
        std::from_chars(p + 6, p + 10, y).ptr != p + 10)
        return false;
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    p_Dzien = int32_t(era * 146097 + doe - 719468 + 25569);
    return true;
}

// A floating number's text: 15 significant digits, the shortest form, a decimal comma.
int DoubleNaTekst(double p_Wartosc, char* p_Wynik)
{
    char* koniec = std::to_chars(p_Wynik, p_Wynik + 32, p_Wartosc, std::chars_format::general, 15).ptr;
    for (char* c = p_Wynik; c < koniec; ++c)
        if (*c == '.')
            *c = PrzecinekDziesietny;
    return int(koniec - p_Wynik);
}

bool TekstNaDouble(const char* p, qsizetype n, double& p_Wartosc)
{
    char bufor[64];
    if (n >= qsizetype(sizeof bufor))
        return false;
    for (qsizetype i = 0; i < n; ++i)
        bufor[i] = p[i] == PrzecinekDziesietny ? '.' : p[i];
    return std::from_chars(bufor, bufor + n, p_Wartosc).ptr == bufor + n;
}

// ---- the plain peer: writing ----

void PoleProste(const QString& p_Tekst, bool p_Utf8, QByteArray& p_Wynik)
{
    const qsizetype poczatek = p_Wynik.size();
    KodujProsto(p_Tekst, p_Utf8, p_Wynik);
    const char* p = p_Wynik.constData() + poczatek;
    const qsizetype n = p_Wynik.size() - poczatek;
    qsizetype i = 0;
    while (i < n && p[i] != Separator && p[i] != '\r' && p[i] != '\n' && p[i] != '"')
        ++i;
    if (i == n)
        return;
    // Quoted: the bytes again, in runs between the quotation marks and lone CRs.
    const std::string pole(p, size_t(n));
    p_Wynik.truncate(poczatek);
    p_Wynik.append('"');
    qsizetype od = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const char c = pole[size_t(k)];
        if (c == '"') {
            p_Wynik.append(pole.data() + od, k + 1 - od);
            p_Wynik.append('"');
            od = k + 1;
        } else if (c == '\r' && (k + 1 == n || pole[size_t(k) + 1] != '\n')) {
            p_Wynik.append(pole.data() + od, k + 1 - od);
            p_Wynik.append('\n');
            od = k + 1;
        }
    }
    p_Wynik.append(pole.data() + od, n - od);
    p_Wynik.append('"');
}

template <class T>
void LiczbaProsta(T p_Wartosc, QByteArray& p_Wynik)
{
    char bufor[32];
    p_Wynik.append(bufor, std::to_chars(bufor, bufor + sizeof bufor, p_Wartosc).ptr - bufor);
}

void ZapiszWierszProsto(const TWiersz& w, bool p_Utf8, QByteArray& p_Wynik)
{
    char bufor[32];
    PoleProste(w.Kod, p_Utf8, p_Wynik);
    p_Wynik.append(Separator);
    PoleProste(w.Nazwa, p_Utf8, p_Wynik);
    p_Wynik.append(Separator);
    PoleProste(w.Opis, p_Utf8, p_Wynik);
    p_Wynik.append(Separator);
    PoleProste(w.Miasto, p_Utf8, p_Wynik);
    p_Wynik.append(Separator);
    if (w.Jest & jIlosc)
        LiczbaProsta(w.Ilosc, p_Wynik);
    p_Wynik.append(Separator);
    if (w.Jest & jCena)
        p_Wynik.append(bufor, DoubleNaTekst(w.Cena, bufor));
    p_Wynik.append(Separator);
    if (w.Jest & jNumer)
        LiczbaProsta(w.Numer, p_Wynik);
    p_Wynik.append(Separator);
    if (w.Jest & jWystawiono)
        p_Wynik.append(bufor, DataNaTekst(w.Wystawiono, bufor));
    p_Wynik.append(Separator);
    if (w.Jest & jTermin)
        p_Wynik.append(bufor, DataNaTekst(w.Termin, bufor));
    p_Wynik.append(Separator);
    PoleProste(w.Uwagi, p_Utf8, p_Wynik);
    p_Wynik.append("\r\n", 2);
}

// The whole output in one buffer, which the (empty) memory stream then holds.
void ZapiszProsto(const std::vector<TWiersz>& p_Wiersze, bool p_Utf8, TMemoryStream& p_Strumien)
{
    QByteArray wynik;
    if (p_Utf8)
        wynik.append("\xEF\xBB\xBF");
    for (const TWiersz& w : p_Wiersze)
        ZapiszWierszProsto(w, p_Utf8, wynik);
    p_Strumien.SetBytes(wynik);
    p_Strumien.Seek(0, TSeekOrigin::soEnd);
}

// The plain writer on our list: each value taken by its typed getter.
void ZapiszProstoZListy(TBenchCsvLista* p_Lista, bool p_Utf8, TMemoryStream& p_Strumien)
{
    QByteArray wynik;
    if (p_Utf8)
        wynik.append("\xEF\xBB\xBF");
    TWiersz w;
    for (int32_t i = 0; i < p_Lista->IleObiektow(); ++i) {
        CzytajRekord(static_cast<TBenchCsvRekord*>(p_Lista->Obiekty(i)), w);
        ZapiszWierszProsto(w, p_Utf8, wynik);
    }
    p_Strumien.SetBytes(wynik);
    p_Strumien.Seek(0, TSeekOrigin::soEnd);
}

// ---- the plain peer: reading ----

// The fields of one record by the form's rules (a quotation mark anywhere switches
// quoting; CR, LF or CR LF ends the record), as byte ranges of the input or of the
// scratch buffer for fields with quotation marks.
class TParserProsty {
public:
    TParserProsty(const QByteArray& p_Bajty) : FDane(p_Bajty.constData()), FKoniec(p_Bajty.size())
    {
        if (p_Bajty.startsWith("\xEF\xBB\xBF"))
            FPoz = FOd = 3;
    }
    bool Koniec() const { return FPoz >= FKoniec; }

    void Rekord()
    {
        FPola.clear();
        FBufor.resize(0);
        for (;;) {
            TPole pole{false, FPoz, 0};
            qsizetype i = FPoz;
            for (;;) {
                // Up to the next byte that matters.
                while (i < FKoniec && !Znaczacy(FDane[i]))
                    ++i;
                if (pole.WBuforze)
                    FBufor.append(FDane + FOd, i - FOd);
                if (i >= FKoniec || FDane[i] != '"')
                    break;
                if (!pole.WBuforze) {
                    pole.WBuforze = true;
                    pole.Od = FBufor.size();
                    FBufor.append(FDane + FPoz, i - FPoz);
                }
                // Quoted: everything up to a single quotation mark, doubled ones kept once.
                for (++i;;) {
                    const auto* k = static_cast<const char*>(memchr(FDane + i, '"', size_t(FKoniec - i)));
                    const qsizetype j = k ? k - FDane : FKoniec;
                    FBufor.append(FDane + i, j - i);
                    i = j + 1;
                    if (j + 1 < FKoniec && FDane[j + 1] == '"') {
                        FBufor.append('"');
                        ++i;
                        continue;
                    }
                    break;
                }
                i = std::min(i, FKoniec);
                FOd = i;
            }
            pole.Ile = pole.WBuforze ? FBufor.size() - pole.Od : i - pole.Od;
            FPola.push_back(pole);
            if (i >= FKoniec) {
                FPoz = FKoniec;
                return;
            }
            const char c = FDane[i];
            FPoz = FOd = i + 1;
            if (c == Separator) {
                if (FPoz < FKoniec)
                    continue;
                return;
            }
            if (c == '\r' && FPoz < FKoniec && FDane[FPoz] == '\n')
                FOd = ++FPoz;
            return;
        }
    }

    qsizetype Ile() const { return qsizetype(FPola.size()); }
    const char* Pole(qsizetype k, qsizetype& n) const
    {
        const TPole& p = FPola[size_t(k)];
        n = p.Ile;
        return (p.WBuforze ? FBufor.constData() : FDane) + p.Od;
    }

private:
    struct TPole {
        bool WBuforze;
        qsizetype Od;
        qsizetype Ile;
    };
    static bool Znaczacy(char c) { return c == Separator || c == '\r' || c == '\n' || c == '"'; }

    const char* FDane;
    qsizetype FKoniec;
    qsizetype FPoz = 0;
    // Where the bytes not yet gathered into the scratch buffer begin.
    qsizetype FOd = 0;
    std::vector<TPole> FPola;
    QByteArray FBufor;
};

// One record's values (fields beyond those of the record stay absent).
void WierszZPol(const TParserProsty& p, bool p_Utf8, TWiersz& w)
{
    w = TWiersz();
    qsizetype n = 0;
    auto tekst = [&](qsizetype k) -> QString {
        if (k >= p.Ile())
            return QString();
        const char* b = p.Pole(k, n);
        return n ? DekodujProsto(b, n, p_Utf8) : QString();
    };
    auto liczba = [&](qsizetype k, auto& v, uint16_t bit) {
        if (k >= p.Ile())
            return;
        const char* b = p.Pole(k, n);
        if (n && std::from_chars(b, b + n, v).ptr == b + n)
            w.Jest |= bit;
    };
    auto data = [&](qsizetype k, int32_t& v, uint16_t bit) {
        if (k >= p.Ile())
            return;
        const char* b = p.Pole(k, n);
        if (n && TekstNaDate(b, n, v))
            w.Jest |= bit;
    };
    w.Kod = tekst(0);
    w.Nazwa = tekst(1);
    w.Opis = tekst(2);
    w.Miasto = tekst(3);
    liczba(4, w.Ilosc, jIlosc);
    if (p.Ile() > 5) {
        const char* b = p.Pole(5, n);
        if (n && TekstNaDouble(b, n, w.Cena))
            w.Jest |= jCena;
    }
    liczba(6, w.Numer, jNumer);
    data(7, w.Wystawiono, jWystawiono);
    data(8, w.Termin, jTermin);
    w.Uwagi = tekst(9);
}

// Into plain structures: one vector, its room taken once.
void CzytajProsto(const QByteArray& p_Bajty, bool p_Utf8, std::vector<TWiersz>& p_Wiersze)
{
    p_Wiersze.clear();
    p_Wiersze.reserve(IleRekordow);
    TParserProsty parser(p_Bajty);
    while (!parser.Koniec()) {
        parser.Rekord();
        p_Wiersze.emplace_back();
        WierszZPol(parser, p_Utf8, p_Wiersze.back());
    }
}

// The plain parser's values into a new typed list, by the typed setters.
void CzytajProstoDoListy(const QByteArray& p_Bajty, bool p_Utf8, TBenchCsvLista* p_Lista)
{
    TParserProsty parser(p_Bajty);
    TWiersz w;
    while (!parser.Koniec()) {
        parser.Rekord();
        WierszZPol(parser, p_Utf8, w);
        UstawRekord(static_cast<TBenchCsvRekord*>(p_Lista->DodajObiekt(nullptr)), w);
    }
    p_Lista->SetPojemnoscListy(p_Lista->IleObiektow());
}

// ---- memory ----

// The resident size and its peak since the last reset, in bytes.
int64_t PoleStatusu(const char* p_Nazwa)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linia : status.readAll().split('\n'))
        if (linia.startsWith(p_Nazwa))
            return linia.mid(qsizetype(strlen(p_Nazwa))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

void ZerujSzczyt()
{
    QFile plik(QStringLiteral("/proc/self/clear_refs"));
    if (plik.open(QIODevice::WriteOnly))
        plik.write("5");
}

enum TMiaraPamieci { mpWejscie, mpNaElement, mpSzczyt };

// In a process of its own, so that memory freed earlier cannot hide the growth: one read
// of the file, with the columns p_Kolumny (0: all by position, else column 5, which no
// record has).
int PamiecCzytaniaWProcesie(const char* p_Co, const QString& p_Plik, TTypKodowaniaCSV p_Kodowanie, int p_Kolumny,
                            TMiaraPamieci p_Miara)
{
    const double wejscie = double(QFile(p_Plik).size());
    Lista lista(NewObject<TBenchCsvLista>());
    ZerujSzczyt();
    const int64_t przed = PoleStatusu("VmRSS:");
    QString blad;
    try {
        lista->WczytajZPlikuCSV(p_Plik, {}, p_Kolumny ? TVarRecArray{5} : TVarRecArray{}, Separator, false,
                                p_Kodowanie);
    } catch (const Exception& e) {
        blad = e.Message();
    }
    const int64_t szczyt = PoleStatusu("VmHWM:") - przed;
    const int64_t zostaje = PoleStatusu("VmRSS:") - przed;
    const double mb = 1024.0 * 1024.0;
    const int ile = lista->IleObiektow();
    std::printf("  %-28s input %6.1f MB, %7d items: peak +%6.1f MB, kept by the list %6.1f MB (%3.0f B/item)%s\n", p_Co,
                wejscie / mb, ile, double(szczyt) / mb, double(zostaje) / mb, ile ? double(zostaje) / ile : 0.0,
                blad.isEmpty() ? "" : ", then the error:");
    if (!blad.isEmpty())
        std::printf("      %s\n", blad.replace(u'\r', u' ').toUtf8().constData());
    // An absolute figure beside its goal (PrintRatio is for ratios).
    auto wielkosc = [](const char* p_Co, double p_Wartosc, const char* p_Jednostka, double p_Cel) {
        const bool spelniony = p_Wartosc <= p_Cel;
        std::printf("  %-52s %6.2f %-4s(goal <= %.2f)  %s\n", p_Co, p_Wartosc, p_Jednostka, p_Cel,
                    spelniony ? "met" : "MISSED");
        return spelniony;
    };
    bool spelniony = true;
    switch (p_Miara) {
    case mpWejscie:
        spelniony = bench::PrintRatio("    reader's own memory (peak - kept) / input", double(szczyt - zostaje) / wejscie,
                                      2.0, false);
        break;
    case mpNaElement:
        spelniony = wielkosc("    reader's own memory (peak - kept) per item", ile ? double(szczyt - zostaje) / ile : 0.0,
                             "B", 16.0);
        break;
    case mpSzczyt:
        spelniony = wielkosc("    peak growth", double(szczyt) / mb, "MB", 16.0);
        break;
    }
    return spelniony ? 0 : 1;
}

bool PamiecCzytania(const char* p_Program, const char* p_Co, const QByteArray& p_Wzor, int64_t p_Rozmiar,
                    TTypKodowaniaCSV p_Kodowanie, int p_Kolumny, TMiaraPamieci p_Miara)
{
    QTemporaryDir katalog;
    const QString nazwa = katalog.filePath(QStringLiteral("wejscie.csv"));
    QFile plik(nazwa);
    if (!plik.open(QIODevice::WriteOnly))
        return false;
    for (int64_t zapisane = 0; zapisane < p_Rozmiar;) {
        const qint64 ile = plik.write(p_Wzor.constData(), std::min<int64_t>(p_Wzor.size(), p_Rozmiar - zapisane));
        if (ile <= 0)
            return false;
        zapisane += ile;
    }
    plik.close();
    std::fflush(stdout);
    return QProcess::execute(QString::fromLocal8Bit(p_Program),
                             {QStringLiteral("--pamiec"), QString::fromUtf8(p_Co), nazwa,
                              QString::number(int(p_Kodowanie)), QString::number(p_Kolumny),
                              QString::number(int(p_Miara))}) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplikacja(argc, argv);
    TUnitsRunning jednostki(UnitsThroughObjectModel(), false);
    if (argc == 7 && std::strcmp(argv[1], "--pamiec") == 0)
        return PamiecCzytaniaWProcesie(argv[2], QString::fromLocal8Bit(argv[3]), TTypKodowaniaCSV(std::atoi(argv[4])),
                                       std::atoi(argv[5]), TMiaraPamieci(std::atoi(argv[6])));
    const std::vector<TWiersz> wiersze = NoweWiersze();
    Lista rekordy(NewObject<TBenchCsvLista>());
    rekordy->SetPojemnoscListy(IleRekordow);
    for (const TWiersz& w : wiersze)
        UstawRekord(static_cast<TBenchCsvRekord*>(rekordy->DodajObiekt(nullptr)), w);
    // For a profiler: one side of one way in one encoding, round after round.
    //   csv_bench --profil zapis|odczyt|zapis-prosty|odczyt-prosty utf8|win1250 [rounds]
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--profil") == 0) {
        const TTypKodowaniaCSV kodowanie = std::strcmp(argv[3], "utf8") == 0 ? tkcUTF8 : tkcWin1250;
        const int rundy = argc == 5 ? std::atoi(argv[4]) : 20;
        TMemoryStream strumien;
        rekordy->ZapiszWPlikuCSV(QString(), {}, {}, Separator, false, kodowanie, &strumien, true);
        const QByteArray bajty = strumien.Bytes();
        const std::string co = argv[2];
        Lista wczytane(NewObject<TBenchCsvLista>());
        std::vector<TWiersz> wczytaneProsto;
        for (int r = 0; r < rundy; ++r) {
            strumien.Clear();
            if (co == "zapis") {
                rekordy->ZapiszWPlikuCSV(QString(), {}, {}, Separator, false, kodowanie, &strumien, true);
            } else if (co == "zapis-prosty") {
                ZapiszProsto(wiersze, kodowanie == tkcUTF8, strumien);
            } else if (co == "odczyt") {
                wczytane->ZerujDane();
                strumien.SetBytes(bajty);
                wczytane->WczytajZPlikuCSV(QString(), {}, {}, Separator, false, kodowanie, &strumien);
            } else {
                CzytajProsto(bajty, kodowanie == tkcUTF8, wczytaneProsto);
            }
        }
        return 0;
    }

    std::printf("CSV form: %d records x 10 fields, medians of %d alternating rounds\n", IleRekordow, Rundy);
    std::printf("  ours:       the typed list through ZapiszWPlikuCSV / WczytajZPlikuCSV (memory stream)\n"
                "  plain:      plain C++ on plain structures: the same bytes out, the same values in, the same\n"
                "              encodings, one output buffer the stream then holds\n"
                "  plain/list: the plain code on our typed list (its getters / a new item and setters per record)\n");
    std::printf("  %-12s %-6s %12s %12s %12s\n", "encoding", "way", "ours ms", "plain ms", "plain/list ms");
    struct Kodowanie {
        const char* nazwa;
        TTypKodowaniaCSV nasze;
    } kodowania[] = {{"Windows-1250", tkcWin1250}, {"UTF-8", tkcUTF8}};
    bool wszystkie = true;
    QByteArray utf8;
    for (const Kodowanie& k : kodowania) {
        const bool czyUtf8 = k.nasze == tkcUTF8;
        // Writing.
        TMemoryStream nasz, prosty, prostyZListy;
        const std::vector<double> zapis = bench::Alternate(
            {{"ours", [&] { nasz.Clear(); },
              [&] { rekordy->ZapiszWPlikuCSV(QString(), {}, {}, Separator, false, k.nasze, &nasz, true); }},
             {"plain", [&] { prosty.Clear(); }, [&] { ZapiszProsto(wiersze, czyUtf8, prosty); }},
             {"plain/list", [&] { prostyZListy.Clear(); },
              [&] { ZapiszProstoZListy(rekordy.get(), czyUtf8, prostyZListy); }}},
            Rundy);
        const QByteArray bajty = nasz.Bytes();
        for (const QByteArray& inne : {prosty.Bytes(), prostyZListy.Bytes()}) {
            if (inne == bajty)
                continue;
            qsizetype od = 0;
            while (od < bajty.size() && od < inne.size() && bajty[od] == inne[od])
                ++od;
            std::printf("  %-12s the writers gave different bytes from %lld: \"%s\" / \"%s\"\n", k.nazwa,
                        static_cast<long long>(od), bajty.mid(od, 24).toHex(' ').constData(),
                        inne.mid(od, 24).toHex(' ').constData());
            wszystkie = false;
        }
        std::printf("  %-12s %-6s %12.1f %12.1f %12.1f   (%.1f MB)\n", k.nazwa, "write", zapis[0] * 1000,
                    zapis[1] * 1000, zapis[2] * 1000, double(bajty.size()) / (1024.0 * 1024.0));
        wszystkie &= bench::PrintRatio("    write speed, ours / plain", zapis[1] / zapis[0], 1.0);

        // Reading.
        Lista wczytane(NewObject<TBenchCsvLista>());
        Lista prostoDoListy(NewObject<TBenchCsvLista>());
        std::vector<TWiersz> wczytaneProsto;
        TMemoryStream zrodlo;
        zrodlo.SetBytes(bajty);
        const std::vector<double> odczyt = bench::Alternate(
            {{"ours",
              [&] {
                  wczytane->ZerujDane();
                  zrodlo.SetPosition(0);
              },
              [&] { wczytane->WczytajZPlikuCSV(QString(), {}, {}, Separator, false, k.nasze, &zrodlo); }},
             {"plain", [&] { wczytaneProsto = {}; }, [&] { CzytajProsto(bajty, czyUtf8, wczytaneProsto); }},
             {"plain/list", [&] { prostoDoListy->ZerujDane(); },
              [&] { CzytajProstoDoListy(bajty, czyUtf8, prostoDoListy.get()); }}},
            Rundy);
        std::printf("  %-12s %-6s %12.1f %12.1f %12.1f\n", k.nazwa, "read", odczyt[0] * 1000, odczyt[1] * 1000,
                    odczyt[2] * 1000);
        std::printf("  %-52s %6.2f x   (no goal: the items and field objects, see plain/list)\n",
                    "    read speed, ours / plain", odczyt[1] / odczyt[0]);
        wszystkie &= bench::PrintRatio("    read speed, ours / plain on our list", odczyt[2] / odczyt[0], 0.8);
        // The same values in all three.
        bool teSame = wczytane->IleObiektow() == IleRekordow && prostoDoListy->IleObiektow() == IleRekordow &&
                      wczytaneProsto.size() == size_t(IleRekordow);
        TWiersz nasze, zListy;
        for (int i = 0; teSame && i < IleRekordow; ++i) {
            CzytajRekord(static_cast<TBenchCsvRekord*>(wczytane->Obiekty(i)), nasze);
            CzytajRekord(static_cast<TBenchCsvRekord*>(prostoDoListy->Obiekty(i)), zListy);
            teSame = TeSame(nasze, wiersze[size_t(i)]) && TeSame(wczytaneProsto[size_t(i)], nasze) &&
                     TeSame(zListy, nasze);
            if (!teSame)
                std::printf("  %-12s record %d: the readers gave different values\n", k.nazwa, i);
        }
        wszystkie &= teSame;
        if (czyUtf8)
            utf8 = bajty;
    }

    std::printf("Reader memory, from a file (resident peak growth; the items are what the list keeps):\n");
    wszystkie &= PamiecCzytania(argv[0], "100 000 records, UTF-8", utf8, utf8.size(), tkcUTF8, 0, mpWejscie);
    wszystkie &= PamiecCzytania(argv[0], "bare line breaks (LF)", "\n", 4 << 20, tkcWin1250, 0, mpNaElement);
    wszystkie &= PamiecCzytania(argv[0], "bare line breaks (CR LF)", "\r\n", 4 << 20, tkcWin1250, 0, mpNaElement);
    wszystkie &= PamiecCzytania(argv[0], "one unterminated quote", "K;\"" + QByteArray(32 << 20, 'x'), (32 << 20) + 3,
                                tkcWin1250, 0, mpWejscie);
    wszystkie &= PamiecCzytania(argv[0], "256 MB feeding no field", QByteArray(16 * 1024 - 2, 'x') + "\r\n",
                                int64_t(256) << 20, tkcWin1250, 1, mpSzczyt);
    return wszystkie ? 0 : 1;
}
