// TArrayOfConst in the binary and text forms.
#include "objectmodel/core/array_of_const.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/kernel/class_kernel.h"
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/readers_writers/text_form.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list.h"
#include "tests/objectmodel/test_records.h"

#include <gtest/gtest.h>

#include <memory>

// A persistent class that cannot be made: the kernel knows it by name.
class TTestSzkicRekordu : public TObiekt {
    // Class declared with the project's class macro and derived from TObiekt, so the kernel can
    // register it and resolve its name; the pure virtual Szkic below keeps any instance from being
    // made.
    TAVRIX_CLASS(TTestSzkicRekordu, TObiekt)
public:
    using TObiekt::TObiekt;
    // Being pure virtual, this method makes the class abstract.
    // ElementClassesThatCannotBeMadeAreRefused relies on that: the name resolves, but the reader
    // must still refuse it as an element class.
    virtual void Szkic() = 0;
};
TAVRIX_DEFINE_CLASS(TTestSzkicRekordu, "TestyTablic")

namespace {

using Lista = std::unique_ptr<TArrayOfConst, TObjectFree>;

// Makes a fresh empty list and appends the given elements in order. The unique_ptr with
// TObjectFree releases the list when the test drops it. With no argument the list stays empty, and
// both readers below start from such a list.
Lista Nowa(const TVarRecArray& p_Elementy = {})
{
    Lista l(NewObject<TArrayOfConst>());
    l->DolaczParam(p_Elementy);
    return l;
}

// Writes the list in binary form into a memory stream and returns every byte the stream holds.
// p_D2007 sets the writer's DaneDlaD2007 switch, which D2007WritesUnicodeAsAnsi turns on.
QByteArray Binarnie(TArrayOfConst* l, bool p_D2007 = false)
{
    TMemoryStream s;
    TZapisywaczDanych z;
    z.DaneDlaD2007 = p_D2007;
    l->WykonajZapis(&s, &z);
    return s.Bytes();
}

// Reads a binary image into a new empty list. p_MaksZaglebienie caps how deeply nested elements
// may go: 256 by default, lowered to 3 in NestingCountsAgainstTheDepthLimit to provoke the error.
// Reader exceptions are not caught here, so they reach the test.
Lista ZBinarnego(const QByteArray& b, int32_t p_MaksZaglebienie = 256)
{
    TMemoryStream s;
    s.SetBytes(b);
    TOdczytywaczDanych o;
    o.MaksZaglebienie = p_MaksZaglebienie;
    Lista l = Nowa();
    l->WykonajOdczyt(&s, &o);
    return l;
}

// Writes the list in text form and returns the bytes. The writer lives in an inner block so it is
// flushed and gone before the stream's bytes are taken.
QByteArray Tekstem(TArrayOfConst* l, bool p_D2007 = false)
{
    TMemoryStream s;
    {
        TZapisywaczTekstu z(&s);
        z.DaneDlaD2007 = p_D2007;
        l->WykonajZapisTekstowy(&z);
        // Flushing before s.Bytes() is read puts all of the writer's buffered text in the stream.
        z.Flush();
    }
    return s.Bytes();
}

// The list's text followed by the "end" that closes it, as the enclosing form has it.
Lista ZTekstu(const QByteArray& t, int32_t p_MaksZaglebienie = 256)
{
    TMemoryStream s;
    // With an empty t the reader sees only the closing end and yields an empty list, as
    // EmptyListAndByteLayout checks.
    s.SetBytes(t + "\r\nend");
    TOdczytywaczTekstu o(&s);
    o.MaksZaglebienie = p_MaksZaglebienie;
    Lista l = Nowa();
    l->WykonajOdczytTekstowy(&o);
    return l;
}

// Two lists are equal only when their counts match and each pair at the same index is equal by
// RowneVarRec. Order matters, so the same elements reordered compare unequal.
bool Rowne(TArrayOfConst* a, TArrayOfConst* b)
{
    if (a->IleParam() != b->IleParam())
        return false;
    for (int32_t i = 0; i < a->IleParam(); ++i)
        if (!a->RowneVarRec(a->GetParametry(i), b->GetParametry(i)))
            return false;
    return true;
}

// One element of each simple kind, with edge values among them: currency of INT64_MAX units, a
// very large negative double, non-ASCII text, a null class and a null object. Both forms must
// carry these extremes and nils through unchanged.
TVarRecArray WszystkieProste()
{
    return {TVarRec(-7),
            TVarRec(true),
            TVarRec(false),
            TVarRec('x'),
            TVarRec(0.1),
            TVarRec(1.0 / 3.0),
            TVarRec(-1.5e300),
            TVarRec::ShortString("krótki"),
            TVarRec::PChar("pchar"),
            TVarRec(QChar(0x0105)),
            TVarRec::PWideChar(QStringLiteral("źdźbło")),
            TVarRec(QByteArray("ansi")),
            TVarRec(Currency::FromUnits(12345)),
            TVarRec(Currency::FromUnits(INT64_MAX)),
            TVarRec(Currency::FromUnits(-3)),
            TVarRec::WideString(QStringLiteral("szeroki")),
            TVarRec(int64_t(-9000000000)),
            TVarRec(QStringLiteral("zażółć")),
            TVarRec(TObiektBazowy::Class()),
            TVarRec(TClass(nullptr)),
            TVarRec(static_cast<TObject*>(nullptr))};
}

TEST(ArrayOfConstForms, SimpleKindsSurviveBothForms)
{
    Lista l = Nowa(WszystkieProste());
    // Each form is written and read back into a new list, then compared element by element with
    // the original. On failure the text form is printed so the line that broke can be seen.
    EXPECT_TRUE(Rowne(l.get(), ZBinarnego(Binarnie(l.get())).get()));
    EXPECT_TRUE(Rowne(l.get(), ZTekstu(Tekstem(l.get())).get())) << Tekstem(l.get()).constData();
}

TEST(ArrayOfConstForms, EmptyListAndByteLayout)
{
    Lista pusta = Nowa();
    // An empty list is a single zero byte in binary and no bytes at all in text. Reading either
    // back gives zero elements.
    EXPECT_EQ(Binarnie(pusta.get()), QByteArray(1, '\0'));
    EXPECT_EQ(Tekstem(pusta.get()), QByteArray());
    EXPECT_EQ(ZBinarnego(QByteArray(1, '\0'))->IleParam(), 0);
    EXPECT_EQ(ZTekstu(QByteArray())->IleParam(), 0);

    Lista l = Nowa({TVarRec(5), TVarRec(Currency::FromUnits(1)), TVarRec(QStringLiteral("ą"))});
    // The expected bytes pin the binary layout of three elements of different kinds. Any change to
    // how a count, a kind or a value is laid out breaks this line.
    EXPECT_EQ(Binarnie(l.get()), QByteArray::fromHex("03" "0005000000" "0c0100000000000000" "1102c485"));
    // In text, each element becomes its own object block, opened on a new line and closed by end.
    EXPECT_EQ(Tekstem(Nowa({TVarRec(5)}).get()), QByteArray("\r\nobject\r\nvtInteger=5\r\nend"));
}

TEST(ArrayOfConstForms, TextValues)
{
    struct Przypadek {
        TVarRec Wartosc;
        const char* Tekst;
    };
    // Booleans are written as T and N. Currency has four decimal places and a point, so 12345
    // units become 1.2345. A third is written with sixteen digits. A null class and a null object
    // are both nil.
    const Przypadek przypadki[] = {
        {TVarRec(true), "vtBoolean=T"},
        {TVarRec(false), "vtBoolean=N"},
        {TVarRec(Currency::FromUnits(12345)), "vtCurrency=1.2345"},
        {TVarRec(0.1), "vtExtended=0.1"},
        {TVarRec(1.0 / 3.0), "vtExtended=0.3333333333333333"},
        {TVarRec(Currency::FromUnits(INT64_MAX)), "vtCurrency=922337203685477.5807"},
        {TVarRec(TClass(nullptr)), "vtClass=nil"},
        {TVarRec(static_cast<TObject*>(nullptr)), "vtObject=nil"},
    };
    // Only containment is checked, so the object and end lines around each value need not be
    // spelled out here.
    for (const Przypadek& p : przypadki) {
        const QByteArray t = Tekstem(Nowa({p.Wartosc}).get());
        EXPECT_TRUE(t.contains(p.Tekst)) << t.constData();
    }
}

TEST(ArrayOfConstForms, TextReadingRules)
{
    struct Przypadek {
        const char* Tekst;
        TVarRec Oczekiwany;
    };
    // Tak reads as false while T reads as true. Empty quotes give a zero char or wide char. Kind
    // names ignore letter case. A $ prefix reads hexadecimal, so $10 is 16. A quoted currency with
    // a decimal comma is accepted: '1,5' becomes 15000 units.
    const Przypadek przypadki[] = {
        {"vtBoolean=Tak", TVarRec(false)},
        {"vtBoolean=T", TVarRec(true)},
        {"vtChar=''", TVarRec(char(0))},
        {"vtWideChar=\"\"", TVarRec(char16_t(0))},
        {"VTINTEGER=$10", TVarRec(16)},
        {"vtCurrency='1,5'", TVarRec(Currency::FromUnits(15000))},
    };
    for (const Przypadek& p : przypadki) {
        // Each case wraps its line in a complete object block; ZTekstu then adds the end that
        // closes the list.
        Lista l = ZTekstu(QByteArray("object\r\n") + p.Tekst + "\r\nend");
        ASSERT_EQ(l->IleParam(), 1) << p.Tekst;
        EXPECT_TRUE(l->RowneVarRec(l->GetParametry(0), p.Oczekiwany)) << p.Tekst;
    }
    // An unknown kind name skips the element.
    EXPECT_EQ(ZTekstu("object\r\nvtCos=1\r\nend\r\nobject\r\nvtInteger=2\r\nend")->IleParam(), 1);
}

TEST(ArrayOfConstForms, ConversionErrors)
{
    // Currency has a bounded range: the largest value is 922337203685477.5807, so both 1E20 and
    // -1E15 lie outside it and raise EConvertError. So does text that is no number.
    EXPECT_THROW(ZTekstu("object\r\nvtCurrency=1E20\r\nend"), EConvertError);
    EXPECT_THROW(ZTekstu("object\r\nvtCurrency=-1E15\r\nend"), EConvertError);
    EXPECT_THROW(ZTekstu("object\r\nvtExtended=abc\r\nend"), EConvertError);
    EXPECT_THROW(ZTekstu("object\r\nvtInteger=x\r\nend"), EConvertError);
    // An unknown class name is reported with the reader's prefix and the name itself:
    // TQVParser.WykonajOdczytTekstowy in text, TMemoryStream.WykonajOdczyt in binary.
    try {
        ZTekstu("object\r\nvtClass='TNieMaTakiej'\r\nend");
        FAIL();
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TQVParser.WykonajOdczytTekstowy: nieznana klasa TNieMaTakiej"));
    }
    try {
        ZBinarnego(QByteArray::fromHex("01" "08") + QByteArray("\x0cTNieMaTakiej"));
        FAIL();
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TMemoryStream.WykonajOdczyt: nieznana klasa TNieMaTakiej"));
    }
    // Writing a Variant element is refused outright, so no binary image of one can be produced.
    Lista zVariantem = Nowa({TVarRec(Variant(1))});
    try {
        Binarnie(zVariantem.get());
        FAIL();
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Brak implementacji ZapiszVariantWStrumieniu"));
    }
    // A Variant element is its kind byte alone: reading it reaches the same refusal.
    for (const char* bajty : {"010D", "020D0D", "0200000000000D"}) {
        try {
            ZBinarnego(QByteArray::fromHex(bajty));
            FAIL() << bajty;
        } catch (const QVException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Brak implementacji WczytajVariantZeStrumienia")) << bajty;
        }
    }
    // A count larger than the bytes left is still refused before anything is read.
    EXPECT_THROW(ZBinarnego(QByteArray::fromHex("030D0D")), EReadError);
}

// An element may name any class the reader can resolve: its own ancestors and whatever
// the kernel knows. One that is not a persistent object, or cannot be made, is the
// reader's error in both forms.
TEST(ArrayOfConstForms, ElementClassesThatCannotBeMadeAreRefused)
{
    // Both classes are registered so that every name resolves, and the error is "błędna klasa"
    // rather than "nieznana klasa".
    DajJadroKlas()->RejestrujKlase(TTestSzkicRekordu::Class());
    DajJadroKlas()->RejestrujKlase(TPoleString::Class());
    for (const char* nazwa : {"TObiektBazowy", "TTestSzkicRekordu", "TPoleString"}) {
        SCOPED_TRACE(nazwa);
        const QByteArray n(nazwa);
        try {
            // The class name follows its length, written as one byte.
            ZBinarnego(QByteArray::fromHex("01" "07") + char(n.size()) + n);
            FAIL();
        } catch (const QVException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("TMemoryStream.WykonajOdczyt: błędna klasa ") + nazwa);
        }
        try {
            // In text the element's class is named on the object line itself.
            ZTekstu("object " + n + "\r\nend");
            FAIL();
        } catch (const QVException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("TQVParser.WykonajOdczytTekstowy: błędna klasa ") + nazwa);
        }
    }
}

