// Writes the seed corpus of the record fuzz targets: for each seed, the selector byte
// (root class and stream kind, see fuzz_records.h) followed by a binary stream or a text
// written from records built here, plus hand-written texts for the paths the writer never
// takes (unknown fields and objects, previous names, simple values for object fields).
// Usage: fuzz_seeds <directory>   (writes <directory>/record_binary, /record_text, /container
// and the array-of-const seeds)
#include "objectmodel/core/array_of_const.h"
#include "objectmodel/records/record.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/readers_writers/text_form.h"
#include "objectmodel/objectmodel_units.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list.h"
#include "tests/fuzz/fuzz_records.h"
#include "tests/objectmodel/test_records.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

// Output root, set once in main before any seed is written; ZapiszPlik builds every path from it.
QString Katalog;

// Writes Katalog/p_Cel/p_Nazwa as the selector byte followed by p_Tresc, creating the subdirectory
// first; a file that cannot be opened ends the program with status 1.
void ZapiszPlik(const char* p_Cel, const QString& p_Nazwa, uint8_t p_Wybor, const QByteArray& p_Tresc)
{
    const QString katalog = Katalog + QLatin1Char('/') + QLatin1String(p_Cel);
    QDir().mkpath(katalog);
    QFile plik(katalog + QLatin1Char('/') + p_Nazwa);
    if (!plik.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(plik.fileName()));
        std::exit(1);
    }
    plik.write(QByteArray(1, char(p_Wybor)) + p_Tresc);
}

// Both forms of a record filled by p_Wypelnij, for the class of selector p_Wybor.
void Nasiono(const QString& p_Nazwa, uint8_t p_Wybor, const std::function<void(TObiekt&)>& p_Wypelnij)
{
    // The root comes from the same selector the targets read, so each seed's class matches the
    // root a target builds from its first byte.
    fuzz::TKorzen o(fuzz::NowyKorzen(p_Wybor));
    p_Wypelnij(*o);
    TMemoryStream binarny;
    o->ZapiszWStrumieniu(&binarny, nullptr);
    ZapiszPlik("record_binary", p_Nazwa, p_Wybor, binarny.Bytes());
    TMemoryStream tekst;
    o->ZapiszTekstowo(&tekst, nullptr);
    ZapiszPlik("record_text", p_Nazwa, p_Wybor, tekst.Bytes());
    // Containers (see container_fuzz.cpp): the options byte, then the selector and the file.
    for (const uint8_t bajt : {0x00, 0x41, 0x42, 0x43, 0x08, 0x4C, 0x50, 0x2A, 0x45}) {
        // Bits 0-1 pass through; bit 2 becomes 0x40, bit 3 0x80, bit 4 0x100 and bit 5 0x10, and
        // bit 6 picks the id. For 0x2A: 2 | 0x80 | 0x10 gives 0x92 with no id; for 0x4C: 0x40 |
        // 0x80 gives 0xC0 with id ABC.
        int16_t opcje = int16_t(bajt & 3);
        opcje |= int16_t((bajt & 0x04 ? 0x40 : 0) | (bajt & 0x08 ? 0x80 : 0) | (bajt & 0x10 ? 0x100 : 0) |
                         (bajt & 0x20 ? 0x10 : 0));
        const QString id = (bajt & 0x40) ? QStringLiteral("ABC") : QString();
        TMemoryStream kontener;
        o->ZapiszWPliku(QString(), id, opcje, QString(), QByteArrayLiteral("klucz fuzz"), &kontener);
        // The file name takes the byte as two hex digits, e.g. osoba_pelna_4c, and the content is
        // the options byte, the root selector, then the container.
        ZapiszPlik("container", p_Nazwa + QStringLiteral("_%1").arg(bajt, 2, 16, QLatin1Char('0')), bajt,
                   QByteArray(1, char(p_Wybor)) + kontener.Bytes());
    }
}

void WypelnijOsobe(TObiekt& r)
{
    // The cast holds only because every caller passes selector 0 or 4, both of which build
    // TTestOsoba.
    auto& o = static_cast<TTestOsoba&>(r);
    // Values reach the edges: non-ASCII letters, a control byte and a quote in Symbol, negative
    // and maximal integers, 4000000000 above the signed 32-bit range and -9000000000 beyond 32
    // bits.
    o.SetNazwisko(QString::fromUtf8("Żółć"));
    o.SetImie(QString::fromUtf8("Józef"));
    o.SetSymbol(QByteArray("S\x01'q", 4));
    o.SetAktywny(1);
    o.SetWiek(-42);
    o.SetStopien(uint8_t(200));
    o.SetNumer(int16_t(-300));
    o.SetFlagi(uint16_t(65535));
    o.SetLicznik(uint32_t(4000000000u));
    o.SetDuzy(int64_t(-9000000000LL));
    o.SetKwota(1234.5);
    o.SetUrodzony(36526.0);
    o.SetGodzina(0.75);
    o.SetChwila(45000.25);
    o.Adres()->SetUlica(QString::fromUtf8("Długa 5\r\n"));
    o.Adres()->SetKod(QStringLiteral("00-950"));
    // Szef points at the record itself and Znajomy at its own Adres, so both written forms carry
    // references back into the same tree.
    o.SetSzef(&o);
    o.SetZnajomy(o.Adres());
    o.SetUwagi(QStringLiteral("x'y\"z"));
}

}  // namespace

