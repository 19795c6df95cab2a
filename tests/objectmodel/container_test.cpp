// The file container (ZapiszWPliku / WczytajZPliku), the whole-document XML entry
// points and the resource constants: byte layouts, round trips, wrapped errors, and the
// guards against damaged or hostile containers.
#include "foundation/cipher.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/value_text.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/readers_writers/xml_writer.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/streams.h"
#include "tests/objectmodel/test_records.h"
#include "tests/objectmodel/value_field_support.h"
#include "tests/support/child_process.h"
#include "tests/support/file_faults.h"
#include "tests/support/owned_objects.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using polatest::Bajty;
using polatest::Hex;

// zlib data (RFC 1950) of the bytes at level 9: qCompress without its size prefix.
QByteArray Zlib(const QByteArray& bajty)
{
    // qCompress puts a four-byte big-endian length of the uncompressed data before its output.
    // Dropping those four bytes leaves the plain zlib stream. The compressed payloads are compared
    // against that stream, and the resource test registers it.
    return qCompress(bajty, 9).mid(4);
}

QByteArray Inflate(const QByteArray& zlib)
{
    // Pulls the data through TDecompressionStream in 4 KB pieces until Read returns 0, so the
    // inflated size never has to be known in advance. This is the Odwrot used by the compressed
    // layout cases.
    TMemoryStream zrodlo;
    zrodlo.SetBytes(zlib);
    TDecompressionStream d(zrodlo);
    TMemoryStream wynik;
    char porcja[4096];
    for (int32_t ile; (ile = d.Read(porcja, sizeof porcja)) > 0;)
        wynik.WriteBuffer(porcja, ile);
    return wynik.Bytes();
}

QByteArray Odszyfruj(const QByteArray& bajty, const QByteArray& klucz)
{
    TMemoryStream s;
    s.SetBytes(bajty);
    // Decryption works in place on the memory stream, so the stream's bytes afterwards are the
    // plain form. The layout test and the default-key test use this to look inside encrypted
    // payloads.
    DecryptStreamWithKey(s, klucz);
    return s.Bytes();
}

QByteArray Plik(const QString& nazwa)
{
    QFile f(nazwa);
    // A file that cannot be opened yields the literal text "(missing)". A comparison with expected
    // contents then fails with a readable value rather than matching an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void ZapiszBajty(const QString& nazwa, const QByteArray& bajty)
{
    QFile f(nazwa);
    // A failed ASSERT inside a void helper returns only from this helper. The calling test carries
    // on, and the file keeps whatever it held before.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bajty);
}

// A stream that only goes forwards and cannot tell its size: a pipe, a socket, a
// decompressing stream. Going back or asking the size raises.
class TStrumienJednokierunkowy : public TStream {
public:
    explicit TStrumienJednokierunkowy(QByteArray bajty) : FBajty(std::move(bajty)) {}
    // Hands out up to count bytes from the current position and moves the position on. At the end
    // it returns 0, which the readers take as the end of the data.
    int32_t Read(void* buffer, int32_t count) override
    {
        // Example: with 10 bytes held and the position at 8, a request for 4096 bytes gets 2.
        const int32_t ile = int32_t(std::min<qsizetype>(count, FBajty.size() - FPoz));
        memcpy(buffer, FBajty.constData() + FPoz, size_t(ile));
        FPoz += ile;
        return ile;
    }
    // Every write raises EWriteError with the message "read-only". The XML entry-point test
    // expects exactly that text inside the file-write wrapping.
    int32_t Write(const void*, int32_t) override { throw EWriteError(QStringLiteral("read-only")); }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        // Only a zero move from the current position is allowed, which lets a caller ask where it
        // is. Any real seek raises, including a seek back to the start.
        if (origin != TSeekOrigin::soCurrent || offset != 0)
            throw EStreamError(QStringLiteral("cannot seek"));
        return FPoz;
    }
    // Size always raises, so any reader that needs the total length to size a buffer fails here.
    int64_t Size() override { throw EStreamError(QStringLiteral("size unknown")); }

private:
    QByteArray FBajty;
    qsizetype FPoz = 0;
};

Wlasny<TTestOsoba> Osoba()
{
    // The names and the city carry Polish letters, so every form's text encoding is exercised.
    // Znajomy points back at the object itself, and after a read it must point at the read object
    // rather than the original.
    Wlasny<TTestOsoba> o = Nowy<TTestOsoba>();
    o->SetNazwisko(U("Wiśniewska"));
    o->SetImie(U("Żaneta"));
    o->SetWiek(41);
    o->SetKwota(12.5);
    o->Adres()->SetMiasto(U("Łódź"));
    o->SetZnajomy(o.get());
    return o;
}

// The whole text form with every field: two trees are equal when these are.
std::string Tekst(TObiektBazowy* o)
{
    return o->JakoStringZChwilowymi(false).toStdString();
}

