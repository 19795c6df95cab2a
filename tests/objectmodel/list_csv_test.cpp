// The CSV form of lists: quoting, the bytes of a file, encodings, the header map, the
// record errors, and the failures that must lose nothing.
#include "objectmodel/forms/list_csv.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/records/record.h"
#include "objectmodel/fields/numeric_fields.h"
#include "objectmodel/lists/owning_lists.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/streams.h"
#include "tests/objectmodel/test_stand_ins.h"
#include "tests/objectmodel/test_records.h"
#include "tests/support/child_process.h"
#include "tests/support/file_faults.h"
#include "tests/support/sanitizers.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// One field list drives both the class's field declarations and its record definition: number,
// name and kind. The tests address these fields by number, from 0 Kod to 3 Data.
#define TCSVTOWAR_POLA(P) \
    P(0, Kod, String)     \
    P(1, Nazwa, String)   \
    P(2, Ilosc, Integer)  \
    P(3, Data, Date)
// A record with four fields. The reading and writing tests fill and check it through its texts.
class TCsvTowar : public TObiekt {
    TAVRIX_CLASS(TCsvTowar, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TCSVTOWAR_POLA)
};
TAVRIX_DEFINE_RECORD(TCsvTowar, "TestyCSV", TCSVTOWAR_POLA)

class TCsvListaTowarow : public TListaObiektow {
    // A list whose DodajObiekt(nullptr) creates a TCsvTowar, which Dodaj relies on when it casts
    // the result.
    TAVRIX_LISTA(TCsvListaTowarow, TListaObiektow)
};
TAVRIX_DEFINE_LISTA(TCsvListaTowarow, "TestyCSV", TCsvTowar)

#define TCSVKLIENT_POLA(P) \
    P(0, Nazwa, String)    \
    P(1, Miasto, String)
class TCsvKlient : public TObiekt {
    // The nested record reached through the path "Klient.Miasto".
    TAVRIX_CLASS(TCsvKlient, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TCSVKLIENT_POLA)
};
TAVRIX_DEFINE_RECORD(TCsvKlient, "TestyCSV", TCSVKLIENT_POLA)

#define TCSVZAMOWIENIE_POLA(P) \
    P(0, Numer, String)        \
    P(1, Klient, Object, TCsvKlient)
class TCsvZamowienie : public TObiekt {
    // Field 1 is an object field of class TCsvKlient, so paths can go through it.
    TAVRIX_CLASS(TCsvZamowienie, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TCSVZAMOWIENIE_POLA)
};
TAVRIX_DEFINE_RECORD(TCsvZamowienie, "TestyCSV", TCSVZAMOWIENIE_POLA)

class TCsvListaZamowien : public TListaObiektow {
    TAVRIX_LISTA(TCsvListaZamowien, TListaObiektow)
};
TAVRIX_DEFINE_LISTA(TCsvListaZamowien, "TestyCSV", TCsvZamowienie)

// Every kind of field that the form reads and writes without a text in between, and a
// field of a class derived from one of them, which must go through its own text.
class TCsvPoleGrosze : public TPoleInteger {
    // An integer field that holds hundredths and has its own text form, so the CSV form must go
    // through that text instead of writing the integer directly.
    TAVRIX_CLASS(TCsvPoleGrosze, TPoleInteger)
public:
    using TPoleInteger::TPoleInteger;
    // "12,34" is 1234.
    QString PobierzJakoString() override
    {
        // 1234 gives "12" + "," + "34", and 5 gives "0,05" because the remainder is padded to two
        // digits.
        return QString::number(Wartosc / 100) + u',' + QString::number(Wartosc % 100).rightJustified(2, u'0');
    }
    void UstawJakoString(const QString& p_Wartosc) override
    {
        // The text is read with the Polish settings, which use a comma for decimals. llround turns
        // 12.34 × 100, which may come out just under 1234, into 1234 instead of cutting it to
        // 1233.
        Wartosc = int32_t(std::llround(StrToFloat(p_Wartosc, PolishLocaleFormatSettings()) * 100));
    }
};
TAVRIX_DEFINE_CLASS(TCsvPoleGrosze, "TestyCSV")

#define TCSVRODZAJE_POLA(P)  \
    P(0, Bajt, Byte)         \
    P(1, Krotka, Smallint)   \
    P(2, Slowo, Word)        \
    P(3, Calkowita, Integer) \
    P(4, Kardynalna, Cardinal) \
    P(5, Duza, Int64)        \
    P(6, Zmienna, Double)    \
    P(7, Dzien, Date)        \
    P(8, Chwila, DateTime)   \
    P(9, Grosze, Integer)    \
    P(10, Opis, String)
class TCsvRodzaje : public TObiekt {
public:
    // The meta-class makes field 9, declared as Integer, use TCsvPoleGrosze. Every other field
    // keeps the kind its declaration gives.
    struct MetaClass : TObiekt::MetaClass {
        using TObiekt::MetaClass::MetaClass;
        TKlasaPola TypPolaNr(int16_t p_NrPola) const override
        {
            return p_NrPola == 9 ? TCsvPoleGrosze::Class() : TObiekt::MetaClass::TypPolaNr(p_NrPola);
        }
    };
    TAVRIX_CLASS(TCsvRodzaje, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TCSVRODZAJE_POLA)
};
// Fields 0..10 cover byte, small, word, integer, cardinal, 64-bit, double, date and date-time
// kinds, the hundredths field, and one string.
TAVRIX_DEFINE_RECORD(TCsvRodzaje, "TestyCSV", TCSVRODZAJE_POLA)

class TCsvListaRodzajow : public TListaObiektow {
    TAVRIX_LISTA(TCsvListaRodzajow, TListaObiektow)
};
TAVRIX_DEFINE_LISTA(TCsvListaRodzajow, "TestyCSV", TCsvRodzaje)

