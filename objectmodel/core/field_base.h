#pragma once
// TPole: the abstract value of one field of the object model.
//
// Every field object of a record, and every persistent object itself (TObiektBazowy),
// is a TPole: three views of the value (Variant, text, 8-bit Windows-1250 text),
// clearing, comparison with another field and with a search criterion, copying,
// editing through a registered edit routine, and the binary, text and XML forms.
// A field object holds no "has a value" flag (its owner keeps it) and always holds a
// value: a new or cleared one holds the zero of its kind.
//
// Field objects are not reference counted: _AddRef/_Release answer -1 and the owner
// frees the object. They are created through their class's virtual constructor,
// TKlasaPola->Create(parent), or NewObject<T>(), and released with Free().
#include "objectmodel/core/form_vocabulary.h"
#include "platform/rtl/object.h"
#include "platform/rtl/var_rec.h"
#include "platform/rtl/variant.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class TStream;
struct TFormatSettings;
class TObiektBazowy;
class TPorownywaczDanych;
class TKopierDanych;

// Letter-case mode of text comparisons (defined with the comparison routines).
enum TRozmiarLiter : uint8_t;

// The value interface of a field (no GUID of its own).
class IPole : public virtual IInterface {
public:
    virtual Variant PobierzJakoVariant() = 0;
    virtual void UstawJakoVariant(const Variant& Wartosc) = 0;
    virtual QString PobierzJakoString() = 0;
    virtual void UstawJakoString(const QString& Wartosc) = 0;
    virtual void ZerujDane() = 0;
};

class TPole : public TPersistent, public virtual IPole {
public:
    // The class reference of a field class: its descriptor, with the virtual constructor.
    struct MetaClass : TPersistent::MetaClass {
        using TPersistent::MetaClass::MetaClass;
        // The class's virtual constructor. A plain field ignores the parent; a
        // persistent object keeps it (and registers with it). An abstract class raises
        // EAbstractError.
        TPole* Create(TObiektBazowy* ObiektRodzic) const;
    };

    TAVRIX_CLASS(TPole, TPersistent)
public:
    TPole() = default;
    ~TPole() override;

    // IInterface: not counted.
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    // Answers IInterface; classes that implement interfaces with a GUID extend it.
    int32_t QueryInterface(const TGUID& IID, void** Obj) override;

    // A field or object that points to Obiekt drops the pointer. Nothing here.
    virtual void ZerujRefDo(TObiektBazowy* Obiekt);

    // The three views. The 8-bit view is the text view in Windows-1250.
    Variant PobierzJakoVariant() override = 0;
    void UstawJakoVariant(const Variant& Wartosc) override = 0;
    QString PobierzJakoString() override = 0;
    void UstawJakoString(const QString& Wartosc) override = 0;
    virtual QByteArray PobierzJakoAnsi();
    virtual void UstawJakoAnsi(const QByteArray& Wartosc);

    // Sets the value to the zero of its kind.
    void ZerujDane() override = 0;

    // The value as text by a mask; here the text view (mask and settings unused).
    virtual QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS);
    // Copies the value of Pole. Here: records the pair (Pole, this) in the copy
    // context when one is given; value classes call this first, then copy.
    virtual void KopiujDane(TPole* Pole, TKopierDanych* Kopier);
    // -1, 0 or 1. Here 0.
    virtual int16_t Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz);
    // Orders the criterion against the value (PorownajWariantZCecha over JakoVariant).
    virtual int16_t PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID);
    // Edits the value with the edit routine registered for exactly this class (or the
    // process-wide default routine); False when there is none. A class that overrides
    // it adds `using TPole::EdytujDane;` to keep the other two forms visible.
    virtual bool EdytujDane(TObiektBazowy* ParamEdycji, bool Podglad);
    bool EdytujDane(bool Podglad);
    // Builds a parameter object from the array (FunTworzParamEdycji) and edits with it.
    bool EdytujDane(const TVarRecArray& ParamEdycji, bool Podglad);

    // Binary form of the value. (The steps here: readers_writers/field_base_forms.cpp.)
    virtual void ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz) = 0;
    // Here: tells the reader (when given) that this field is being read; value classes
    // call this first, then read.
    virtual void WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz);
    // Text form of the value.
    virtual void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) = 0;
    // Here: tells the reader (when given) that this field is being read.
    virtual void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz);
    // XML form: the XML writer and reader are text contexts, so the text form serves
    // (reading in forms/field_xml_read.cpp). A field is written only
    // within its object's element: writing without a writer raises EAbstractError.
    virtual void ZapiszXMLowo(TStream* Strumien, TZapisywaczXML* Zapisywacz);
    virtual void WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz);

    // Properties.
    Variant JakoVariant() { return PobierzJakoVariant(); }
    void SetJakoVariant(const Variant& Wartosc) { UstawJakoVariant(Wartosc); }
    QString JakoString() { return PobierzJakoString(); }
    void SetJakoString(const QString& Wartosc) { UstawJakoString(Wartosc); }
    QByteArray JakoQVAnsiString() { return PobierzJakoAnsi(); }
    void SetJakoQVAnsiString(const QByteArray& Wartosc) { UstawJakoAnsi(Wartosc); }

private:
    bool EdytujDaneWgKlasy(TObiektBazowy* ParamEdycji, bool Podglad, TClass KlasaGraniczna);
};

// Class of TPole.
using TKlasaPola = const TPole::MetaClass*;
using TListaPol = std::vector<TPole*>;

// The class as a field class; nullptr when it is no TPole descendant (or nullptr).
TKlasaPola JakoKlasaPola(TClass p_Klasa);

// Orders the criterion against the value V: -1 when the criterion orders before V,
// 0 when equal, 1 after. A Null V becomes the zero of the criterion's kind. Texts by
// the text order (8-bit, Unicode) or the wide order (wide kinds) of the case mode and
// locale; objects by their whole address. Pointer, class, currency, interface and
// unknown kinds raise QVException "błędny typ parametru: %d".
int16_t PorownajWariantZCecha(const Variant& V, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                              uint32_t p_LocaleID);

// An edit routine: edits the field, answers whether it did.
using TFunEdycji = bool (*)(TPole* Pole, bool Podglad, TObiektBazowy* ParamEdycji);

// Process-wide edit routine used when no class has one; nil (nothing installs one).
extern TFunEdycji DomyslnaFunEdycji;

// The class kernel's lookup of the edit routine registered for exactly a class
// (nullptr: none). Installed by the class kernel; nil: no routines are registered.
using TFunSzukajFunEdycji = TFunEdycji (*)(TClass p_Klasa);
extern TFunSzukajFunEdycji FunSzukajFunEdycji;

// The parameter-object factory behind EdytujDane(array of const): the object comes with
// no reference taken, so one _AddRef/_Release pair frees it. Installed by the parameter
// object's unit; nil: EdytujDane(array of const) edits without a parameter object.
using TFunTworzParamEdycji = TObiektBazowy* (*)(const TVarRecArray& p_Parametry);
extern TFunTworzParamEdycji FunTworzParamEdycji;