// Reads a compressed binary container into an object of the class with 256 MB of
// address space to spare: 0 when it fails with a read error, else a code telling what
// happened. For a death test.
int CzytajZMalaPamiecia(const QByteArray& p_Plik, TKlasaObiektu p_Klasa)
{
    // The first number in /proc/self/statm is the process's current address space in pages. The
    // limit below is that amount plus 256 MB. A gigabyte allocation must therefore fail, while
    // reading the small forged file still fits.
    FILE* statm = std::fopen("/proc/self/statm", "r");
    long strony = 0;
    if (!statm || std::fscanf(statm, "%ld", &strony) != 1)
        return 2;
    std::fclose(statm);
    // Example: with 4096-byte pages and 50000 pages in use, the limit is 50000 * 4096 + 268435456
    // = 473235456 bytes.
    const rlim_t limit = rlim_t(strony) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
    const rlimit r{limit, limit};
    // The soft and hard limits are set alike, so the child cannot raise the limit again.
    setrlimit(RLIMIT_AS, &r);
    TMemoryStream s;
    s.SetBytes(p_Plik);
    Wlasny<TObiektBazowy> w(p_Klasa->TworzInstancje(nullptr));
    try {
        // Option 0x80 with an empty identifier means compressed binary with no prefix. That
        // matches the bare zlib data the caller builds.
        w->WczytajZPliku(QString(), QString(), 0x80, QByteArray(), &s);
    } catch (const EReadError&) {
        return 0;
    } catch (...) {
        return 3;
    }
    return 4;
}

class Kontener : public ::testing::Test {
protected:
    QString Nazwa(const char* plik) const { return FKatalog->filePath(QString::fromLatin1(plik)); }
    // Lists regular files only. The tests use it to prove that a save left no temporary file
    // beside the target.
    QStringList PlikiWKatalogu() const { return QDir(FKatalog->path()).entryList(QDir::Files); }

    // QTemporaryDir removes its folder when destroyed, so every test starts in a fresh, empty
    // folder. The death test resets this pointer itself before _exit.
    std::unique_ptr<QTemporaryDir> FKatalog = testsupport::ScratchDir();
};

// --- layouts -------------------------------------------------------------------------------

TEST_F(Kontener, PrefixesAndPayloadsByteForByte)
{
    auto o = Osoba();
    TMemoryStream binarny;
    o->ZapiszWStrumieniu(&binarny, nullptr);
    TMemoryStream tekstowy;
    o->ZapiszTekstowo(&tekstowy, nullptr);
    const QByteArray xml = o->ZapiszWStringuXML();
    const QByteArray klucz = "tajne";

    // Each case gives a form and options, the exact bytes expected before the payload, and a way
    // to undo the payload. The undone payload must equal what the stream writers produce directly,
    // so the container adds only the prefix and the transform. Binary forms put the UTF-8 mark
    // before the identifier. The text form writes the identifier bare. XML and an empty identifier
    // write no prefix. Encryption is applied last, after compression.
    const struct {
        const char* Nazwa;
        const char* Id;
        int16_t Opcje;
        QByteArray Prefiks;
        // The payload after the prefix, undone back to the form's bytes.
        std::function<QByteArray(const QByteArray&)> Odwrot;
        QByteArray Forma;
    } przypadki[] = {
        {"binary", "ABC", 0, Bajty({0xEF, 0xBB, 0xBF, 0x41, 0x42, 0x43}), nullptr, binarny.Bytes()},
        {"one letter", "A", 0, Bajty({0xEF, 0xBB, 0xBF, 0x41}), nullptr, binarny.Bytes()},
        {"no identifier", "", 0, QByteArray(), nullptr, binarny.Bytes()},
        {"text", "ABC", 1, QByteArray("ABC"), nullptr, tekstowy.Bytes()},
        {"XML writes no identifier", "ABC", 2, QByteArray(), nullptr, xml},
        {"compressed", "ABC", 0x80, Bajty({0xEF, 0xBB, 0xBF, 0x41, 0x42, 0x43}), Inflate, binarny.Bytes()},
        {"encrypted", "ABC", 0x41, QByteArray("ABC"), [&](const QByteArray& b) { return Odszyfruj(b, klucz); },
         tekstowy.Bytes()},
        {"compressed and encrypted", "ABC", 0xC0, Bajty({0xEF, 0xBB, 0xBF, 0x41, 0x42, 0x43}),
         [&](const QByteArray& b) { return Inflate(Odszyfruj(b, klucz)); }, binarny.Bytes()},
    };
    // Each case is written to memory, cut at the prefix length and compared. It is then read back
    // with the same identifier, options and key, and compared field by field.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        TMemoryStream s;
        o->ZapiszWPliku(QStringLiteral("x"), QString::fromLatin1(p.Id), p.Opcje, QString(), klucz, &s);
        const QByteArray plik = s.Bytes();
        // ASSERT stops the case at a wrong prefix, because the payload cut after it would mean
        // nothing.
        ASSERT_EQ(Hex(plik.left(p.Prefiks.size())), Hex(p.Prefiks));
        const QByteArray ladunek = plik.mid(p.Prefiks.size());
        EXPECT_EQ(Hex(p.Odwrot ? p.Odwrot(ladunek) : ladunek), Hex(p.Forma));

        Wlasny<TTestOsoba> wczytana = Nowy<TTestOsoba>();
        // Writing leaves the position at the end, so the stream is rewound before the reader
        // starts.
        s.SetPosition(0);
        wczytana->WczytajZPliku(QStringLiteral("x"), QString::fromLatin1(p.Id), p.Opcje, klucz, &s);
        EXPECT_EQ(Tekst(wczytana.get()), Tekst(o.get()));
    }
}

TEST_F(Kontener, CompressionIsZlibAtTheHighestLevel)
{
    auto o = Osoba();
    TMemoryStream s;
    // 0x81 is the text form with compression, and an empty identifier writes no prefix. The first
    // two bytes of the stream are therefore the zlib header itself.
    o->ZapiszWPliku(QString(), QString(), 0x81, QString(), QByteArray(), &s);
    // CMF 0x78 (deflate, 32 KB window), FLG 0xDA (level 9).
    EXPECT_EQ(Hex(s.Bytes().left(2)), "78 DA");
}