namespace {

using Towary = WlasnyObiekt<TCsvListaTowarow>;

// An owning wrapper, so each test's list is freed when it goes out of scope.
Towary NoweTowary() { return Towary(NewObject<TCsvListaTowarow>()); }

// Adds an item and sets all four fields by text. Omitted arguments are passed as empty texts.
TCsvTowar* Dodaj(TCsvListaTowarow* p_Lista, const QString& p_Kod, const QString& p_Nazwa = {},
                 const QString& p_Ilosc = {}, const QString& p_Data = {})
{
    auto* t = static_cast<TCsvTowar*>(p_Lista->DodajObiekt(nullptr));
    t->SetTekstowo(0, p_Kod);
    t->SetTekstowo(1, p_Nazwa);
    t->SetTekstowo(2, p_Ilosc);
    t->SetTekstowo(3, p_Data);
    return t;
}

// The list written to a memory stream.
QByteArray Zapisz(TListaBazowa* p_Lista, const TVarRecArray& p_Pola = {}, char p_Sep = ';', bool p_Naglowek = false,
                  TTypKodowaniaCSV p_Kod = tkcDomyslny, const TVarRecArray& p_Nazwy = {}, bool p_Wszystkie = false)
{
    // The file name is never opened when a stream is given; it only appears in error messages such
    // as "Błąd zapisu pliku mem.csv".
    TMemoryStream strumien;
    p_Lista->ZapiszWPlikuCSV(QStringLiteral("mem.csv"), p_Pola, p_Nazwy, p_Sep, p_Naglowek, p_Kod, &strumien,
                             p_Wszystkie);
    return strumien.Bytes();
}

// p_Zglos asks for missing columns to be reported as errors instead of ignored.
void Wczytaj(TListaObiektow* p_Lista, const QByteArray& p_Bajty, const TVarRecArray& p_Pola = {},
             const TVarRecArray& p_Kolumny = {}, char p_Sep = ';', bool p_Naglowek = false,
             TTypKodowaniaCSV p_Kod = tkcDomyslny, bool p_Zglos = false)
{
    TMemoryStream strumien;
    strumien.SetBytes(p_Bajty);
    p_Lista->WczytajZPlikuCSV(QStringLiteral("mem.csv"), p_Pola, p_Kolumny, p_Sep, p_Naglowek, p_Kod, &strumien,
                              p_Zglos);
}

// Every field of every item as "a|b|c|d", items joined by "/".
QString Zawartosc(TListaObiektow* p_Lista)
{
    QStringList wiersze;
    for (int32_t i = 0; i < p_Lista->IleObiektow(); ++i) {
        QStringList pola;
        for (int16_t n = 0; n <= 3; ++n)
            pola << p_Lista->Obiekty(i)->GetTekstowo(n);
        wiersze << pola.join(u'|');
    }
    return wiersze.join(u'/');
}

// Returns the message of the exception of class E that f raises, so tests compare whole messages.
template <class E = Exception>
QString Blad(const std::function<void()>& f)
{
    return KomunikatBledu<E>(f);
}

// A file that cannot be opened gives "(missing)" rather than empty bytes. That way a test
// expecting an empty file fails if no file was written.
QByteArray ZPliku(const QString& p_Nazwa)
{
    QFile plik(p_Nazwa);
    return plik.open(QIODevice::ReadOnly) ? plik.readAll() : QByteArray("(missing)");
}

// p_Rozmiar bytes repeating p_Wzor, made as they are read: a large input that takes no
// memory of its own, from a stream that cannot tell its size.
class TStrumienWzoru : public TStream {
public:
    // FReszta counts the bytes still to be produced; FPoz is where the next byte is taken from in
    // the pattern.
    TStrumienWzoru(QByteArray p_Wzor, int64_t p_Rozmiar) : FWzor(std::move(p_Wzor)), FReszta(p_Rozmiar) {}
    // Copies pieces of the pattern until the request is filled or the bytes run out. With a 4-byte
    // pattern at FPoz 3 and 10 bytes asked, the pieces are 1, 4, 4 and 1.
    int32_t Read(void* p_Bufor, int32_t p_Ile) override
    {
        auto* cel = static_cast<char*>(p_Bufor);
        int32_t ile = 0;
        while (ile < p_Ile && FReszta > 0) {
            // Each piece stops at the request, at the remaining total, or at the end of the
            // pattern, whichever comes first.
            const qsizetype kawalek = std::min<int64_t>({p_Ile - ile, FReszta, FWzor.size() - FPoz});
            memcpy(cel + ile, FWzor.constData() + FPoz, size_t(kawalek));
            ile += int32_t(kawalek);
            FReszta -= kawalek;
            // Wraps back to the start of the pattern after its last byte.
            FPoz = (FPoz + kawalek) % FWzor.size();
        }
        return ile;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    // Seeking raises, so the reader cannot learn the size by seeking to the end.
    int64_t Seek(int64_t, TSeekOrigin) override { throw EStreamError(QStringLiteral("no seek")); }

private:
    QByteArray FWzor;
    int64_t FReszta;
    qsizetype FPoz = 0;
};

// In a child process with only p_ZapasMB of address space to spare: reads the stream into
// a list and answers what came of it ("items N", or the exception's class and message).
QString CzytajCSVZMalaPamiecia(TStream* p_Strumien, const TVarRecArray& p_Kolumny, int p_ZapasMB)
{
    // The lambda runs in a child process, so the address-space limit and any failure stay out of
    // the test process.
    return testsupport::InUnprivilegedChild([&]() -> QString {
        long strony = 0;
        // The first number in /proc/self/statm is the current program size in pages. The limit is
        // that size plus the spare space: 32 spare MB adds 32 << 20 = 33554432 bytes.
        FILE* statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%ld", &strony) != 1)
            return QStringLiteral("no statm");
        std::fclose(statm);
        const rlim_t limit = rlim_t(strony) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(p_ZapasMB) << 20);
        const rlimit r{limit, limit};
        // Returns a marker text if the limit cannot be set, so the comparison fails and names the
        // reason.
        if (setrlimit(RLIMIT_AS, &r) != 0)
            return QStringLiteral("no limit");
        Towary lista = NoweTowary();
        QString wynik;
        try {
            // The file name only labels error messages; the data comes from p_Strumien, read
            // without a header and with ';' as separator.
            lista->WczytajZPlikuCSV(QStringLiteral("duzy.csv"), {}, p_Kolumny, ';', false, tkcWin1250, p_Strumien);
            wynik = QStringLiteral("items %1").arg(lista->IleObiektow());
        } catch (const Exception& e) {
            // What the caller then finds: the list as far as it was read, and sound.
            wynik = QString::fromLatin1(e.ClassName()) + u' ' + e.Message() +
                    (lista->IleObiektow() > 0 ? QStringLiteral(" (items kept)") : QString());
        } catch (const std::bad_alloc&) {
            // A bare bad_alloc is reported by name, so the test can tell it apart from the
            // library's own error.
            wynik = QStringLiteral("std::bad_alloc");
        }
        // The list is freed in the child, before the answer is returned.
        lista.reset();
        return wynik;
    });
}

}  // namespace

// ---- writing ----

TEST(ListCsvField, QuotesOnlyWhatNeedsItAndKeepsLineBreaksInside)
{
    struct Przypadek {
        const char* tekst;
        char sep;
        TTypKodowaniaCSV kod;
        QByteArray bajty;
    } przypadki[] = {
        {"abc", ';', tkcWin1250, "abc"},
        {"", ';', tkcWin1250, ""},
        {"a;b", ';', tkcWin1250, "\"a;b\""},
        {"a;b", ',', tkcWin1250, "a;b"},
        {"He said \"hi\"", ';', tkcWin1250, "\"He said \"\"hi\"\"\""},
        {"a\rb", ';', tkcWin1250, "\"a\r\nb\""},
        {"a\r\nb", ';', tkcWin1250, "\"a\r\nb\""},
        {"a\nb", ';', tkcWin1250, "\"a\nb\""},
        {"a\r", ';', tkcWin1250, "\"a\r\n\""},
        {"Łódź", ';', tkcWin1250, "\xA3\xF3" "d\x9F"},
        {"Łódź", ';', tkcDomyslny, "\xA3\xF3" "d\x9F"},
        {"Łódź", ';', tkcUTF8, "\xC5\x81\xC3\xB3" "d\xC5\xBA"},
        {"Łódź", ';', tkcISO88592, "\xA3\xF3" "d\xBC"},
        // The test is on the bytes: '§' is 0xA7 in Windows-1250.
        {"a§b", '\xA7', tkcWin1250, "\"a\xA7" "b\""},
    };
    // Each text goes through the one-field routine alone. The expected bytes show quoting only for
    // a separator, a quote, CR or LF. Quotes are doubled, a bare CR is written as CR LF inside the
    // quotes, a lone LF stays, and the default encoding gives the same bytes as Windows-1250.
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        TMemoryStream strumien;
        ZapiszPoleCSV(QString::fromUtf8(p.tekst), &strumien, p.sep, p.kod);
        EXPECT_EQ(strumien.Bytes(), p.bajty);
    }
}

