#include "platform/rtl/var_rec.h"

#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"

#include <memory>

namespace {

const QByteArray& EmptyBytes()
{
    static const QByteArray empty;
    return empty;
}

const QString& EmptyText()
{
    static const QString empty;
    return empty;
}

const Variant& EmptyVariant()
{
    static const Variant empty;
    return empty;
}

} // namespace

QString VarRecKindName(int kind)
{
    static const char* const names[] = {
        "vtInteger", "vtBoolean", "vtChar",     "vtExtended",  "vtString",     "vtPointer",
        "vtPChar",   "vtObject",  "vtClass",    "vtWideChar",  "vtPWideChar",  "vtAnsiString",
        "vtCurrency", "vtVariant", "vtInterface", "vtWideString", "vtInt64",   "vtUnicodeString",
    };
    if (kind < 0 || kind > vtLastKind)
        return QString();
    return QString::fromLatin1(names[kind]);
}

TVarRec::TVarRec(int32_t value) : FKind(vtInteger) { FValue.i = value; }
TVarRec::TVarRec(bool value) : FKind(vtBoolean) { FValue.b = value; }
TVarRec::TVarRec(char value) : FKind(vtChar) { FValue.c = static_cast<uint8_t>(value); }
TVarRec::TVarRec(double value) : FKind(vtExtended), FExtended(value) {}
TVarRec::TVarRec(long double value) : FKind(vtExtended), FExtended(value) {}
TVarRec::TVarRec(const QString& value) : FKind(vtUnicodeString), FText(value) {}
TVarRec::TVarRec(const char* utf8) : FKind(vtUnicodeString), FText(QString::fromUtf8(utf8)) {}
TVarRec::TVarRec(const QByteArray& value) : FKind(vtAnsiString), FBytes(value) {}
TVarRec::TVarRec(QChar value) : FKind(vtWideChar) { FValue.w = value.unicode(); }
TVarRec::TVarRec(char16_t value) : FKind(vtWideChar) { FValue.w = value; }
TVarRec::TVarRec(long value) : FKind(vtInt64) { FValue.i64 = value; }
TVarRec::TVarRec(long long value) : FKind(vtInt64) { FValue.i64 = value; }
TVarRec::TVarRec(Currency value) : FKind(vtCurrency) { FValue.i64 = value.Units(); }
TVarRec::TVarRec(const Variant& value) : FKind(vtVariant), FVariant(value) {}
TVarRec::TVarRec(TObject* value) : FKind(vtObject) { FValue.o = value; }
TVarRec::TVarRec(TClass value) : FKind(vtClass) { FValue.cls = value; }

TVarRec TVarRec::ShortString(const QByteArray& value)
{
    TVarRec r;
    r.FKind = vtString;
    r.FBytes = value.left(255);
    return r;
}

TVarRec TVarRec::PChar(const QByteArray& value)
{
    TVarRec r;
    r.FKind = vtPChar;
    const qsizetype zero = value.indexOf('\0');
    r.FBytes = zero < 0 ? value : value.left(zero);
    return r;
}

TVarRec TVarRec::PWideChar(const QString& value)
{
    TVarRec r;
    r.FKind = vtPWideChar;
    const qsizetype zero = value.indexOf(QChar(0));
    r.FText = zero < 0 ? value : value.left(zero);
    return r;
}

TVarRec TVarRec::WideString(const QString& value)
{
    TVarRec r;
    r.FKind = vtWideString;
    r.FText = value;
    return r;
}

TVarRec TVarRec::Pointer(const void* value)
{
    return PointerValue(reinterpret_cast<uintptr_t>(value));
}

TVarRec TVarRec::PointerValue(uintptr_t address)
{
    TVarRec r;
    r.FKind = vtPointer;
    r.FValue.p = address;
    return r;
}

TVarRec TVarRec::Interface(IInterface* value)
{
    TVarRec r;
    r.FKind = vtInterface;
    r.FInterface = IntfPtr<IInterface>(value);
    return r;
}

