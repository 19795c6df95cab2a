#include "platform/rtl/var_rec.h"

#include "platform/rtl/format_settings.h"
#include "platform/rtl/object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TCounted : public TInterfacedObject {
public:
    explicit TCounted(bool* destroyed) : FDestroyed(destroyed) {}
    ~TCounted() override { *FDestroyed = true; }

private:
    bool* FDestroyed;
};

} // namespace

TEST(VarRec, KindNumbersAndNames)
{
    const char* names[] = {"vtInteger",   "vtBoolean",   "vtChar",       "vtExtended", "vtString",
                           "vtPointer",   "vtPChar",     "vtObject",     "vtClass",    "vtWideChar",
                           "vtPWideChar", "vtAnsiString", "vtCurrency",  "vtVariant",  "vtInterface",
                           "vtWideString", "vtInt64",    "vtUnicodeString"};
    const TVarRecKind kinds[] = {vtInteger,   vtBoolean,    vtChar,     vtExtended, vtString,    vtPointer,
                                 vtPChar,     vtObject,     vtClass,    vtWideChar, vtPWideChar, vtAnsiString,
                                 vtCurrency,  vtVariant,    vtInterface, vtWideString, vtInt64,  vtUnicodeString};
    for (int k = 0; k <= vtLastKind; ++k) {
        EXPECT_EQ(int(kinds[k]), k);
        EXPECT_EQ(VarRecKindName(k), QLatin1String(names[k]));
    }
    EXPECT_EQ(VarRecKindName(18), QString());
    EXPECT_EQ(VarRecKindName(-1), QString());
}

TEST(VarRec, ArgumentTypesGiveTheirKinds)
{
    TObject* object = TObject::Class()->CreateInstance();
    bool destroyed = false;
    auto* counted = new TCounted(&destroyed);
    IntfPtr<IInterface> keep(counted);
    const TVarRecArray args{
        TVarRec(5),
        TVarRec(true),
        TVarRec('x'),
        TVarRec(2.5),
        TVarRec::ShortString("short"),
        TVarRec::Pointer(object),
        TVarRec::PChar("pchar"),
        TVarRec(object),
        TVarRec(TPersistent::Class()),
        TVarRec(u'ż'),
        TVarRec::PWideChar(QStringLiteral("pwide")),
        TVarRec(QByteArray("ansi")),
        TVarRec(Currency::FromUnits(123456)),
        TVarRec(Variant(7)),
        TVarRec::Interface(counted),
        TVarRec::WideString(QStringLiteral("wide")),
        TVarRec(int64_t(1) << 40),
        TVarRec(QStringLiteral("unicode")),
    };
    ASSERT_EQ(args.size(), 18u);
    for (int k = 0; k <= vtLastKind; ++k)
        EXPECT_EQ(int(args[k].Kind()), k) << VarRecKindName(k).toStdString();

    EXPECT_EQ(args[0].VInteger(), 5);
    EXPECT_TRUE(args[1].VBoolean());
    EXPECT_EQ(args[2].VChar(), 'x');
    EXPECT_EQ(args[3].VExtended(), 2.5L);
    EXPECT_EQ(args[4].VString(), QByteArray("short"));
    EXPECT_EQ(args[5].VPointer(), reinterpret_cast<uintptr_t>(object));
    EXPECT_EQ(args[6].VPChar(), QByteArray("pchar"));
    EXPECT_EQ(args[7].VObject(), object);
    EXPECT_EQ(args[8].VClass(), TPersistent::Class());
    EXPECT_EQ(args[9].VWideChar(), u'ż');
    EXPECT_EQ(args[10].VPWideChar(), QStringLiteral("pwide"));
    EXPECT_EQ(args[11].VAnsiString(), QByteArray("ansi"));
    EXPECT_EQ(args[12].VCurrency().Units(), 123456);
    EXPECT_EQ(args[13].VVariant().ToInteger(), 7);
    EXPECT_EQ(args[14].VInterface(), static_cast<IInterface*>(counted));
    EXPECT_EQ(args[15].VWideString(), QStringLiteral("wide"));
    EXPECT_EQ(args[16].VInt64(), int64_t(1) << 40);
    EXPECT_EQ(args[17].VUnicodeString(), QStringLiteral("unicode"));

    EXPECT_EQ(TVarRec("utf8 ą").VUnicodeString(), QStringLiteral("utf8 ą"));
    EXPECT_EQ(TVarRec(QChar(u'a')).Kind(), vtWideChar);
    EXPECT_EQ(TVarRec(2.5L).Kind(), vtExtended);
    EXPECT_EQ(TVarRec(1LL).Kind(), vtInt64);
    EXPECT_EQ(TVarRec(int16_t(3)).Kind(), vtInteger);
    FreeObject(object);
}

TEST(VarRec, AnotherKindsAccessorGivesTheZeroOfItsType)
{
    const TVarRec text(QStringLiteral("abc"));
    EXPECT_EQ(text.VInteger(), 0);
    EXPECT_FALSE(text.VBoolean());
    EXPECT_EQ(text.VObject(), nullptr);
    EXPECT_EQ(text.VClass(), nullptr);
    EXPECT_TRUE(text.VAnsiString().isEmpty());
    EXPECT_TRUE(text.VWideString().isEmpty());
    EXPECT_TRUE(VarIsEmpty(text.VVariant()));
    EXPECT_EQ(text.VInterface(), nullptr);
    EXPECT_EQ(TVarRec(5).VUnicodeString(), QString());
    const TVarRec empty;
    EXPECT_EQ(empty.Kind(), vtInteger);
    EXPECT_EQ(empty.VInteger(), 0);
}

