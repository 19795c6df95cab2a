#pragma once
// TArrayOfConst: an owned, reference-counted list of tagged values (the persistent form
// of an array-of-const argument list). Elements are owned copies (KopiujVarRec): texts,
// numbers and Variants are the element's own, interfaces and parameter objects hold a
// counted reference, other objects, classes and pointers are only referred to.
//
// The count of interface references is atomic; _Release at 0 frees the list. An owner
// that holds the list directly (a field of a record) frees it with Free() and never
// uses the count.
#include "objectmodel/core/object_base.h"

#include <atomic>
#include <vector>

class TArrayOfConst;

using TArrayOfVariant = std::vector<Variant>;

// The interface of the list (no GUID of its own).
class IArrayOfConst : public virtual IObiektBazowy {
public:
    virtual int32_t GetIleParam() = 0;
    virtual const TVarRec& GetParametry(int32_t NrParam) = 0;
    virtual TVarRecArray& GetTablicaParametrow() = 0;
    virtual QString GetParamString(int32_t p_NrParam) = 0;
    virtual void SetParamString(int32_t p_NrParam, const QString& p_Wartosc) = 0;
    virtual void SetParamWideString(int32_t p_NrParam, const QString& p_Wartosc) = 0;
    virtual QString GetParamWideString(int32_t p_NrParam) = 0;
    virtual int32_t GetParamInteger(int32_t p_NrParam) = 0;
    virtual void SetParamInteger(int32_t p_NrParam, int32_t p_Wartosc) = 0;
    virtual int64_t GetParamInt64(int32_t p_NrParam) = 0;
    virtual void SetParamInt64(int32_t p_NrParam, int64_t p_Wartosc) = 0;
    virtual bool GetParamBoolean(int32_t p_NrParam) = 0;
    virtual void SetParamBoolean(int32_t p_NrParam, bool p_Wartosc) = 0;
    virtual Extended GetParamExtended(int32_t p_NrParam) = 0;
    virtual void SetParamExtended(int32_t p_NrParam, Extended p_Wartosc) = 0;
    virtual Variant GetParamVariant(int32_t p_NrParam) = 0;
    virtual void SetParamVariant(int32_t p_NrParam, const Variant& p_Wartosc) = 0;
    virtual bool JestTakiParam(const TVarRec& Param, int32_t& Gdzie) = 0;
    virtual bool JestTakiParam(const QString& Param, int32_t& Gdzie) = 0;
    // The wide-string search (the UTF-16 kinds and 8-bit characters, not 8-bit strings).
    virtual bool JestTakiParamWide(const QString& Param, int32_t& Gdzie) = 0;
    virtual bool JestTakiParam(int32_t Param, int32_t& Gdzie) = 0;
    virtual void UsunParamNr(int32_t NrParam) = 0;
    virtual void DodajGdyBrak(const TVarRecArray& Params) = 0;
    virtual void Inicjuj(const TVarRecArray& Params) = 0;
    virtual void DolaczParam(const TVarRecArray& Params) = 0;
};

class TArrayOfConst : public TObiektBazowy, public virtual IArrayOfConst {
    TAVRIX_CLASS(TArrayOfConst, TObiektBazowy)
public:
    TArrayOfConst();
    explicit TArrayOfConst(TObiektBazowy* p_RodzicRzekomy);
    ~TArrayOfConst() override;

    // Atomic interface count; _Release at 0 frees the list.
    int32_t _AddRef() override;
    int32_t _Release() override;
    int32_t RefCount() const { return FRefCount.load(); }

    // ---- Elements ----
    int32_t GetIleParam() override { return int32_t(FParametry.size()); }
    int32_t IleParam() { return GetIleParam(); }
    // The element itself; a number outside 0..count-1 raises ERangeError.
    const TVarRec& GetParametry(int32_t NrParam) override;
    // The element array itself, shared with the list.
    TVarRecArray& GetTablicaParametrow() override { return FParametry; }

    // Getters: the zero of their type outside 0..count-1 (the list never grows);
    // conversions they do not support raise "błędny typ parametru: %d".
    QString GetParamString(int32_t p_NrParam) override;
    QString GetParamWideString(int32_t p_NrParam) override;
    int32_t GetParamInteger(int32_t p_NrParam) override;
    int64_t GetParamInt64(int32_t p_NrParam) override;
    bool GetParamBoolean(int32_t p_NrParam) override;
    Extended GetParamExtended(int32_t p_NrParam) override;
    Variant GetParamVariant(int32_t p_NrParam) override;