TEST(ArrayOfConstForms, D2007WritesUnicodeAsAnsi)
{
    // With DaneDlaD2007 set, the Unicode string comes back as vtAnsiString in both forms, with the
    // bytes checked below.
    Lista l = Nowa({TVarRec(QStringLiteral("zażółć"))});
    for (int forma = 0; forma < 2; ++forma) {
        Lista wynik = forma == 0 ? ZBinarnego(Binarnie(l.get(), true)) : ZTekstu(Tekstem(l.get(), true));
        ASSERT_EQ(wynik->IleParam(), 1);
        EXPECT_EQ(wynik->GetParametry(0).Kind(), vtAnsiString);
        EXPECT_EQ(wynik->GetParametry(0).VAnsiString(), QByteArray("za\xbf\xf3\xb3\xe6"));
    }
}

TEST(ArrayOfConstForms, NestedListsAndRecords)
{
    Lista wewn = Nowa({TVarRec(1), TVarRec(QStringLiteral("a"))});
    std::unique_ptr<TTestAdres, TObjectFree> adres(NewObject<TTestAdres>());
    adres->SetUlica(QStringLiteral("Długa"));
    // One element is a nested list and the other a plain record. Both are written inline and
    // rebuilt as new objects on reading.
    Lista l = Nowa({TVarRec(static_cast<TObject*>(wewn.get())), TVarRec(static_cast<TObject*>(adres.get()))});

    for (int forma = 0; forma < 2; ++forma) {
        Lista wynik = forma == 0 ? ZBinarnego(Binarnie(l.get())) : ZTekstu(Tekstem(l.get()));
        ASSERT_EQ(wynik->IleParam(), 2);
        // dynamic_cast confirms the reader rebuilt each element with its own class, not just some
        // object.
        auto* w = dynamic_cast<TArrayOfConst*>(wynik->GetParametry(0).VObject());
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(Rowne(w, wewn.get()));
        auto* a = dynamic_cast<TTestAdres*>(wynik->GetParametry(1).VObject());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Ulica(), QStringLiteral("Długa"));
        FreeObject(a);   // a plain record element is not owned by the list
    }
}