TEST_F(Kontener, AnsiOptionWritesNoMarkAndReadsBackEitherWay)
{
    auto o = Osoba();
    const QByteArray ansi = StringNaWin1250(U("Wiśniewska"));
    const QByteArray utf8 = U("Wiśniewska").toUtf8();
    // 0x100 writes the text in Windows-1250 with a bare identifier. Option 0 writes the UTF-8 mark
    // and UTF-8 text.
    for (const int16_t zapis : {int16_t(0), int16_t(0x100)}) {
        SCOPED_TRACE(zapis);
        TMemoryStream s;
        o->ZapiszWPliku(QString(), QStringLiteral("ABC"), zapis, QString(), QByteArray(), &s);
        const QByteArray plik = s.Bytes();
        EXPECT_EQ(plik.startsWith("ABC"), zapis == 0x100);
        EXPECT_EQ(plik.contains(ansi), zapis == 0x100);
        EXPECT_EQ(plik.contains(utf8), zapis == 0);
        // Each file is read back with both options and must give the same name. The reader
        // therefore goes by what it finds in the file, not by the option it is given.
        for (const int16_t odczyt : {int16_t(0), int16_t(0x100)}) {
            Wlasny<TTestOsoba> w = Nowy<TTestOsoba>();
            s.SetPosition(0);
            w->WczytajZPliku(QString(), QStringLiteral("ABC"), odczyt, QByteArray(), &s);
            EXPECT_EQ(w->Nazwisko(), U("Wiśniewska"));
        }
    }
}

TEST_F(Kontener, ResourceFileForm)
{
    auto o = Osoba();
    TMemoryStream tekstowy;
    o->ZapiszTekstowo(&tekstowy, nullptr);
    TMemoryStream s;
    o->ZapiszWPliku(QString(), QStringLiteral("Dane"), 3, QString(), QByteArray(), &s);
    const QByteArray plik = s.Bytes();
    const int32_t rozmiar = int32_t(tekstowy.Size());
    // The expected header is 0xFF 0x0A 0x00, then the identifier upper-cased ("Dane" becomes
    // "DANE") with a closing zero, then 0x30 0x10.
    QByteArray naglowek = Bajty({0xFF, 0x0A, 0x00}) + "DANE" + Bajty({0x00, 0x30, 0x10});
    // Next comes the text payload's size in four little-endian bytes. Example: a payload of 300
    // bytes gives 2C 01 00 00.
    naglowek += Bajty({uint8_t(rozmiar), uint8_t(rozmiar >> 8), uint8_t(rozmiar >> 16), uint8_t(rozmiar >> 24)});
    EXPECT_EQ(Hex(plik.left(naglowek.size())), Hex(naglowek));
    EXPECT_EQ(plik.mid(naglowek.size()), tekstowy.Bytes());

    // The resource form is read back through a forward-only stream, so the reader must manage
    // without Seek or Size.
    TStrumienJednokierunkowy wstecz(plik);
    Wlasny<TTestOsoba> w = Nowy<TTestOsoba>();
    w->WczytajZPliku(QString(), QStringLiteral("Dane"), 3, QByteArray(), &wstecz);
    EXPECT_EQ(Tekst(w.get()), Tekst(o.get()));
}

TEST_F(Kontener, FileRoundTripEveryFormAndOption)
{
    auto o = Osoba();
    const QString nazwa = Nazwa("osoba.dat");
    // Forms 0 to 3 are crossed with each single option, the pairs 0xC0, and 0x1F0, which sets
    // every option bit from 0x10 to 0x100. That makes 32 saves over one file with the key "k".
    for (const int16_t forma : {0, 1, 2, 3}) {
        for (const int16_t opcje : {0x00, 0x10, 0x20, 0x40, 0x80, 0xC0, 0x100, 0x1F0}) {
            const int16_t typ = int16_t(forma | opcje);
            SCOPED_TRACE(typ);
            o->ZapiszWPliku(nazwa, QStringLiteral("OSOBA"), typ, QString(), QByteArray("k"));
            Wlasny<TTestOsoba> w = Nowy<TTestOsoba>();
            w->WczytajZPliku(nazwa, QStringLiteral("OSOBA"), typ, QByteArray("k"));
            EXPECT_EQ(w->Nazwisko(), o->Nazwisko());
            EXPECT_EQ(w->Adres()->Miasto(), U("Łódź"));
            // The self-reference must come back pointing at the read object.
            EXPECT_EQ(w->Znajomy(), w.get());
        }
    }
    // After all 32 saves only the target file exists, so no save leaves a temporary file behind.
    EXPECT_EQ(PlikiWKatalogu(), QStringList{QStringLiteral("osoba.dat")});
}