    // Setters: a number at or beyond the count first grows the list (new elements
    // vtInteger 0); the element's old value is released. A negative number raises
    // ERangeError.
    void SetParamString(int32_t p_NrParam, const QString& p_Wartosc) override;      // vtUnicodeString
    void SetParamWideString(int32_t p_NrParam, const QString& p_Wartosc) override;  // vtWideString
    void SetParamInteger(int32_t p_NrParam, int32_t p_Wartosc) override;
    void SetParamInt64(int32_t p_NrParam, int64_t p_Wartosc) override;
    void SetParamBoolean(int32_t p_NrParam, bool p_Wartosc) override;
    void SetParamExtended(int32_t p_NrParam, Extended p_Wartosc) override;
    void SetParamVariant(int32_t p_NrParam, const Variant& p_Wartosc) override;

    // Searches from the last element to the first; Gdzie is the position, or -1.
    bool JestTakiParam(const TVarRec& Param, int32_t& Gdzie) override;
    bool JestTakiParam(const QString& Param, int32_t& Gdzie) override;
    bool JestTakiParamWide(const QString& Param, int32_t& Gdzie) override;
    bool JestTakiParam(int32_t Param, int32_t& Gdzie) override;

    // Removes element NrParam (other numbers do nothing).
    void UsunParamNr(int32_t NrParam) override;
    // Appends a copy of each value unless an equal element is present (values appended
    // by this call count as present).
    void DodajGdyBrak(const TVarRecArray& Params) override;
    // Clears the list, then DolaczParam.
    void Inicjuj(const TVarRecArray& Params) override;
    void Inicjuj(const TArrayOfVariant& Params);
    // Appends copies of the values; Variants as vtVariant elements.
    void DolaczParam(const TVarRecArray& Params) override;
    void DolaczParam(const TArrayOfVariant& Params);
    // One Variant per element (VarRecNaWariant).
    void WypakujDo(TArrayOfVariant& p_Params);

    // Element equality: different kinds are never equal. An unknown kind raises
    // QVException "%s: wrong param".
    bool RowneVarRec(const TVarRec& A, const TVarRec& B) const;

    // "TArrayOfConst (" elements ")"; see OpisTablicy.
    QString OpisTekstowy() override;
    // The description with a separator: ";" puts the elements on one line separated by
    // ';', anything else puts each on its own line (CR, the separator, two blanks).
    QString OpisTablicy(const QString& p_Separator);

    // ---- Field contract and persistent object ----
    // Has a value exactly when it holds an element; told it has none, it clears.
    bool PoleMaWartosc(int16_t p_NrPola) override;
    void UstawMaWartoscPola(int16_t p_NrPola, bool Ma) override;
    // Releases every element and empties the list.
    void ZerujDane() override;
    // Longer list greater; then element by element (kind number, then value).
    int16_t WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;
    // Deep copies of the source's elements (the copy context is not used).
    void WykonajKopiowanie(TPole* Pole, TKopierDanych* Kopier) override;
    // The binary and text forms. Pointer, interface and plain-object values travel as
    // tokens that mean something only to the process that wrote them (see
    // array_of_const_forms.cpp); more than 32767 elements cannot be written.
    void WykonajZapis(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WykonajOdczyt(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    void WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz) override;
    void WykonajOdczytTekstowy(TOdczytywaczTekstu* Odczytywacz) override;
    // No XML form: QVException "%s.WykonajZapisXML" / "%s.WykonajOdczytXML".
    void WykonajZapisXML(TZapisywaczXML* Zapisywacz, const QByteArray& p_NazwaObiektu) override;
    void WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu) override;

private:
    TVarRec& Element(int32_t p_NrParam);   // grows the list for a setter
    int16_t PorownajElementy(const TVarRec& A, const TVarRec& B, TPorownywaczDanych* p_Porownywacz) const;
    QString OpisElementu(const TVarRec& V, const QString& p_Separator);

    TVarRecArray FParametry;
    std::atomic<int32_t> FRefCount{0};
};

// The parameter list of a parameter object (an object of the parameter-object class),
// for descriptions; nil for other objects. Installed by the parameter object's unit.
using TFunParametryObiektu = TArrayOfConst* (*)(TObject* p_Obiekt);
extern TFunParametryObiektu FunParametryObiektu;