// The rows of a list carry each text as the one-field routine writes it, in every
// encoding and with separators inside and beyond ASCII: texts of ASCII runs broken at
// every position by what needs quoting, Polish letters, characters that Windows-1250
// lacks or places only by composing, surrogates, the mark's character first.
TEST(ListCsvWrite, RowsGiveTheBytesOfTheOneFieldRoutine)
{
    const QString teksty[] = {
        QStringLiteral("abcdefgh"), QStringLiteral("abcdefg;"), QStringLiteral("a;cdefgh"), QStringLiteral("abc\"efgh"),
        QStringLiteral("abcd\refgh"), QStringLiteral("abcdefg\r"), QStringLiteral("abcde\r\nh"), QStringLiteral("ab\ncd"),
        QStringLiteral("\"\"\"\""), QStringLiteral("Zażółć gęślą jaźń; \"x\""), QStringLiteral("cena 5 € – netto"),
        QString::fromUtf16(u"a\u0328b"), QStringLiteral("漢字;x"), QString::fromUtf16(u"x\U0001F600y"),
        QString::fromUtf16(u"x\xD800y"), QString::fromUtf16(u"\uFEFFabc"), QStringLiteral("§ab§"),
    };
    for (const TTypKodowaniaCSV kod : {tkcWin1250, tkcUTF8, tkcISO88592}) {
        for (const char sep : {';', ',', '\t', '\xA7'}) {
            SCOPED_TRACE(testing::Message() << "encoding " << int(kod) << ", separator " << int(uint8_t(sep)));
            Towary lista = NoweTowary();
            // A UTF-8 file starts with the three bytes of the mark; the other encodings start with
            // no prefix.
            QByteArray oczekiwane = kod == tkcUTF8 ? "\xEF\xBB\xBF" : "";
            for (const QString& t : teksty) {
                Dodaj(lista.get(), t, t);
                QByteArray wiersz;
                // The expected row is built from the one-field routine: Kod and Nazwa both hold t,
                // joined by the separator and ended by CR LF.
                DopiszPoleCSV(t, wiersz, sep, kod);
                wiersz += sep;
                DopiszPoleCSV(t, wiersz, sep, kod);
                oczekiwane += wiersz + "\r\n";
            }
            EXPECT_EQ(Zapisz(lista.get(), {0, 1}, sep, false, kod), oczekiwane);
        }
    }
}

TEST(ListCsvWrite, ExactBytesOfASmallFileWithHeader)
{
    Towary lista = NoweTowary();
    Dodaj(lista.get(), QStringLiteral("A1"), QStringLiteral("Łódź; centrum"), QStringLiteral("5"),
          QStringLiteral("15.01.2024"));
    // Its last field in use is 1: the row has two values, the header all four names.
    Dodaj(lista.get(), QStringLiteral("B2"), QStringLiteral("x"));
    const auto katalog = testsupport::ScratchDir();
    const QString nazwa = katalog->filePath(QStringLiteral("towary.csv"));
    // Header on, with the default encoding and separator ';'. The header names every field, while
    // each row stops at its last field in use.
    lista->ZapiszWPlikuCSV(nazwa, {}, {}, ';', true);
    EXPECT_EQ(ZPliku(nazwa), QByteArray("Kod;Nazwa;Ilosc;Data\r\n"
                                        "A1;\"\xA3\xF3" "d\x9F; centrum\";5;15.01.2024\r\n"
                                        "B2;x\r\n"));

    // Every field of the class, and UTF-8 with its mark.
    EXPECT_EQ(Zapisz(lista.get(), {}, ',', false, tkcUTF8, {}, true),
              QByteArray("\xEF\xBB\xBF" "A1,\xC5\x81\xC3\xB3" "d\xC5\xBA; centrum,5,15.01.2024\r\nB2,x,,\r\n"));
    // Chosen fields by number and path; column names by number and text.
    EXPECT_EQ(Zapisz(lista.get(), {2, QStringLiteral("Kod")}, ';', true, tkcWin1250, {0, QByteArray("Ile")}),
              QByteArray("Kod;Ile\r\n5;A1\r\n;B2\r\n"));
    // Without names, the header takes each chosen field's own name, in the order the fields were
    // chosen.
    EXPECT_EQ(Zapisz(lista.get(), {2, QStringLiteral("Kod")}, ';', true),
              QByteArray("Ilosc;Kod\r\n5;A1\r\n;B2\r\n"));
}

TEST(ListCsvWrite, EmptyListWritesNothingNotEvenTheMark)
{
    Towary lista = NoweTowary();
    TMemoryStream strumien;
    // The stream already holds "XY" at position 2, so any byte written, even the UTF-8 mark, would
    // show.
    strumien.SetBytes("XY");
    strumien.SetPosition(2);
    lista->ZapiszWPlikuCSV(QString(), {}, {}, ';', true, tkcUTF8, &strumien);
    EXPECT_EQ(strumien.Bytes(), QByteArray("XY"));

    const auto katalog = testsupport::ScratchDir();
    const QString nazwa = katalog->filePath(QStringLiteral("pusty.csv"));
    // The file is still created, but empty: ZPliku gives empty bytes, not "(missing)".
    lista->ZapiszWPlikuCSV(nazwa, {}, {}, ';', true, tkcUTF8);
    EXPECT_EQ(ZPliku(nazwa), QByteArray());
}

TEST(ListCsvWrite, WritesAtTheStreamsPositionInBlocksNotPerField)
{
    Towary lista = NoweTowary();
    for (int i = 0; i < 2000; ++i)
        Dodaj(lista.get(), QStringLiteral("K%1").arg(i), QStringLiteral("n"), QString::number(i));
    TFormStrumienZapisow strumien;
    // The first byte is written by hand and the record of writes is then cleared, so only the
    // list's own writes are counted.
    strumien.WriteBuffer("#", 1);
    strumien.Zapisy.clear();
    lista->ZapiszWPlikuCSV(QString(), {}, {}, ';', false, tkcWin1250, &strumien);
    const QByteArray bajty = strumien.Bytes();
    // The rows follow the "#" at the stream's position, and the position ends after the last byte.
    EXPECT_TRUE(bajty.startsWith("#K0;n;0\r\nK1;n;1\r\n"));
    EXPECT_EQ(strumien.Position(), bajty.size());
    // About 30 KB of rows: a few writes, not one per field or row.
    EXPECT_LE(strumien.Zapisy.size(), 2u);
}

TEST(ListCsvWrite, AnEmptyMemoryStreamTakesTheWholeBufferAndAFullOneItsBlocks)
{
    Towary lista = NoweTowary();
    // 9000 rows with a date and a quoted name take more than 64 KB, so the writer has to use
    // several blocks.
    for (int i = 0; i < 9000; ++i)
        Dodaj(lista.get(), QStringLiteral("K%1").arg(i), QStringLiteral("nazwa; %1").arg(i), QString::number(i),
              QStringLiteral("15.01.2024"));
    TFormStrumienZapisow wzor;
    lista->ZapiszWPlikuCSV(QString(), {}, {}, ';', false, tkcUTF8, &wzor);
    ASSERT_GT(wzor.Zapisy.size(), 2u);  // over 64 KB: the blocks
    TMemoryStream pusty;
    lista->ZapiszWPlikuCSV(QString(), {}, {}, ';', false, tkcUTF8, &pusty);
    EXPECT_EQ(pusty.Bytes(), wzor.Bytes());
    EXPECT_EQ(pusty.Position(), pusty.Size());
    // Written again, the rows follow at the position.
    lista->ZapiszWPlikuCSV(QString(), {}, {}, ';', false, tkcUTF8, &pusty);
    // A second write lands at the position, after the first, so the stream holds two copies.
    EXPECT_EQ(pusty.Bytes(), wzor.Bytes() + wzor.Bytes());
    EXPECT_EQ(pusty.Position(), pusty.Size());
    // Writing from position 3 overwrites: over two copies it leaves the first three bytes, a whole
    // copy, and the tail of the second copy from its fourth byte. The position ends after what was
    // written.
    pusty.SetPosition(3);
    lista->ZapiszWPlikuCSV(QString(), {}, {}, ';', false, tkcUTF8, &pusty);
    EXPECT_EQ(pusty.Bytes(), wzor.Bytes().left(3) + wzor.Bytes() + wzor.Bytes().mid(3));
    EXPECT_EQ(pusty.Position(), 3 + wzor.Bytes().size());
    // An empty stream at a position beyond its end is written as Write writes it.
    TMemoryStream dalej;
    dalej.SetPosition(2);
    lista->ZapiszWPlikuCSV(QString(), {}, {}, ';', false, tkcUTF8, &dalej);
    // Starting two bytes past the end of an empty stream leaves two zero bytes before the rows.
    EXPECT_EQ(dalej.Bytes(), QByteArray(2, '\0') + wzor.Bytes());
}