// A pointer to an empty nested record: no form writes the record, so every form drops
// the pointer alike, and what is read back writes the same bytes again.
TEST_F(Kontener, PointerToAnEmptyNestedRecordIsDroppedByEveryForm)
{
    auto o = Nowy<TTestOsoba>();
    o->SetNazwisko(U("Nowak"));
    // Field 16 is a TPoleWskObiektu. It is pointed at the object's own Adres and flagged as having
    // a value, even though that record holds nothing.
    static_cast<TPoleWskObiektu*>(o->GetPola(16))->UstawWartosc(o->Adres());
    o->UstawMaWartoscPola(16, true);
    // 0x12 is the text form with option 0x10.
    for (const int16_t forma : {0, 1, 2, 0x12}) {
        SCOPED_TRACE(forma);
        TMemoryStream s;
        o->ZapiszWPliku(QString(), QString(), forma, QString(), QByteArray(), &s);
        Wlasny<TTestOsoba> w = Nowy<TTestOsoba>();
        s.SetPosition(0);
        w->WczytajZPliku(QString(), QString(), forma, QByteArray(), &s);
        EXPECT_EQ(w->Nazwisko(), U("Nowak"));
        EXPECT_FALSE(w->PoleMaWartosc(16));
        EXPECT_EQ(w->Znajomy(), nullptr);
        TMemoryStream znowu;
        w->ZapiszWPliku(QString(), QString(), forma, QString(), QByteArray(), &znowu);
        // Writing the read object again gives the same bytes. Dropping the pointer therefore loses
        // nothing the first write kept.
        EXPECT_EQ(znowu.Bytes().toStdString(), s.Bytes().toStdString());
    }
}

TEST_F(Kontener, EmptyKeyMeansTheDefaultKeySetting)
{
    auto o = Osoba();
    // The default key is a process-wide setting. It is cleared again before any check, so later
    // tests run without it.
    SetDefaultCipherKey("klucz z ustawien");
    TMemoryStream s;
    // 0x41 with an empty identifier is encrypted text with no prefix, so the whole stream is
    // ciphertext.
    o->ZapiszWPliku(QString(), QString(), 0x41, QString(), QByteArray(), &s);
    const QByteArray odszyfrowane = Odszyfruj(s.Bytes(), "klucz z ustawien");
    SetDefaultCipherKey(QByteArray());
    // Decrypting with the default key must yield the text form, which begins with "object" and the
    // class name.
    EXPECT_TRUE(odszyfrowane.startsWith("object TTestOsoba")) << odszyfrowane.left(40).toStdString();
}

// A source that cannot go back nor tell its size: the mark test, the encrypted rest and
// the decompression all manage with reading forwards.
TEST_F(Kontener, ForwardOnlySourcesReadEveryOption)
{
    auto o = Osoba();
    for (const int16_t forma : {0, 1, 2}) {
        for (const int16_t opcje : {0x00, 0x40, 0x80, 0xC0, 0x100}) {
            // Identifiers of three, one and no letters are used. Each file is written to memory
            // and read back only through TStrumienJednokierunkowy.
            for (const char* id : {"A", "ABC", ""}) {
                const int16_t typ = int16_t(forma | opcje);
                SCOPED_TRACE(std::to_string(typ) + " " + id);
                TMemoryStream s;
                o->ZapiszWPliku(QString(), QString::fromLatin1(id), typ, QString(), QByteArray(), &s);
                TStrumienJednokierunkowy zrodlo(s.Bytes());
                Wlasny<TTestOsoba> w = Nowy<TTestOsoba>();
                EXPECT_NO_THROW(w->WczytajZPliku(QString(), QString::fromLatin1(id), typ, QByteArray(), &zrodlo));
                EXPECT_EQ(Tekst(w.get()), Tekst(o.get()));
            }
        }
    }
}

// --- errors ----------------------------------------------------------------------------------

TEST_F(Kontener, WrongPrefixesAndShortFilesAreWrongTypes)
{
    const QString nazwa = Nazwa("k.dat");
    // Every read failure is wrapped in the read error's text: the file name, a carriage return,
    // then the inner message.
    const QString wrap = U("Błąd odczytu pliku %1:\r").arg(nazwa);
    const struct {
        const char* Nazwa;
        QByteArray Plik;
        int16_t Typ;
        const char* Id;
        const char* Blad;
    } przypadki[] = {
        {"other identifier", Bajty({0xEF, 0xBB, 0xBF}) + "ABC" + "rest", 0, "XYZ",
         "Niewłaściwy typ pliku: \"ABC\" zamiast \"XYZ\""},
        {"other identifier, text", "ABCobject", 1, "XYZ", "Niewłaściwy typ pliku: \"ABC\" zamiast \"XYZ\""},
        {"short file", "AB", 0, "ABC", "Niewłaściwy typ pliku: \"AB\" zamiast \"ABC\""},
        {"empty file", "", 1, "ABC", "Niewłaściwy typ pliku: \"\" zamiast \"ABC\""},
        {"mark only", Bajty({0xEF, 0xBB, 0xBF}), 0, "ABC", "Niewłaściwy typ pliku: \"\" zamiast \"ABC\""},
        {"cut mark", Bajty({0xEF, 0xBB}), 0, "A", "Niewłaściwy typ pliku: \"ď»\" zamiast \"A\""},
    };
    // A short or empty file reports what it did find. A file holding only the mark reports an
    // empty identifier. A two-byte cut mark is reported as those bytes, not taken as a mark.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        // Each case overwrites the same file before it is read.
        ZapiszBajty(nazwa, p.Plik);
        Wlasny<TTestOsoba> w = Nowy<TTestOsoba>();
        EXPECT_EQ(KomunikatWyjatku<QVException>(
                      [&] { w->WczytajZPliku(nazwa, QString::fromLatin1(p.Id), p.Typ); }),
                  wrap + U(p.Blad));
    }
}