// Both forms of an array-of-const list (selector 0x20: seekable stream, depth limit 17).
void NasionoListy(const QString& p_Nazwa, const TVarRecArray& p_Elementy)
{
    TObjectPtr<TArrayOfConst> lista(NewObject<TArrayOfConst>());
    lista->DolaczParam(p_Elementy);
    TMemoryStream binarny;
    TZapisywaczDanych z;
    lista->WykonajZapis(&binarny, &z);
    ZapiszPlik("array_of_const_binary", p_Nazwa, 0x20, binarny.Bytes());
    TMemoryStream tekst;
    {
        TZapisywaczTekstu zt(&tekst);
        lista->WykonajZapisTekstowy(&zt);
        zt.Flush();
    }
    ZapiszPlik("array_of_const_text", p_Nazwa, 0x20, tekst.Bytes() + "\r\nend");
}

void NasionaList()
{
    NasionoListy(QStringLiteral("pusta"), {});
    // Covers plain values, each string and character kind, currency, a class, and null class and
    // null object entries.
    NasionoListy(QStringLiteral("proste"),
                 {TVarRec(-7), TVarRec(true), TVarRec('x'), TVarRec(0.1), TVarRec(-1.5e300),
                  TVarRec::ShortString("krótki"), TVarRec::PChar("pchar"), TVarRec(QChar(0x0105)),
                  TVarRec::PWideChar(QStringLiteral("źdźbło")), TVarRec(QByteArray("ansi")),
                  TVarRec(Currency::FromUnits(12345)), TVarRec::WideString(QStringLiteral("szeroki")),
                  TVarRec(int64_t(-9000000000)), TVarRec(QStringLiteral("zażółć")),
                  TVarRec(TObiektBazowy::Class()), TVarRec(TClass(nullptr)), TVarRec(static_cast<TObject*>(nullptr))});
    // Both nested objects stay owned by their TObjectPtr until the seed is written, since the list
    // receives only raw TObject pointers to them.
    TObjectPtr<TArrayOfConst> wewn(NewObject<TArrayOfConst>());
    wewn->DolaczParam({TVarRec(1), TVarRec(QStringLiteral("a"))});
    TObjectPtr<TTestAdres> adres(NewObject<TTestAdres>());
    adres->SetUlica(QStringLiteral("Długa"));
    NasionoListy(QStringLiteral("zagniezdzone"),
                 {TVarRec(static_cast<TObject*>(wewn.get())), TVarRec(static_cast<TObject*>(adres.get()))});
}

int main(int argc, char** argv)
{
    // The units stay started for the whole of main, so every seed below is built with them
    // running.
    TUnitsRunning moduly(UnitsThroughObjectModel(), false);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <directory>\n");
        return 2;
    }
    Katalog = QString::fromLocal8Bit(argv[1]);

    Nasiono(QStringLiteral("osoba_pusta"), 0, [](TObiekt&) {});
    Nasiono(QStringLiteral("osoba_pelna"), 0, WypelnijOsobe);
    // Selector 4 still builds TTestOsoba (4 & 3 is 0) but sets bit 2, giving a seed for the
    // one-way stream.
    Nasiono(QStringLiteral("osoba_pelna_strumien_jednokierunkowy"), 4, WypelnijOsobe);
    Nasiono(QStringLiteral("pracownik"), 1, [](TObiekt& r) {
        auto& o = static_cast<TTestPracownik&>(r);
        o.SetNazwisko(QStringLiteral("Nowak"));
        o.SetStanowisko(QStringLiteral("kierownik"));
        o.SetPensja(5000.0);
        o.SetWiek(40);
    });
    Nasiono(QStringLiteral("wezly"), 2, [](TObiekt& r) {
        auto* w = static_cast<TTestWezel*>(&r);
        // Each pass names the current node and steps to its Dziecko, so the names w0 to w4 go down
        // five levels.
        for (int i = 0; i < 5; ++i) {
            w->SetNazwa(QStringLiteral("w%1").arg(i));
            w = w->Dziecko();
        }
    });
    Nasiono(QStringLiteral("z_wartoscia"), 3, [](TObiekt& r) {
        auto& o = static_cast<TTestZWartoscia&>(r);
        o.Pole()->Set_Value_(QStringLiteral("abc"));
        o.Adres()->SetMiasto(QStringLiteral("Kraków"));
        o.SetOpis(QStringLiteral("o"));
        o.Linie()->Add(QStringLiteral("pierwsza"));
        o.Linie()->Add(QString::fromUtf8("druga – ż"));
    });

    // Texts that only another version of a class writes.
    ZapiszPlik("record_text", QStringLiteral("nieznane_pola"), 0,
               "object TTestOsoba\r\nNazwisko='A'\r\nDawne='ab' +\r\n 'cd'#13#10 +\r\n \"ef\"\r\nStare=-12\r\n"
               "object Dawny\r\n object W\r\n  Z=1\r\n end\r\n Q=end\r\nend\r\nobject Adres\r\n Ulica='U'\r\nend\r\n"
               "Znajomy=4\r\nSzef=1\r\nWiek=7\r\nend");
    ZapiszPlik("record_text", QStringLiteral("poprzednia_nazwa"), 1,
               "object TTestPracownik\r\nFunkcja='kierownik'\r\nPensja=1.5\r\nend");
    ZapiszPlik("record_text", QStringLiteral("wartosc_prosta"), 3,
               "object TTestZWartoscia\r\nPole='abc' + 'd'\r\nOpis=\"o\"\r\nend");
    // List seeds come last and use their own fixed selector rather than a record class.
    NasionaList();
    return 0;
}