TEST(ArrayOfConstForms, NestingCountsAgainstTheDepthLimit)
{
    // Each pass wraps the current list in a new outer one and hands it to the element as a counted
    // reference. After five passes there are six levels, and releasing the outermost list frees
    // the whole chain.
    Lista l = Nowa({TVarRec(1)});
    for (int i = 0; i < 5; ++i) {
        Lista zewn = Nowa({TVarRec(static_cast<TObject*>(l.get()))});
        zewn->GetTablicaParametrow()[0].HoldObjectReference(static_cast<IArrayOfConst*>(l.release()));  // counted: freed with the outer list
        l = std::move(zewn);
    }
    // Six levels fit under a depth limit of 10 but not under 3, in both forms. The binary reader
    // is held to QVException; the text reader only to the broader Exception.
    EXPECT_NO_THROW(ZBinarnego(Binarnie(l.get()), 10));
    EXPECT_THROW(ZBinarnego(Binarnie(l.get()), 3), QVException);
    EXPECT_NO_THROW(ZTekstu(Tekstem(l.get()), 10));
    EXPECT_THROW(ZTekstu(Tekstem(l.get()), 3), Exception);
}

TEST(ArrayOfConstForms, ProcessLocalValuesAreTokens)
{
    auto* zwykly = NewObject<TStringList>();
    int zmienna = 0;
    // A plain object and a raw pointer cannot be stored by value. They are written as tokens
    // which, in this same process, read back as the same object and the same address.
    Lista l = Nowa({TVarRec(static_cast<TObject*>(zwykly)), TVarRec::Pointer(&zmienna)});
    const QByteArray bin = Binarnie(l.get());
    const QByteArray txt = Tekstem(l.get());
    // Four bytes that are no address, and a small hexadecimal number in the text.
    EXPECT_EQ(bin.size(), 1 + 1 + 1 + 11 + 4 + 1 + 4);
    EXPECT_TRUE(txt.contains("vtObject=TStringList($")) << txt.constData();

    for (int forma = 0; forma < 2; ++forma) {
        Lista wynik = forma == 0 ? ZBinarnego(bin) : ZTekstu(txt);
        ASSERT_EQ(wynik->IleParam(), 2);
        // Within one process the token resolves to the very object that was written.
        EXPECT_EQ(wynik->GetParametry(0).VObject(), zwykly);
        EXPECT_EQ(wynik->GetParametry(1).VPointer(), reinterpret_cast<uintptr_t>(&zmienna));
    }

    // Once the object is gone its token means nothing.
    FreeObject(zwykly);
    EXPECT_EQ(ZBinarnego(bin)->GetParametry(0).VObject(), nullptr);
    EXPECT_EQ(ZTekstu(txt)->GetParametry(0).VObject(), nullptr);

    // Values from another process (tokens never handed out here), a wrong class name
    // and interfaces read as nil.
    const QByteArray obcy = QByteArray::fromHex("02" "07") + QByteArray("\x0bTStringList") +
                            QByteArray::fromHex("f0ffff7f" "05" "f0ffff7f");
    Lista zObcego = ZBinarnego(obcy);
    EXPECT_EQ(zObcego->GetParametry(0).VObject(), nullptr);
    EXPECT_EQ(zObcego->GetParametry(1).VPointer(), 0u);
    auto* inny = NewObject<TStringList>();
    Lista zInnym = Nowa({TVarRec(static_cast<TObject*>(inny))});
    // Renaming the class in the text leaves the token's class mismatched, so the element reads as
    // nil even though the object is still alive.
    QByteArray zmieniony = Tekstem(zInnym.get()).replace("TStringList(", "TStrings(");
    EXPECT_EQ(ZTekstu(zmieniony)->GetParametry(0).VObject(), nullptr);
    FreeObject(inny);
    zInnym->_AddRef();   // the list stays its owner's, whatever the element does
    Lista zInterfejsem = Nowa({TVarRec::Interface(static_cast<IArrayOfConst*>(zInnym.get()))});
    // Interface elements read back as nil in both forms.
    EXPECT_EQ(ZBinarnego(Binarnie(zInterfejsem.get()))->GetParametry(0).VInterface(), nullptr);
    EXPECT_EQ(ZTekstu(Tekstem(zInterfejsem.get()))->GetParametry(0).VInterface(), nullptr);
}

TEST(ArrayOfConstForms, MoreElementsThanTheCountCodeHoldsRaiseOnWriting)
{
    // The boundary of the count lies between 32767 and 32768: one element more than 32767 makes
    // writing raise, while 32767 elements write and read back whole.
    Lista l = Nowa();
    l->GetTablicaParametrow().resize(32768);
    EXPECT_THROW(Binarnie(l.get()), QVException);
    l->GetTablicaParametrow().resize(32767);
    EXPECT_EQ(ZBinarnego(Binarnie(l.get()))->IleParam(), 32767);
}

} // namespace
