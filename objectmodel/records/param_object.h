#pragma once
// Reference-counted records and the parameter object.
//
// TQVParamBazowy is a record whose lifetime can also be governed by interface
// references: _AddRef/_Release count atomically and the release that brings the count
// to 0 frees the object, unless its parent still holds it (as a field or a list item):
// an owned object is freed by its owner only. An owner that holds one directly frees it
// without consulting the count. An array-of-const element that holds one takes a
// counted reference on copy-in and gives it back on release.
//
// TQVParam is the parameter object: one field, Parametry (a TArrayOfConst created on
// first use), read and searched through IQVParam. UtworzParametry makes one from an
// argument list; it starts with a count of 0 and belongs to the caller until a
// reference is taken and given back.
#include "objectmodel/core/array_of_const.h"
#include "objectmodel/records/record.h"

#include <atomic>

class TQVParamBazowy : public TObiekt {
    TAVRIX_CLASS(TQVParamBazowy, TObiekt)
public:
    using TObiekt::TObiekt;

    int32_t _AddRef() override;
    int32_t _Release() override;
    int32_t RefCount() const { return FRefCount.load(); }

    // Whether the parent holds this object as one of its fields or items.
    bool TrzymanyPrzezRodzica();

    // Marks the object as going, so that references given back during its destruction
    // do not free it a second time.
    void BeforeDestruction() override;

private:
    std::atomic<int32_t> FRefCount{0};
    std::atomic<bool> FZwalniany{false};
};

// The parameter interface: parameters read and searched by position.
class IQVParam : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{B1957477-DCA6-49F0-90E9-60D2799E5240}")
    // The number of parameters; 0 while Parametry does not exist (it is not created).
    virtual int32_t IleParam() = 0;
    // The element at NrParam (0..IleParam-1, else ERangeError).
    virtual TVarRec GetParamNr(int32_t NrParam) = 0;
    // Searches from the last parameter to the first; Gdzie is the position, or -1.
    virtual bool JestTakiParam(const TVarRec& Param, int32_t& Gdzie) = 0;
    virtual bool JestTakiParam(const QString& Param, int32_t& Gdzie) = 0;
    // The WideString search.
    virtual bool JestTakiParamWide(const QString& Param, int32_t& Gdzie) = 0;
    virtual bool JestTakiParam(int32_t Param, int32_t& Gdzie) = 0;
    virtual void UsunParamNr(int32_t NrParam) = 0;
    // Appends a copy of each value unless an equal parameter is present.
    virtual void DodajParamGdyBrak(const TVarRecArray& Params) = 0;
    // The parameter as text; empty for a number out of range.
    virtual QString ParamToStr(int32_t NrParam) = 0;
    // The object's fingerprint (DajWyroznikObiektu without a field filter).
    virtual int32_t DajWyroznik() = 0;

protected:
    ~IQVParam() override = default;
};

#define TQVPARAM_POLA(P) P(0, Parametry, Object, TArrayOfConst)
class TQVParam : public TQVParamBazowy, public virtual IQVParam {
    TAVRIX_CLASS(TQVParam, TQVParamBazowy)
public:
    using TQVParamBazowy::TQVParamBazowy;

    // Answers IQVParam besides the record's interfaces.
    int32_t QueryInterface(const TGUID& IID, void** Obj) override;

    // Parametry(): field 0, created on first read.
    TAVRIX_POLA(TQVPARAM_POLA)

    // IQVParam; the searches and changes create Parametry when needed.
    int32_t IleParam() override;
    TVarRec GetParamNr(int32_t NrParam) override;
    bool JestTakiParam(const TVarRec& Param, int32_t& Gdzie) override;
    bool JestTakiParam(const QString& Param, int32_t& Gdzie) override;
    bool JestTakiParamWide(const QString& Param, int32_t& Gdzie) override;
    bool JestTakiParam(int32_t Param, int32_t& Gdzie) override;
    void UsunParamNr(int32_t NrParam) override;
    void DodajParamGdyBrak(const TVarRecArray& Params) override;
    QString ParamToStr(int32_t NrParam) override;
    int32_t DajWyroznik() override;

    // DodajParamGdyBrak, answering this object so that calls can be chained.
    TQVParam* DodajGdyBrak(const TVarRecArray& Params);

    // The description of Parametry.
    QString OpisTekstowy() override;
};

// A new parameter object without a parent whose Parametry hold deep copies of the
// values (an empty list gives an empty, existing Parametry). Count 0; the caller owns it.
TQVParam* UtworzParametry(const TVarRecArray& p_Parametry);

// Start-up step of this unit (objectmodel/objectmodel_units.cpp): array descriptions and
// the array-of-const edit call reach parameter objects through it.
void InicjujModulParametrow();
void ZakonczModulParametrow();