TEST_F(Kontener, WrongKeyAndDamagedEncryptionFailWrapped)
{
    auto o = Osoba();
    const QString nazwa = Nazwa("k.dat");
    o->ZapiszWPliku(nazwa, QStringLiteral("ABC"), 0xC0, QString(), QByteArray("dobry klucz"));
    Wlasny<TTestOsoba> w = Nowy<TTestOsoba>();
    bool zlapany = false;
    try {
        // With the wrong key only the wrapping is checked. The inner message depends on how the
        // wrongly decrypted bytes fail.
        w->WczytajZPliku(nazwa, QStringLiteral("ABC"), 0xC0, QByteArray("inny klucz"));
    } catch (const Exception& e) {
        zlapany = true;
        EXPECT_TRUE(e.Message().startsWith(U("Błąd odczytu pliku %1:\r").arg(nazwa))) << e.Message().toStdString();
    }
    EXPECT_TRUE(zlapany);

    // A rest that is not whole cipher blocks is refused before any decryption.
    const QByteArray plik = Plik(nazwa);
    // The file is cut by 3 bytes. In the message, the six-byte prefix (mark plus ABC) is not
    // counted, so the number is the length of the encrypted rest. Example: a 1030-byte file cut to
    // 1027 reports 1021.
    ZapiszBajty(nazwa, plik.left(plik.size() - 3));
    EXPECT_EQ(KomunikatWyjatku<QVException>(
                  [&] { w->WczytajZPliku(nazwa, QStringLiteral("ABC"), 0xC0, QByteArray("dobry klucz")); }),
              U("Błąd odczytu pliku %1:\rNiewłaściwa długość danych zaszyfrowanych (%2)")
                  .arg(nazwa)
                  .arg(plik.size() - 6 - 3));
}

TEST_F(Kontener, OpenAndCreateFailuresNameTheFile)
{
    auto o = Osoba();
    const QString brak = Nazwa("brak.dat");
    // Opening a missing file raises EFCreateError with the open prefix and the file name.
    const QString odczyt = KomunikatWyjatku<EFCreateError>([&] { o->WczytajZPliku(brak, QString(), 0); });
    EXPECT_TRUE(odczyt.startsWith(U("Błąd otwarcia pliku %1:\r").arg(brak))) << odczyt.toStdString();

    const QString wBrakujacymKatalogu = Nazwa("nie/ma/k.dat");
    const QString zapis = KomunikatWyjatku<EFCreateError>([&] { o->ZapiszWPliku(wBrakujacymKatalogu, QString(), 0); });
    EXPECT_TRUE(zapis.startsWith(U("Błąd utworzenia pliku %1:\r").arg(wBrakujacymKatalogu))) << zapis.toStdString();
    // Creating a file in a missing folder adds a reason after the prefix, so the message is longer
    // than the prefix alone.
    EXPECT_GT(zapis.size(), U("Błąd utworzenia pliku %1:\r").arg(wBrakujacymKatalogu).size());
}

// The rename of a save needs only the folder's permission; a file the user made
// read-only is refused with the creation error, as opening it for writing would be. As
// an ordinary user in a folder of theirs (root may write any file).
TEST_F(Kontener, ReadOnlyFileIsRefusedByEveryWholeFileSave)
{
    auto o = Osoba();
    const QString nazwa = Nazwa("tylko-do-odczytu.dat");
    ZapiszBajty(nazwa, "OLD");
    // The file is made read-only. Every save below must refuse it, even though the folder would
    // allow a rename over it.
    ASSERT_EQ(::chmod(QFile::encodeName(nazwa).constData(), 0444), 0);
    const struct {
        const char* Opis;
        std::function<void()> Zapis;
    } zapisy[] = {
        {"binary container", [&] { o->ZapiszWPliku(nazwa, QStringLiteral("ABC"), 0); }},
        {"text container", [&] { o->ZapiszWPliku(nazwa, QStringLiteral("ABC"), 1); }},
        {"XML container", [&] { o->ZapiszWPliku(nazwa, QString(), 2); }},
        {"resource container", [&] { o->ZapiszWPliku(nazwa, QStringLiteral("ABC"), 3); }},
        {"compressed and encrypted", [&] { o->ZapiszWPliku(nazwa, QStringLiteral("ABC"), 0xC0, QString(), "k"); }},
        {"XML document", [&] { o->ZapiszWPlikuXML(nazwa); }},
    };
    // The folder is handed to an unprivileged user, and the saves run in a child process as that
    // user, because root ignores mode 0444.
    testsupport::HandToUnprivilegedUser(FKatalog->path());
    const QString odpowiedz = testsupport::InUnprivilegedChild([&]() -> QString {
        QString bledy;
        for (const auto& z : zapisy) {
            // Mismatches are collected as text, so one wrong form does not hide the others. The
            // text goes back to the parent as the child's answer.
            const QString blad = KomunikatWyjatku<EFCreateError>(z.Zapis);
            if (!blad.startsWith(U("Błąd utworzenia pliku %1:\r").arg(nazwa)))
                bledy += QString::fromLatin1(z.Opis) + QStringLiteral(": ") + blad + QLatin1Char('\n');
        }
        // The same saves in the same folder go through.
        o->ZapiszWPliku(Nazwa("nowy.dat"), QStringLiteral("ABC"), 0);
        return bledy;
    });
    EXPECT_TRUE(odpowiedz.isEmpty()) << odpowiedz.toStdString();
    // The old contents survive. Apart from the new file, nothing else appears in the folder.
    EXPECT_EQ(Plik(nazwa), "OLD");
    EXPECT_EQ(PlikiWKatalogu(), (QStringList{QStringLiteral("nowy.dat"), QStringLiteral("tylko-do-odczytu.dat")}));
}