TEST(ListCsvWrite, BadEntriesAreWriteErrors)
{
    Towary lista = NoweTowary();
    Dodaj(lista.get(), QStringLiteral("A"));
    // A double is not a valid entry. As a column name, as a field with a header, and as a field
    // without one, it gives three different write errors, each after the file-name prefix.
    const TVarRec zly(2.5);
    EXPECT_EQ(Blad([&] { Zapisz(lista.get(), {0}, ';', true, tkcWin1250, {zly}); }),
              QStringLiteral("Błąd zapisu pliku mem.csv:\rCSVN: Błędny typ indeksu"));
    EXPECT_EQ(Blad([&] { Zapisz(lista.get(), {zly}, ';', true); }),
              QStringLiteral("Błąd zapisu pliku mem.csv:\rCSVK: Błędny typ indeksu"));
    EXPECT_EQ(Blad([&] { Zapisz(lista.get(), {zly}); }),
              QStringLiteral("Błąd zapisu pliku mem.csv:\rCSVW: Błędny typ indeksu"));
}

TEST(ListCsvWrite, AFailedSaveLeavesTheOldFile)
{
    Towary lista = NoweTowary();
    for (int i = 0; i < 100; ++i)
        Dodaj(lista.get(), QStringLiteral("K%1").arg(i), QStringLiteral("nazwa towaru"));
    const auto katalog = testsupport::ScratchDir();
    // The old file holds known bytes, so any change to it would show after the failed saves.
    const QString nazwa = katalog->filePath(QStringLiteral("stary.csv"));
    {
        QFile plik(nazwa);
        ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
        plik.write("stara treść\r\n");
    }
    {
        // The first save fails on a write, under a fault that gives the disk room for only 100
        // bytes. The second fails on creating the file. Neither may touch the old file.
        testsupport::FileFaultScope pelnyDysk(testsupport::DiskWithRoom(100));
        const QString komunikat = Blad<EWriteError>([&] { lista->ZapiszWPlikuCSV(nazwa); });
        EXPECT_TRUE(komunikat.startsWith(QStringLiteral("Błąd zapisu pliku ") + nazwa + QStringLiteral(":\r")))
            << komunikat.toStdString();
    }
    {
        testsupport::FileFaultScope bezPrawa(testsupport::FailingStep(TFileStep::Create, EACCES));
        const QString komunikat = Blad<EFCreateError>([&] { lista->ZapiszWPlikuCSV(nazwa); });
        EXPECT_TRUE(komunikat.startsWith(QStringLiteral("Błąd utworzenia pliku ") + nazwa + QStringLiteral(":\r")))
            << komunikat.toStdString();
    }
    EXPECT_EQ(ZPliku(nazwa), QByteArray("stara treść\r\n"));
    // Nothing but the old file is left in the folder, so no partial new file remains after either
    // failure.
    EXPECT_EQ(QDir(katalog->path()).entryList(QDir::Files), QStringList{QStringLiteral("stary.csv")});
}

// A file the user made read-only is refused with the creation error, though the folder
// would let the new file be renamed over it (as an ordinary user; root may write it).
TEST(ListCsvWrite, AReadOnlyFileIsRefused)
{
    Towary lista = NoweTowary();
    Dodaj(lista.get(), QStringLiteral("A"));
    const auto katalog = testsupport::ScratchDir();
    const QString nazwa = katalog->filePath(QStringLiteral("stary.csv"));
    {
        QFile plik(nazwa);
        ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
        plik.write("stara treść\r\n");
    }
    // The file is made read-only, while the folder stays writable.
    ASSERT_EQ(::chmod(QFile::encodeName(nazwa).constData(), 0444), 0);
    // The child runs as an ordinary user who owns the folder: the save to the read-only name must
    // raise EFCreateError. A save to a new name in the same folder must succeed, which shows the
    // refusal comes from the file, not the folder.
    testsupport::HandToUnprivilegedUser(katalog->path());
    const QString odpowiedz = testsupport::InUnprivilegedChild([&]() -> QString {
        const QString komunikat = Blad<EFCreateError>([&] { lista->ZapiszWPlikuCSV(nazwa); });
        if (!komunikat.startsWith(QStringLiteral("Błąd utworzenia pliku ") + nazwa + QStringLiteral(":\r")))
            return QStringLiteral("refused with: ") + komunikat;
        lista->ZapiszWPlikuCSV(katalog->filePath(QStringLiteral("nowy.csv")));
        return QString();
    });
    EXPECT_TRUE(odpowiedz.isEmpty()) << odpowiedz.toStdString();
    EXPECT_EQ(ZPliku(nazwa), QByteArray("stara treść\r\n"));
    // The old file is unchanged, and the new one sits beside it.
    EXPECT_EQ(QDir(katalog->path()).entryList(QDir::Files), (QStringList{"nowy.csv", "stary.csv"}));
}

TEST(ListCsv, SeparatorsThatCannotComeBackAreRefusedBeforeAnything)
{
    Towary lista = NoweTowary();
    Dodaj(lista.get(), QStringLiteral("A"));
    // A quote, CR or LF as separator could not be read back, so both writing and reading refuse it
    // with QVException.
    for (const char sep : {'"', '\r', '\n'}) {
        SCOPED_TRACE(int(sep));
        TMemoryStream strumien;
        EXPECT_EQ(Blad<QVException>([&] {
                      lista->ZapiszWPlikuCSV(QString(), {}, {}, sep, true, tkcUTF8, &strumien);
                  }),
                  QStringLiteral("Błędne wywołanie TCsvListaTowarow.ZapiszWPlikuCSV"));
        // Nothing reaches the stream, and the list keeps its one item, so the refusal comes before
        // any step of the work.
        EXPECT_EQ(strumien.Size(), 0);
        EXPECT_EQ(Blad<QVException>([&] { Wczytaj(lista.get(), "x\r\n", {}, {}, sep); }),
                  QStringLiteral("Błędne wywołanie TCsvListaTowarow.WczytajZPlikuCSV"));
        EXPECT_EQ(lista->IleObiektow(), 1);
    }
}

// ---- round trips ----

TEST(ListCsvRoundTrip, EveryEncodingAndSeparatorGivesTheValuesBack)
{
    const QStringList nazwy = {QStringLiteral("zwykła"),
                               QStringLiteral("z \"cudzysłowem\""),
                               QStringLiteral("z;średnikiem,przecinkiem\ttabem|kreską"),
                               QStringLiteral("dwie\r\nlinie"),
                               QStringLiteral("linia\nLF"),
                               QStringLiteral("\"\""),
                               QStringLiteral("zażółć gęślą jaźń ŁÓDŹ")};
    for (const TTypKodowaniaCSV kod : {tkcDomyslny, tkcWin1250, tkcUTF8, tkcISO88592}) {
        for (const char sep : {';', ',', '\t', '|'}) {
            for (const bool naglowek : {false, true}) {
                SCOPED_TRACE(testing::Message() << int(kod) << " sep " << int(sep) << " header " << naglowek);
                Towary lista = NoweTowary();
                for (int i = 0; i < nazwy.size(); ++i)
                    Dodaj(lista.get(), QStringLiteral("K%1").arg(i), nazwy[i], QString::number(i * 7 - 3),
                          QStringLiteral("%1.02.2024").arg(10 + i));
                // An item with only Ilosc set: its empty Kod and Nazwa must come back empty.
                Dodaj(lista.get(), QString(), QString(), QStringLiteral("1"));
                // Every field is written, so a row cannot end early and the reader's field count
                // stays the same.
                const QByteArray bajty = Zapisz(lista.get(), {}, sep, naglowek, kod, {}, true);
                Towary wczytana = NoweTowary();
                Wczytaj(wczytana.get(), bajty, {}, {}, sep, naglowek, kod);
                EXPECT_EQ(Zawartosc(wczytana.get()), Zawartosc(lista.get()));
            }
        }
    }
}