int32_t TVarRec::VInteger() const { return FKind == vtInteger ? FValue.i : 0; }
bool TVarRec::VBoolean() const { return FKind == vtBoolean && FValue.b; }
uint8_t TVarRec::VChar() const { return FKind == vtChar ? FValue.c : 0; }
Extended TVarRec::VExtended() const { return FKind == vtExtended ? FExtended : 0; }
const QByteArray& TVarRec::VString() const { return FKind == vtString ? FBytes : EmptyBytes(); }
uintptr_t TVarRec::VPointer() const { return FKind == vtPointer ? FValue.p : 0; }
const QByteArray& TVarRec::VPChar() const { return FKind == vtPChar ? FBytes : EmptyBytes(); }
TObject* TVarRec::VObject() const { return FKind == vtObject ? FValue.o : nullptr; }
TClass TVarRec::VClass() const { return FKind == vtClass ? FValue.cls : nullptr; }
char16_t TVarRec::VWideChar() const { return FKind == vtWideChar ? FValue.w : 0; }
const QString& TVarRec::VPWideChar() const { return FKind == vtPWideChar ? FText : EmptyText(); }
const QByteArray& TVarRec::VAnsiString() const { return FKind == vtAnsiString ? FBytes : EmptyBytes(); }
Currency TVarRec::VCurrency() const { return Currency::FromUnits(FKind == vtCurrency ? FValue.i64 : 0); }
const Variant& TVarRec::VVariant() const { return FKind == vtVariant ? FVariant : EmptyVariant(); }
IInterface* TVarRec::VInterface() const { return FKind == vtInterface ? FInterface.get() : nullptr; }
const QString& TVarRec::VWideString() const { return FKind == vtWideString ? FText : EmptyText(); }
int64_t TVarRec::VInt64() const { return FKind == vtInt64 ? FValue.i64 : 0; }
const QString& TVarRec::VUnicodeString() const { return FKind == vtUnicodeString ? FText : EmptyText(); }

void TVarRec::HoldObjectReference(IInterface* counted)
{
    if (FKind == vtObject)
        FInterface = IntfPtr<IInterface>(counted);
}

IInterface* TVarRec::ObjectReference() const { return FKind == vtObject ? FInterface.get() : nullptr; }

void TVarRec::Clear()
{
    *this = TVarRec();
}

// --- Format -----------------------------------------------------------------------

namespace {

// A Variant argument, converted by the directive that takes it.
class VariantFormatArg : public FormatDeferred {
public:
    explicit VariantFormatArg(const Variant& value) : FValue(value) {}
    int64_t ToInt64() const override { return FValue.ToInt64(); }
    Extended ToFloat() const override { return FValue.ToDouble(); }
    QString ToText() const override { return FValue.ToString(); }

private:
    const Variant& FValue;
};

struct FormatArgs {
    std::vector<FormatArg> Args;
    std::vector<std::unique_ptr<VariantFormatArg>> Variants;  // alive during the call
};

void Convert(const TVarRecArray& elements, FormatArgs& out)
{
    out.Args.reserve(elements.size());
    for (const TVarRec& e : elements) {
        switch (e.Kind()) {
        case vtInteger:
            out.Args.emplace_back(e.VInteger());
            break;
        case vtBoolean:
            out.Args.emplace_back(e.VBoolean());
            break;
        case vtChar:
            out.Args.emplace_back(static_cast<char>(e.VChar()));
            break;
        case vtExtended:
            out.Args.emplace_back(e.VExtended());
            break;
        case vtString:
            out.Args.emplace_back(e.VString());
            break;
        case vtPChar:
            out.Args.emplace_back(e.VPChar());
            break;
        case vtAnsiString:
            out.Args.emplace_back(e.VAnsiString());
            break;
        case vtPointer:
            // Only printed, never followed.
            out.Args.emplace_back(reinterpret_cast<const void*>(e.VPointer()));
            break;
        case vtWideChar:
            out.Args.emplace_back(QChar(e.VWideChar()));
            break;
        case vtPWideChar:
            out.Args.emplace_back(e.VPWideChar());
            break;
        case vtWideString:
            out.Args.emplace_back(e.VWideString());
            break;
        case vtUnicodeString:
            out.Args.emplace_back(e.VUnicodeString());
            break;
        case vtCurrency:
            out.Args.emplace_back(e.VCurrency());
            break;
        case vtInt64:
            out.Args.emplace_back(e.VInt64());
            break;
        case vtVariant:
            out.Variants.push_back(std::make_unique<VariantFormatArg>(e.VVariant()));
            out.Args.emplace_back(static_cast<const FormatDeferred&>(*out.Variants.back()));
            break;
        case vtObject:
        case vtClass:
        case vtInterface:
            out.Args.push_back(FormatArg::Unsupported());
            break;
        }
    }
}

} // namespace

QString Format(const QString& format, const TVarRecArray& args)
{
    FormatArgs converted;
    Convert(args, converted);
    return Format(format, std::span<const FormatArg>(converted.Args));
}

QString Format(const QString& format, const TVarRecArray& args, const TFormatSettings& fs)
{
    FormatArgs converted;
    Convert(args, converted);
    return Format(format, std::span<const FormatArg>(converted.Args), fs);
}