TEST_F(Kontener, FormOutsideTheFourRaisesOnWritingAndTouchesNothing)
{
    auto o = Osoba();
    const QString nazwa = Nazwa("k.dat");
    ZapiszBajty(nazwa, "OLD");
    for (const int16_t typ : {int16_t(4), int16_t(0x0F), int16_t(0x200), int16_t(-1)}) {
        SCOPED_TRACE(typ);
        // The form shown in the message is the type with the option bits 0x10 to 0x1F0 cleared.
        // Example: -1 is 0xFFFF, which masks to 0xFE0F = 65039. 0x200 stays 512, and 0x0F stays
        // 15.
        const int32_t forma = int32_t(uint16_t(typ)) & 0xFE0F;
        EXPECT_EQ(KomunikatWyjatku<QVException>([&] { o->ZapiszWPliku(nazwa, QStringLiteral("ABC"), typ); }),
                  U("Błąd zapisu pliku %1:\rNieznana forma zapisu pliku (%2)").arg(nazwa).arg(forma));
        TMemoryStream s;
        EXPECT_THROW(o->ZapiszWPliku(nazwa, QStringLiteral("ABC"), typ, QString(), QByteArray(), &s), QVException);
        // With a given stream the save raises before writing anything, so the stream stays empty.
        EXPECT_EQ(s.Size(), 0);
    }
    // Saving to a file name also leaves the existing file untouched.
    EXPECT_EQ(Plik(nazwa), "OLD");
}

TEST_F(Kontener, FailedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    auto o = Osoba();
    const QString nazwa = Nazwa("k.dat");
    ZapiszBajty(nazwa, "OLD");
    for (const TFileStep krok : {TFileStep::Write, TFileStep::Sync, TFileStep::Rename}) {
        // The write, the sync and the rename each fail in turn with ENOSPC. Every time, the save
        // must raise the wrapped write error, keep "OLD", and leave only k.dat in the folder.
        testsupport::FileFaultScope awaria(testsupport::FailingStep(krok, ENOSPC));
        const QString blad = KomunikatWyjatku<EWriteError>(
            [&] { o->ZapiszWPliku(nazwa, QStringLiteral("ABC"), 0xC0, QString(), QByteArray("k")); });
        EXPECT_TRUE(blad.startsWith(U("Błąd zapisu pliku %1:\r").arg(nazwa))) << blad.toStdString();
        EXPECT_EQ(Plik(nazwa), "OLD");
        EXPECT_EQ(PlikiWKatalogu(), QStringList{QStringLiteral("k.dat")});
    }
    {
        // A disk with room for only 10 bytes must fail the text container and the XML document as
        // well.
        testsupport::FileFaultScope pelny(testsupport::DiskWithRoom(10));
        EXPECT_THROW(o->ZapiszWPliku(nazwa, QStringLiteral("ABC"), 1), EWriteError);
        EXPECT_THROW(o->ZapiszWPlikuXML(nazwa), EWriteError);
    }
    EXPECT_EQ(Plik(nazwa), "OLD");
    EXPECT_EQ(PlikiWKatalogu(), QStringList{QStringLiteral("k.dat")});
}

// A file stream given to a writer holds the last bytes back; a full disk must still fail
// the write that was asked for, in every form, and not only when the stream is freed.
TEST_F(Kontener, FullDiskUnderAGivenFileStreamFailsTheWrite)
{
    auto o = Osoba();
    const QString nazwa = Nazwa("dany.dat");
    const std::function<void(TStream*)> zapisy[] = {
        [&](TStream* s) { o->ZapiszWStrumieniu(s, nullptr); },
        [&](TStream* s) { o->ZapiszTekstowo(s, nullptr); },
        [&](TStream* s) { o->ZapiszXMLowo(s, nullptr); },
        [&](TStream* s) { o->ZapiszWPliku(nazwa, QStringLiteral("ABC"), 0, QString(), QByteArray(), s); },
        [&](TStream* s) { o->ZapiszWPliku(nazwa, QStringLiteral("ABC"), 2, QString(), QByteArray(), s); },
        [&](TStream* s) { o->ZapiszWPlikuXML(nazwa, QString(), tzxStandard, tkxUTF8, s); },
    };
    for (size_t i = 0; i < std::size(zapisy); ++i) {
        SCOPED_TRACE(i);
        // The file is created before the fault scope opens, so only the writes meet the full disk.
        // The scope is destroyed before plik, so the held-back bytes are flushed with room again.
        // The expected throw must therefore come from the write call itself.
        TFileStream plik(nazwa, fmCreate);
        testsupport::FileFaultScope pelny(testsupport::DiskWithRoom(10));
        EXPECT_THROW(zapisy[i](&plik), EWriteError);
    }
}