TEST(ListCsvRoundTrip, TextLikeTheMarkIsQuotedWhenItComesFirst)
{
    // Windows-1250 "ď»ż" is EF BB BF, which the reader skips as the UTF-8 mark.
    Towary lista = NoweTowary();
    Dodaj(lista.get(), QStringLiteral("ď»żx"), QStringLiteral("ď»ż"));
    const QByteArray bajty = Zapisz(lista.get());
    // Those bytes are quoted at the start of the file, where the reader would skip them as the
    // mark; in the second field they stay bare.
    EXPECT_EQ(bajty, QByteArray("\"\xEF\xBB\xBFx\";\xEF\xBB\xBF\r\n"));
    Towary wczytana = NoweTowary();
    Wczytaj(wczytana.get(), bajty);
    EXPECT_EQ(Zawartosc(wczytana.get()), Zawartosc(lista.get()));
}

TEST(ListCsvRoundTrip, AFieldThatBeginsWithTheMarkKeepsItInUtf8)
{
    // Only the file's own mark is skipped; a field's text that begins with U+FEFF keeps it,
    // in the first row (quoted there) and in any other.
    const QString mark(QChar(0xFEFF));
    Towary lista = NoweTowary();
    Dodaj(lista.get(), mark + QStringLiteral("x"), mark + mark);
    Dodaj(lista.get(), mark + mark + QStringLiteral("\u00F3b"), mark);
    // The file is written in UTF-8, so it begins with its own mark before the first field's
    // U+FEFF.
    const QByteArray bajty = Zapisz(lista.get(), {}, ';', false, tkcUTF8);
    Towary wczytana = NoweTowary();
    Wczytaj(wczytana.get(), bajty, {}, {}, ';', false, tkcUTF8);
    EXPECT_EQ(Zawartosc(wczytana.get()), Zawartosc(lista.get()));
}

TEST(ListCsvRoundTrip, PathsWriteAndCreateNestedFields)
{
    WlasnyObiekt<TCsvListaZamowien> lista(NewObject<TCsvListaZamowien>());
    auto* z = static_cast<TCsvZamowienie*>(lista->DodajObiekt(nullptr));
    z->SetTekstowo(0, QStringLiteral("Z/1"));
    // Asking for the object field gives the nested client, whose field 1 (Miasto) is set here.
    z->GetPoleObiekt<TCsvKlient>(1)->SetTekstowo(1, QStringLiteral("Gdańsk"));
    const TVarRecArray pola = {0, QStringLiteral("Klient.Miasto")};
    const QByteArray bajty = Zapisz(lista.get(), pola, ';', true, tkcUTF8);
    EXPECT_EQ(bajty, QByteArray("\xEF\xBB\xBFNumer;Klient.Miasto\r\nZ/1;Gda\xC5\x84sk\r\n"));

    WlasnyObiekt<TCsvListaZamowien> wczytana(NewObject<TCsvListaZamowien>());
    // Reading the path creates the nested client in each new item before setting its Miasto.
    Wczytaj(wczytana.get(), bajty, pola, {}, ';', true, tkcUTF8);
    ASSERT_EQ(wczytana->IleObiektow(), 1);
    EXPECT_EQ(wczytana->Obiekty(0)->GetTekstowoWgSciezki(QStringLiteral("Klient.Miasto")), QStringLiteral("Gdańsk"));
    EXPECT_EQ(wczytana->Obiekty(0)->GetTekstowo(0), QStringLiteral("Z/1"));
}

// ---- reading ----

TEST(ListCsvRead, RecordShapes)
{
    struct Przypadek {
        const char* nazwa;
        QByteArray bajty;
        QString zawartosc;
    } przypadki[] = {
        {"no final line break", "A;b;1\r\nB;c;2", "A|b|1|/B|c|2|"},
        {"blank line in the middle", "A\r\n\r\nB\r\n", "A|||/|||/B|||"},
        {"LF and CR alone end records", "A\nB\rC", "A|||/B|||/C|||"},
        {"quoted CR LF and separator", "A;\"x;\r\ny\";3\r\n", "A|x;\r\ny|3|"},
        {"quote anywhere switches quoting", "A;x\"y;z\"w\r\n", "A|xy;zw||"},
        {"mark skipped", "\xEF\xBB\xBF" "A;b\r\n", "A|b||"},
        {"empty fields keep no value", ";;5\r\n", "||5|"},
    };
    // Without a final line break the last record still counts. A blank line makes an item with no
    // values. LF or CR alone also ends a record. A quote anywhere in a field switches quoting, so
    // x"y;z"w reads as xy;zw.
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Towary lista = NoweTowary();
        Wczytaj(lista.get(), p.bajty);
        EXPECT_EQ(Zawartosc(lista.get()), p.zawartosc);
    }
    // Nothing at all empties the list and its capacity.
    Towary lista = NoweTowary();
    Dodaj(lista.get(), QStringLiteral("stary"));
    Wczytaj(lista.get(), QByteArray());
    EXPECT_EQ(lista->IleObiektow(), 0);
    EXPECT_EQ(lista->PojemnoscListy(), 0);
}

// A quotation mark that is never closed would take the rest of the input into one field:
// it is the error of the record where it opened, whatever lies in the records before.
TEST(ListCsvRead, AnUnterminatedQuoteIsTheErrorOfTheRecordWhereItOpened)
{
    struct Przypadek {
        const char* nazwa;
        QByteArray bajty;
        bool naglowek;
        int32_t linia;
        QString zawartosc;
    } przypadki[] = {
        {"in a later record", "A;b\r\nC;\"x\r\nD;y\r\n", false, 2, "A|b||"},
        {"mid-field", "A;x\"y\r\nB\r\n", false, 1, ""},
        {"after a closing mark", "\"a\"b\"c;d\r\n", false, 1, ""},
        {"after a record with quoted line breaks", "A;\"1\r\n2\"\r\nB;\"x\r\n", false, 2, "A|1\r\n2||"},
        {"at the very end", "A;b\r\n\"", false, 2, "A|b||"},
        {"in the header", "Kod;\"Nazwa\r\nA;b\r\n", true, 1, ""},
        {"after the header", "Kod;Nazwa\r\nA;\"b\r\n", true, 2, ""},
    };
    // UstawKawalekOdczytuCSV sets the size of the pieces the input is read in; every case must
    // give the same result with pieces of 1 and 3 bytes too.
    for (const int32_t kawalek : {0, 1, 3}) {
        UstawKawalekOdczytuCSV(kawalek);
        for (const Przypadek& p : przypadki) {
            SCOPED_TRACE(testing::Message() << p.nazwa << ", piece " << kawalek);
            Towary lista = NoweTowary();
            // The old item never survives: the list is emptied before any record is read, even
            // when reading then fails.
            Dodaj(lista.get(), QStringLiteral("stary"));
            EXPECT_EQ(Blad<QVException>([&] { Wczytaj(lista.get(), p.bajty, {}, {}, ';', p.naglowek); }),
                      QStringLiteral("Linia %1: brak zamykającego cudzysłowu").arg(p.linia));
            EXPECT_EQ(Zawartosc(lista.get()), p.zawartosc);
        }
    }
    // 0 is the setting the other tests read with.
    UstawKawalekOdczytuCSV(0);
}