TEST(VarRec, ShortStringsAndCharacterPointersKeepTheirLimits)
{
    EXPECT_EQ(TVarRec::ShortString(QByteArray(300, 'a')).VString().size(), 255);
    EXPECT_EQ(TVarRec::PChar(QByteArray("ab\0cd", 5)).VPChar(), QByteArray("ab"));
    EXPECT_EQ(TVarRec::PWideChar(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")).VPWideChar(),
              QStringLiteral("ab"));
    EXPECT_TRUE(TVarRec::PChar(QByteArray()).VPChar().isEmpty());
}

TEST(VarRec, PointerReadAsANumberStaysANumber)
{
    const TVarRec p = TVarRec::PointerValue(0x1234);
    EXPECT_EQ(p.Kind(), vtPointer);
    EXPECT_EQ(p.VPointer(), 0x1234u);
    EXPECT_EQ(TVarRec::Pointer(nullptr).VPointer(), 0u);
}

TEST(VarRec, InterfaceReferencesAreCounted)
{
    bool destroyed = false;
    auto* counted = new TCounted(&destroyed);
    {
        TVarRec a = TVarRec::Interface(counted);
        EXPECT_EQ(counted->RefCount(), 1);
        {
            TVarRec b = a;
            TVarRecArray list{a, b};
            EXPECT_EQ(counted->RefCount(), 4);
            list.resize(100);  // moves the elements
            EXPECT_EQ(counted->RefCount(), 4);
        }
        EXPECT_EQ(counted->RefCount(), 1);
        TVarRec c;
        c = a;
        c = TVarRec(5);  // replacing the value releases the reference
        EXPECT_EQ(counted->RefCount(), 1);
        EXPECT_FALSE(destroyed);
        a.Clear();
        EXPECT_EQ(a.Kind(), vtInteger);
        EXPECT_EQ(a.VInteger(), 0);
        EXPECT_TRUE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(TVarRec::Interface(nullptr).VInterface(), nullptr);
}

TEST(VarRec, ObjectsAreReferredToNotOwned)
{
    TObject* object = TObject::Class()->CreateInstance();
    {
        TVarRec a(object);
        TVarRec b = a;
        EXPECT_EQ(b.VObject(), object);
    }
    // Still alive: freeing it is its owner's business.
    EXPECT_EQ(object->ClassType(), TObject::Class());
    FreeObject(object);
}

TEST(VarRec, CopiesOwnTheirValues)
{
    TVarRec a(QStringLiteral("abc"));
    TVarRec b = a;
    a = TVarRec(QStringLiteral("xyz"));
    EXPECT_EQ(b.VUnicodeString(), QStringLiteral("abc"));

    TVarRec v(Variant(QStringLiteral("text")));
    TVarRec w = v;
    v.Clear();
    EXPECT_EQ(w.VVariant().ToString(), QStringLiteral("text"));

    TVarRec e(1.25L);
    TVarRec f = e;
    e = TVarRec(QByteArray("ansi"));
    EXPECT_EQ(f.VExtended(), 1.25L);
    EXPECT_EQ(e.VExtended(), 0.0L);
}

TEST(VarRec, FormatTakesEachKind)
{
    ResetDefaultFormatSettings();
    const TVarRecArray args{TVarRec(5), TVarRec("abc"), TVarRec(QByteArray("\xB9")), TVarRec::WideString("w"),
                            TVarRec(int64_t(5000000000)), TVarRec('c'), TVarRec(u'ż')};
    EXPECT_EQ(Format(QStringLiteral("%d %s %s %s %d %s %s"), args), QStringLiteral("5 abc ą w 5000000000 c ż"));
    EXPECT_EQ(Format(QStringLiteral("%.2f"), TVarRecArray{TVarRec(2.5)}), QStringLiteral("2,50"));

    // A Variant takes the form the directive asks for.
    const TVarRecArray variants{TVarRec(Variant(QStringLiteral("12"))), TVarRec(Variant(7)), TVarRec(Variant(1.5))};
    EXPECT_EQ(Format(QStringLiteral("%d|%s|%s"), variants), QStringLiteral("12|7|1,5"));
    EXPECT_THROW(Format(QStringLiteral("%d"), TVarRecArray{TVarRec(Variant("x"))}), EVariantTypeCastError);

    // A braced list holding a Variant is an array of elements as well.
    EXPECT_EQ(Format(QStringLiteral("%d-%s"), {5, Variant(QByteArray("x"))}), QStringLiteral("5-x"));

    TObject* object = TObject::Class()->CreateInstance();
    EXPECT_THROW(Format(QStringLiteral("%s"), TVarRecArray{TVarRec(object)}), EConvertError);
    FreeObject(object);
    EXPECT_THROW(Format(QStringLiteral("%d %d"), TVarRecArray{TVarRec(1)}), EConvertError);
}