// Compressed binary containers whose one string claims a gigabyte, or whose string list
// claims 2^31 - 1 lines: reading fails at the end of the data without ever holding more
// than the data (the child has little memory).
TEST_F(Kontener, HugeDeclaredSizesThroughDecompressionAllocateWhatArrives)
{
    // The threadsafe style re-runs the test binary for the child rather than forking the running
    // process as it is.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Wlasny<TTestOsoba> osoba = Nowy<TTestOsoba>();
    osoba->SetNazwisko(QStringLiteral("ZNACZNIK"));
    Wlasny<TTestZWartoscia> zLinia = Nowy<TTestZWartoscia>();
    zLinia->Linie()->Add(QStringLiteral("ZNACZNIK"));
    const struct {
        const char* Nazwa;
        TObiekt* Obiekt;
        // Bylo is a byte pattern found in the written binary form, and Jest is its forged
        // replacement. The string-list pattern is built with an explicit length of 11, because its
        // embedded zero would otherwise end the literal.
        QByteArray Bylo, Jest;
    } przypadki[] = {
        // The length code of 0x3FFFFFFF bytes.
        {"string", osoba.get(), QByteArray("\x08ZNACZNIK"), QByteArray("\xFF\xFF\xFF\xFFZNACZNIK")},
        // The index code of 0x7FFFFFFF lines.
        {"string list", zLinia.get(), QByteArray("\x01\x00\x08ZNACZNIK", 11),
         QByteArray("\xFF\xFF\xFF\xFF\x08ZNACZNIK")},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        TMemoryStream binarny;
        p.Obiekt->ZapiszWStrumieniu(&binarny, nullptr);
        QByteArray forma = binarny.Bytes();
        // If the pattern were missing, replace would change nothing. The child would then read a
        // normal file and return 4.
        ASSERT_TRUE(forma.contains(p.Bylo)) << Hex(forma);
        forma.replace(p.Bylo, p.Jest);
        // The forged form is compressed with no prefix, to match the 0x80 read with an empty
        // identifier in the child.
        const QByteArray plik = Zlib(forma);
        // The child ends with _exit, past every destructor: its own scratch folder goes first.
        EXPECT_EXIT(
            {
                const int kod = CzytajZMalaPamiecia(plik, p.Obiekt->Klasa());
                FKatalog.reset();
                _exit(kod);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(Kontener, ForeignXmlRootKeepsItsClassAndName)
{
    const QString nazwa = Nazwa("ie.xml");
    const struct {
        const char* Dokument;
        const char* Typ;
    } przypadki[] = {
        {"<?xml version=\"1.0\"?><IE529><Zwolnienie/></IE529>", "IE529"},
        {"<ns:IE599 xmlns:ns=\"urn:x\"><a/></ns:IE599>", "ns:IE599"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Typ);
        ZapiszBajty(nazwa, p.Dokument);
        Wlasny<TObiekt> o = Nowy<TObiekt>();
        try {
            // The XML form writes no identifier, so the identifier given here plays no part.
            o->WczytajZPliku(nazwa, QStringLiteral("ignored"), 2);
            ADD_FAILURE() << "no error";
        } catch (const EQVObcyTypError& e) {
            // The exception keeps the root's name as written, including a namespace prefix.
            EXPECT_EQ(e.FOdczytanyTyp, QString::fromLatin1(p.Typ));
            const QString obcy = U("Obcy typ %1, spodziewany TObiekt").arg(QString::fromLatin1(p.Typ));
            // The container's wrapping around the document reader's (with the position).
            EXPECT_TRUE(e.Message().startsWith(U("Błąd odczytu pliku %1:\rBłąd odczytu pliku %1:\r%2 at ")
                                                   .arg(nazwa, obcy)))
                << e.Message().toStdString();
        }
        // From a string the message stays the reader's own.
        try {
            // Read from a string, there is no file wrapping.
            o->WczytajZeStringuXML(p.Dokument);
            ADD_FAILURE() << "no error";
        } catch (const EQVObcyTypError& e) {
            EXPECT_EQ(e.FOdczytanyTyp, QString::fromLatin1(p.Typ));
            EXPECT_EQ(e.Message(), U("Obcy typ %1, spodziewany TObiekt").arg(QString::fromLatin1(p.Typ)));
        }
    }
}

// --- XML entry points ------------------------------------------------------------------------

TEST(XmlEntryPoints, StringAndFileRoundTrips)
{
    auto o = Osoba();
    const QByteArray xml = o->ZapiszWStringuXML(tzxStandard, tkxWin1250, false, false, QStringLiteral("/s/a.xsl"));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>\r\n"
                               "<?xml-stylesheet type=\"text/xsl\" href=\"file:///s/a.xsl\"?>\r\n<TestOsoba"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(StringNaWin1250(U("Wiśniewska"))));
    Wlasny<TTestOsoba> w = Nowy<TTestOsoba>();
    w->WczytajZeStringuXML(xml);
    EXPECT_EQ(Tekst(w.get()), Tekst(o.get()));

    const auto katalog = testsupport::ScratchDir();
    const QString nazwa = katalog->filePath(QStringLiteral("o.xml"));
    o->ZapiszWPlikuXML(nazwa, QString(), tzxWierszowy, tkxUTF8);
    // The file holds exactly what the string form gives for the same style and encoding.
    EXPECT_EQ(Plik(nazwa), o->ZapiszWStringuXML(tzxWierszowy, tkxUTF8));
    Wlasny<TTestOsoba> z = Nowy<TTestOsoba>();
    z->WczytajZPlikuXML(nazwa, tzxWierszowy);
    EXPECT_EQ(Tekst(z.get()), Tekst(o.get()));

    const QString zla = katalog->filePath(QStringLiteral("brak/o.xml"));
    // A missing folder fails with the creation prefix and the full path.
    const QString blad = KomunikatWyjatku<EFCreateError>([&] { o->ZapiszWPlikuXML(zla); });
    EXPECT_TRUE(blad.startsWith(U("Błąd utworzenia pliku %1:\r").arg(zla))) << blad.toStdString();
}

TEST(XmlEntryPoints, StreamGivenIsWrittenAtItsPositionAndFailuresNameTheFile)
{
    auto o = Osoba();
    TMemoryStream s;
    // Two bytes are written first and the stream is not rewound. The XML must follow them, not
    // overwrite them.
    s.WriteBuffer("xx", 2);
    o->ZapiszWPlikuXML(QStringLiteral("n.xml"), QString(), tzxStandard, tkxUTF8, &s);
    EXPECT_EQ(s.Bytes().mid(2), o->ZapiszWStringuXML(tzxStandard, tkxUTF8));

    TStrumienJednokierunkowy tylkoDoOdczytu(QByteArray{});
    // The stream's own "read-only" error comes back inside the write wrapping with the given name.
    EXPECT_EQ(KomunikatWyjatku<EWriteError>(
                  [&] { o->ZapiszWPlikuXML(QStringLiteral("n.xml"), QString(), tzxStandard, tkxUTF8, &tylkoDoOdczytu); }),
              U("Błąd zapisu pliku n.xml:\rread-only"));
}

TEST(XmlEntryPoints, WriterGivenToStringWriteKeepsNoStream)
{
    auto o = Osoba();
    TZapisywaczXML zapisywacz(tzxStandard, tkxUTF8, false, false, QString());
    const QByteArray xml = o->ZapiszWStringuXML(&zapisywacz);
    EXPECT_TRUE(xml.startsWith("<?xml"));
    // After a string write the given writer keeps no stream. A later header write then raises
    // QVException.
    EXPECT_EQ(zapisywacz.Strumien, nullptr);
    EXPECT_THROW(zapisywacz.ZapiszNaglowekPliku(QString()), QVException);
}

TEST(XmlEntryPoints, ListDocumentsHoldItems)
{
    WlasnyObiekt<TTestListaPozycji> lista(NewObject<TTestListaPozycji>());
    lista->DodajObiekt(NowaPozycja(QStringLiteral("A"), 1));
    lista->DodajObiekt(NowaPozycja(QStringLiteral("B"), 2));
    const QByteArray xml = lista->ZapiszWStringuXML(tzxStandard, tkxUTF8);
    EXPECT_TRUE(xml.contains("<TestListaPozycji>")) << xml.toStdString();
    EXPECT_EQ(xml.count("<Item"), 2) << xml.toStdString();
    EXPECT_TRUE(xml.endsWith("</TestListaPozycji>")) << xml.toStdString();

    QByteArray zKomentarzem = xml;
    zKomentarzem.replace("</TestListaPozycji>", "<!-- note --></TestListaPozycji>");
    // The original document, the same with a comment before the closing tag, and an empty root
    // element. The comment is skipped, and the empty root reads as no items.
    for (const QByteArray& dokument : {xml, zKomentarzem, QByteArray("<TestListaPozycji/>")}) {
        WlasnyObiekt<TTestListaPozycji> w(NewObject<TTestListaPozycji>());
        w->WczytajZeStringuXML(dokument);
        EXPECT_EQ(w->IleObiektow(), dokument.contains("Item") ? 2 : 0);
        if (w->IleObiektow() == 2) {
            EXPECT_EQ(Tekst(w.get()), Tekst(lista.get()));
        }
    }
    WlasnyObiekt<TTestListaPozycji> w(NewObject<TTestListaPozycji>());
    // An unknown child element and a mismatched closing tag both raise a parser error.
    EXPECT_THROW(w->WczytajZeStringuXML("<TestListaPozycji><Inny/></TestListaPozycji>"), EQVParserError);
    EXPECT_THROW(w->WczytajZeStringuXML("<TestListaPozycji><Item Kod=\"A\"/></Inna>"), EQVParserError);
}

TEST(XmlEntryPoints, WholeElementFormsWithoutAContext)
{
    auto o = Osoba();
    TMemoryStream s;
    o->ZapiszXMLowo(&s, nullptr);
    // Writing as an element with no context gives exactly the default string document.
    EXPECT_EQ(s.Bytes(), o->ZapiszWStringuXML());

    // The whole-element reader starts at the element's name.
    TMemoryStream e;
    // The bytes start after the "<", because this reader expects it already consumed.
    e.SetBytes("TestOsoba Nazwisko=\"N\"/>");
    Wlasny<TTestOsoba> w = Nowy<TTestOsoba>();
    w->WczytajXMLowo(&e, nullptr);
    EXPECT_EQ(w->Nazwisko(), QStringLiteral("N"));
    TMemoryStream obcy;
    obcy.SetBytes("Inny/>");
    // A different element name raises the foreign-type error.
    EXPECT_THROW(w->WczytajXMLowo(&obcy, nullptr), EQVObcyTypError);
}

TEST(ResourceConstants, CompressedTextFormReadsIntoTheObject)
{
    auto o = Osoba();
    TMemoryStream tekstowy;
    o->ZapiszTekstowo(&tekstowy, nullptr);
    // static keeps the bytes alive for the rest of the run, since only a pointer and a size go to
    // RegisterResource.
    static const QByteArray zasob = Zlib(tekstowy.Bytes());
    RegisterResource(QStringLiteral("STALA_OSOBA"), RT_RCDATA, zasob.constData(), size_t(zasob.size()));
    Wlasny<TTestOsoba> w = Nowy<TTestOsoba>();
    // The resource is registered in capitals and found under a mixed-case name.
    w->WczytajStalaRES(QStringLiteral("Stala_Osoba"));
    EXPECT_EQ(Tekst(w.get()), Tekst(o.get()));
    // An unregistered name raises EResNotFound.
    EXPECT_THROW(w->WczytajStalaRES(QStringLiteral("BRAK_STALEJ")), EResNotFound);
}

}  // namespace