// The input is taken in pieces: the values do not depend on where a piece ends (inside a
// quoted field, between CR and LF, inside the mark or a UTF-8 letter, in a record longer
// than many pieces), nor on a stream that cannot tell its size.
TEST(ListCsvRead, PiecesGiveTheSameValuesWhereverTheyEnd)
{
    const QByteArray dlugi(1000, 'x');
    struct Przypadek {
        const char* nazwa;
        QByteArray bajty;
        TTypKodowaniaCSV kodowanie;
        QString zawartosc;
    } przypadki[] = {
        {"quoted marks, separators and breaks", "A;\"x\"\"y;\r\nz\"\"\";3\r\nB;\"\";4\r\n", tkcWin1250,
         "A|x\"y;\r\nz\"|3|/B||4|"},
        {"CR LF, CR and LF breaks, a blank line", "A\r\nB\rC\nD\r\n\r\nE", tkcWin1250, "A|||/B|||/C|||/D|||/|||/E|||"},
        {"a field quoted in parts", "A\"b;c\"d;\"e\"f\r\n", tkcWin1250, "Ab;cd|ef||"},
        {"a separator ends the data", "A;b;", tkcWin1250, "A|b||"},
        {"a CR ends the data", "A;b\r", tkcWin1250, "A|b||"},
        {"a closing mark ends the data", "A;\"b\"", tkcWin1250, "A|b||"},
        {"windows-1250", "\xa5\xb3;\"\x9c\r\n\xbf\"\r\n", tkcWin1250, "Ął|ś\r\nż||"},
        {"UTF-8 with the mark", "\xEF\xBB\xBFZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87;\"g\xC4\x99\r\n\xC5\x9Bl\"", tkcUTF8,
         "Zażółć|gę\r\nśl||"},
        {"UTF-8 without the mark", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87;1\r\n", tkcUTF8, "Zażółć|1||"},
        {"only the mark", "\xEF\xBB\xBF", tkcUTF8, ""},
        {"a record longer than many pieces", "K;" + dlugi + "\r\n\"" + dlugi + "\"\"\";5", tkcWin1250,
         "K|" + QString::fromLatin1(dlugi) + "||/" + QString::fromLatin1(dlugi) + "\"|5||"},
    };
    // Piece sizes from 1 byte up to 16, then 0, to put piece ends at every point in the cases.
    for (const int32_t kawalek : {1, 2, 3, 4, 5, 7, 16, 0}) {
        UstawKawalekOdczytuCSV(kawalek);
        for (const Przypadek& p : przypadki) {
            SCOPED_TRACE(testing::Message() << p.nazwa << ", piece " << kawalek);
            Towary lista = NoweTowary();
            Wczytaj(lista.get(), p.bajty, {}, {}, ';', false, p.kodowanie);
            EXPECT_EQ(Zawartosc(lista.get()), p.zawartosc);
            // The same bytes are read again from a stream that cannot tell its size, into the same
            // list; the second read replaces the first.
            TFormStrumienBezRozmiaru bezRozmiaru(p.bajty);
            lista->WczytajZPlikuCSV(QString(), {}, {}, ';', false, p.kodowanie, &bezRozmiaru);
            EXPECT_EQ(Zawartosc(lista.get()), p.zawartosc);
        }
    }
    UstawKawalekOdczytuCSV(0);
}

// 256 MB of records whose one column feeds no field (the items stay empty) with 32 MB of
// address space to spare: the input never stands in memory whole.
TEST(ListCsvRead, AnInputLargerThanTheMemoryLeftIsReadInPieces)
{
    // Each record is 16382 bytes of x plus CR LF, 16384 bytes in all, so 256 MB holds 256 × 1024 ×
    // 1024 / 16384 = 16384 records. Column 5 does not exist in a one-field record, so no field is
    // filled.
    TStrumienWzoru strumien(QByteArray(16 * 1024 - 2, 'x') + "\r\n", int64_t(256) << 20);
    EXPECT_EQ(CzytajCSVZMalaPamiecia(&strumien, {5}, 32), QStringLiteral("items 16384"));
}

// A gigabyte of line breaks makes an item each, as the form requires, until memory runs
// out: the library's out-of-memory error names the file, never a bare std::bad_alloc.
TEST(ListCsvRead, RunningOutOfMemoryIsTheLibrarysErrorWithTheFilesName)
{
#ifdef TAVRIX_ADDRESS_SANITIZER
    // The test is skipped under AddressSanitizer.
    GTEST_SKIP() << "an address-space limit cannot make memory run out under AddressSanitizer";
#endif
    // Every LF ends a record, so a gigabyte of them asks for about a billion items, which the 32
    // MB spare cannot hold.
    TStrumienWzoru strumien(QByteArray(4096, '\n'), int64_t(1) << 30);
    EXPECT_EQ(CzytajCSVZMalaPamiecia(&strumien, {}, 32),
              QStringLiteral("EOutOfMemory Błąd odczytu pliku duzy.csv:\rOut of memory (items kept)"));
}

TEST(ListCsvRead, HeaderMapByNameAndNumber)
{
    const QByteArray dane = "x,y\r\n1,2\r\n";
    Towary lista = NoweTowary();
    // The header is x,y. The column "Y" is found as y, so its value 2 goes into field 0, the first
    // field.
    Wczytaj(lista.get(), dane, {}, {QStringLiteral("Y")}, ',', true);
    EXPECT_EQ(Zawartosc(lista.get()), QStringLiteral("2|||"));
    // Without a header and without maps, the header row is just the first record.
    Wczytaj(lista.get(), dane, {}, {}, ',', false);
    EXPECT_EQ(Zawartosc(lista.get()), QStringLiteral("x|y||/1|2||"));
    // By number, into chosen fields; the last header column of a name wins.
    Wczytaj(lista.get(), "a,B,b\r\n1,2,3\r\n", {2, 0}, {QByteArray("b"), 0}, ',', true);
    EXPECT_EQ(Zawartosc(lista.get()), QStringLiteral("1||3|"));
    // Two entries for one field: the earlier entry's value stays.
    Wczytaj(lista.get(), "1,2\r\n", {0, 0}, {}, ',');
    EXPECT_EQ(Zawartosc(lista.get()), QStringLiteral("1|||"));
}

TEST(ListCsvRead, MissingColumnsAreIgnoredOrReportedBeforeAnyItem)
{
    const QByteArray dane = "x,y\r\n1,2\r\n";
    struct Przypadek {
        const char* nazwa;
        TVarRecArray kolumny;
        QString blad;
    } przypadki[] = {
        {"name", {QStringLiteral("z")}, "WczytajZPlikuCSV,Map: Błędna ścieżka : z"},
        {"number beyond", {2}, "WczytajZPlikuCSV,Map: Błędna wartość indeksu = 2"},
        {"negative number", {-1}, "WczytajZPlikuCSV,Map: Błędna wartość indeksu = -1"},
        {"kind", {TVarRec(2.5)}, "WczytajZPlikuCSV,Map: Błędny typ indeksu"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Towary lista = NoweTowary();
        Dodaj(lista.get(), QStringLiteral("stary"));
        // With the reporting flag, a missing column raises before any record is read, and the old
        // item is still gone.
        EXPECT_EQ(Blad<QVException>([&] { Wczytaj(lista.get(), dane, {}, p.kolumny, ',', true, tkcDomyslny, true); }),
                  p.blad);
        EXPECT_EQ(lista->IleObiektow(), 0);
        // Only a name or a number can be ignored. A wrong kind of entry is an error whether
        // reported or not, so it is not retried.
        if (p.kolumny[0].Kind() == vtInteger || p.kolumny[0].Kind() == vtUnicodeString) {
            // Without the flag the column is ignored.
            Wczytaj(lista.get(), dane, {}, p.kolumny, ',', true);
            // Ignored columns still leave one item for the one data row, with no values.
            EXPECT_EQ(Zawartosc(lista.get()), QStringLiteral("|||"));
        }
    }
    // Without a header every column entry is a number; a negative one or one beyond
    // the record is skipped, and field entries without a column entry are missing.
    Towary lista = NoweTowary();
    // Without a header there are no names to match, so a name as a column entry is an invalid
    // call.
    EXPECT_EQ(Blad<QVException>([&] { Wczytaj(lista.get(), dane, {}, {QStringLiteral("x")}, ','); }),
              QStringLiteral("Błędne wywołanie TCsvListaTowarow.WczytajZPlikuCSV,Map"));
    // -5 and 9 are skipped, and field 2 has no column entry, so both rows give items with no
    // values.
    Wczytaj(lista.get(), dane, {0, 1, 2}, {-5, 9}, ',');
    EXPECT_EQ(Zawartosc(lista.get()), QStringLiteral("|||/|||"));
    // Column 1 goes into field 0, giving y from the first row and 2 from the second.
    Wczytaj(lista.get(), dane, {0, 1, 2}, {1}, ',');
    EXPECT_EQ(Zawartosc(lista.get()), QStringLiteral("y|||/2|||"));
}

TEST(ListCsvRead, AFailingRecordNamesItsNumberAndLeavesNoHalfItem)
{
    for (const bool naglowek : {false, true}) {
        SCOPED_TRACE(naglowek);
        QByteArray dane = naglowek ? "Kod;Nazwa;Ilosc\r\n" : "";
        dane += "A;a;1\r\nB;b;2\r\nC;c;trzy\r\nD;d;4\r\n";
        Towary lista = NoweTowary();
        const QString komunikat = Blad<EConvertError>([&] { Wczytaj(lista.get(), dane, {}, {}, ';', naglowek); });
        const int32_t nr = naglowek ? 4 : 3;
        EXPECT_TRUE(komunikat.startsWith(QStringLiteral("Linia %1: ").arg(nr))) << komunikat.toStdString();
        // The earlier records stay; the failing one's half-filled item does not.
        EXPECT_EQ(Zawartosc(lista.get()), QStringLiteral("A|a|1|/B|b|2|"));
    }
    // A path that leads nowhere is the record's error.
    Towary lista = NoweTowary();
    // A path that leads nowhere, or a wrong kind of entry, is found while reading a record, so the
    // error carries "Linia 1" and no item remains.
    EXPECT_EQ(Blad<QVException>([&] { Wczytaj(lista.get(), "a\r\n", {QStringLiteral("Brak.Pole")}); }),
              QStringLiteral("Linia 1: WczytajZPlikuCSV,Read: Błędna ścieżka : Brak.Pole"));
    EXPECT_EQ(lista->IleObiektow(), 0);
    EXPECT_EQ(Blad<QVException>([&] { Wczytaj(lista.get(), "a\r\n", {TVarRec(2.5)}); }),
              QStringLiteral("Linia 1: WczytajZPlikuCSV,Read: Błędny typ indeksu"));
}

TEST(ListCsvRead, FilesAndStreams)
{
    const auto katalog = testsupport::ScratchDir();
    const QString brak = katalog->filePath(QStringLiteral("brak.csv"));
    Towary lista = NoweTowary();
    // A missing file gives the opening error, named with the file's path.
    const QString komunikat = Blad([&] { lista->WczytajZPlikuCSV(brak); });
    EXPECT_TRUE(komunikat.startsWith(QStringLiteral("Błąd otwarcia pliku ") + brak + QStringLiteral(":\r")))
        << komunikat.toStdString();

    const QString nazwa = katalog->filePath(QStringLiteral("towary.csv"));
    Dodaj(lista.get(), QStringLiteral("A"), QStringLiteral("ą"));
    // The same list goes to a file in ISO-8859-2 and back, and ą has to come back unchanged.
    lista->ZapiszWPlikuCSV(nazwa, {}, {}, ';', false, tkcISO88592);
    Towary wczytana = NoweTowary();
    wczytana->WczytajZPlikuCSV(nazwa, {}, {}, ';', false, tkcISO88592);
    EXPECT_EQ(Zawartosc(wczytana.get()), QStringLiteral("A|ą||"));

    // From the stream's position to its end, also when it cannot tell its size.
    TFormStrumienBezRozmiaru bezRozmiaru(QByteArray("A;b\r\nC;d"));
    wczytana->WczytajZPlikuCSV(QString(), {}, {}, ';', false, tkcWin1250, &bezRozmiaru);
    EXPECT_EQ(Zawartosc(wczytana.get()), QStringLiteral("A|b||/C|d||"));
    TMemoryStream strumien;
    strumien.SetBytes("pominięte|A;b");
    // Reading starts after the '|' at the stream's position, so the bytes before it are never
    // seen.
    strumien.SetPosition(strumien.Bytes().indexOf('|') + 1);
    wczytana->WczytajZPlikuCSV(QString(), {}, {}, ';', false, tkcWin1250, &strumien);
    EXPECT_EQ(Zawartosc(wczytana.get()), QStringLiteral("A|b||"));
    // One record read leaves a capacity of exactly 1.
    EXPECT_EQ(wczytana->PojemnoscListy(), 1);
}

// ---- the field kinds read and written without a text in between ----

namespace {

// Fields 0..10 of TCsvRodzaje.
constexpr int16_t IleRodzajow = 11;

// The state of every field: whether it has a value, its text, and the bits of the
// floating ones (so that -0 and 0 differ).
QString StanRodzajow(TObiekt* p_Rekord)
{
    QStringList pola;
    for (int16_t n = 0; n < IleRodzajow; ++n) {
        QString pole = p_Rekord->PoleMaWartosc(n) ? QStringLiteral("+") : QStringLiteral("-");
        pole += p_Rekord->GetTekstowo(n);
        // Fields 6..8 hold doubles (Zmienna, Dzien, Chwila). Their bits are shown in hex, so -0
        // and 0, or two NaNs with different bits, do not compare equal.
        if (n >= 6 && n <= 8) {
            const double v = p_Rekord->GetPoleDouble(n);
            uint64_t bity = 0;
            std::memcpy(&bity, &v, sizeof v);
            pole += u'#' + QString::number(bity, 16);
        }
        pola << pole;
    }
    return pola.join(u'|');
}

}  // namespace

// Each row through the reader and through SetTekstowo field by field: the same values,
// or the same error behind the record's number; then the list written back gives the
// bytes that GetTekstowo's texts give.
TEST(ListCsvFieldKinds, ReadAndWrittenAsTheirTexts)
{
    // Each row is read once by the CSV reader and once by SetTekstowo field by field on wzor. Both
    // must give the same presence, text and bits in every field.
    const char* const wiersze[][IleRodzajow] = {
        // cut to the field's width as the text readers cut them; the other separator
        {"300", "-40000", "70000", "-2147483648", "-1", "-9223372036854775808", "-0", "06.07.2009",
         "06.07.2009 12:30:45", "5", "x"},
        {"0012", "+5", "0", "2147483647", "4294967296", "9223372036854775807", "1,5", "29.02.2024",
         "29.02.2024", "12,34", "a;b"},
        {"255", "-1", "65535", "7", "4294967295", "0", "0.1", "01.01.0001", "31.12.9999 23:59:59", "0,5", ""},
        // shapes left to the general readers
        {" 7", "$10", "0x1F", "0x7FFFFFFF", "-2147483649", "00000000000000000001", "1e3", "6.7.09",
         "06.07.2009 12", "7", "y"},
        {"", "", "", "", "", "", "123456789.123456789", "06.07.2009 18:00", "12:30", "", "z"},
        {"1", "2", "3", "4", "5", "6", " 2.5 ", "06.07.2009.", "06.07.2009 1:2", "8", "\"q\""},
    };
    // Each pair gives a field number and a text that SetTekstowo refuses for that field.
    const char* const bledne[][2] = {
        {"3", "abc"}, {"0", "300x"}, {"1", "-"}, {"5", "9223372036854775808"}, {"6", "1,5.3"},
        {"7", "32.01.2009"}, {"8", "06.07.2009 24:00"}, {"7", "29.02.2023"}, {"4", "x"},
    };
    // Builds one Windows-1250 row with ';' through the one-field routine, so texts holding ';' or
    // quotes are quoted as the writer quotes them.
    auto linia = [](const QStringList& p_Pola) {
        QByteArray wynik;
        for (qsizetype k = 0; k < p_Pola.size(); ++k) {
            if (k > 0)
                wynik += ';';
            DopiszPoleCSV(p_Pola[k], wynik, ';', tkcWin1250);
        }
        return wynik + "\r\n";
    };
    for (const auto& w : wiersze) {
        QStringList teksty;
        for (const char* t : w)
            teksty << QString::fromLatin1(t);
        SCOPED_TRACE(teksty.join(u'|').toStdString());
        WlasnyObiekt<TCsvRodzaje> wzor(NewObject<TCsvRodzaje>());
        for (int16_t n = IleRodzajow - 1; n >= 0; --n)
            wzor->SetTekstowo(n, teksty[n]);
        WlasnyObiekt<TCsvListaRodzajow> lista(NewObject<TCsvListaRodzajow>());
        Wczytaj(lista.get(), linia(teksty));
        ASSERT_EQ(lista->IleObiektow(), 1);
        EXPECT_EQ(StanRodzajow(static_cast<TObiekt*>(lista->Obiekty(0))), StanRodzajow(wzor.get()));
        QStringList zapisane;
        for (int16_t n = 0; n < IleRodzajow; ++n)
            zapisane << wzor->GetTekstowo(n);
        // Writing the read item back, with every field, must give the row built from wzor's texts.
        EXPECT_EQ(Zapisz(lista.get(), {}, ';', false, tkcWin1250, {}, true), linia(zapisane));
    }
    for (const auto& b : bledne) {
        SCOPED_TRACE(std::string(b[0]) + ": " + b[1]);
        const int16_t nr = int16_t(std::atoi(b[0]));
        WlasnyObiekt<TCsvRodzaje> wzor(NewObject<TCsvRodzaje>());
        const QString oczekiwany = Blad([&] { wzor->SetTekstowo(nr, QString::fromLatin1(b[1])); });
        // The direct setter must have failed for the reader's error to have something to match.
        ASSERT_NE(oczekiwany, QStringLiteral("(none)"));
        WlasnyObiekt<TCsvListaRodzajow> lista(NewObject<TCsvListaRodzajow>());
        // nr separators put the text in field nr: for field 5 the input is five ';' and then the
        // text. The reader must give the setter's message behind "Linia 1: ".
        EXPECT_EQ(Blad([&] { Wczytaj(lista.get(), QByteArray(nr, ';') + b[1]); }),
                  QStringLiteral("Linia 1: ") + oczekiwany);
    }
}

// Values whose texts take the general way when written (exponents, more than 15 digits,
// times, no such day), and settings with other formats and separators that need quoting.
TEST(ListCsvFieldKinds, WrittenLikeGetTekstowoWhateverTheSettings)
{
    WlasnyObiekt<TCsvListaRodzajow> lista(NewObject<TCsvListaRodzajow>());
    const double brak = std::numeric_limits<double>::quiet_NaN();
    const double nieskonczonosc = std::numeric_limits<double>::infinity();
    // Values whose texts take the general way: sums that are not exact, exponents, -0, more than
    // 15 digits, NaN and infinities.
    const double zmienne[] = {0.1 + 0.2, 1e20, 1.5e-7, -0.0, 123.456, 1e15, 999999999999999.0, -2.5,
                              brak, nieskonczonosc, -nieskonczonosc};
    // The same values go into the date field and the date-time field, including fractions,
    // negatives and values far beyond any real day.
    const double chwile[] = {45000.0, 45000.25, 0.5, -1.5, 0.0, -700000.0, 2958466.0, 1e13,
                             nieskonczonosc, -nieskonczonosc, brak};
    for (size_t i = 0; i < std::size(zmienne); ++i) {
        auto* r = static_cast<TCsvRodzaje*>(lista->DodajObiekt(nullptr));
        r->SetZmienna(zmienne[i]);
        r->SetDzien(chwile[i]);
        r->SetChwila(chwile[i]);
        r->SetCalkowita(int32_t(i) - 3);
        // Grosze is i × 1001, so i = 2 holds 2002, which its own text shows as "20,02".
        r->SetGrosze(int32_t(i) * 1001);
    }
    // One set of settings changes the date format and both separators; the other writes month
    // names.
    TFormatSettings inne = PolishLocaleFormatSettings();
    inne.ShortDateFormat = QStringLiteral("yyyy/M/d");
    inne.DateSeparator = QLatin1Char('-');
    inne.DecimalSeparator = QLatin1Char('.');
    TFormatSettings nazwy = PolishLocaleFormatSettings();
    nazwy.ShortDateFormat = QStringLiteral("d MMMM yyyy");
    for (const TFormatSettings& fs : {PolishLocaleFormatSettings(), inne, nazwy}) {
        // Changes the process-wide settings that GetTekstowo uses. They are reset at the end so
        // the tests that follow get the defaults.
        SetDefaultFormatSettings(fs);
        // '.', '-', '/' and '1' can appear inside dates and numbers, so under some settings the
        // fields holding them must be quoted.
        for (const char separator : {';', ',', '.', '-', '/', '1'}) {
            SCOPED_TRACE(fs.ShortDateFormat.toStdString() + " " + separator);
            QByteArray oczekiwane;
            for (int32_t i = 0; i < lista->IleObiektow(); ++i) {
                for (int16_t n = 0; n < IleRodzajow; ++n) {
                    if (n > 0)
                        oczekiwane += separator;
                    DopiszPoleCSV(lista->Obiekty(i)->GetTekstowo(n), oczekiwane, separator, tkcWin1250);
                }
                oczekiwane += "\r\n";
            }
            // Every field of every row must come out as GetTekstowo's text, quoted by the
            // one-field routine.
            EXPECT_EQ(Zapisz(lista.get(), {}, separator, false, tkcWin1250, {}, true), oczekiwane);
            // The chosen fields take the same way.
            QByteArray wybrane;
            for (int32_t i = 0; i < lista->IleObiektow(); ++i) {
                DopiszPoleCSV(lista->Obiekty(i)->GetTekstowo(8), wybrane, separator, tkcWin1250);
                wybrane += separator;
                DopiszPoleCSV(lista->Obiekty(i)->GetTekstowo(3), wybrane, separator, tkcWin1250);
                wybrane += "\r\n";
            }
            // Chosen fields 8 and 3, in that order, follow the same texts.
            EXPECT_EQ(Zapisz(lista.get(), {8, 3}, separator), wybrane);
        }
    }
    // Restores the defaults that SetDefaultFormatSettings replaced.
    ResetDefaultFormatSettings();
}
