#include "objectmodel/records/param_object.h"

TAVRIX_DEFINE_CLASS(TQVParamBazowy, "TypyPolBazowe")
TAVRIX_DEFINE_RECORD(TQVParam, "TypyPolBazowe", TQVPARAM_POLA)

namespace {

TArrayOfConst* ParametryObiektu(TObject* p_Obiekt)
{
    auto* param = dynamic_cast<TQVParam*>(p_Obiekt);
    return param ? param->Parametry() : nullptr;
}

TObiektBazowy* TworzParamEdycji(const TVarRecArray& p_Parametry)
{
    return UtworzParametry(p_Parametry);
}

} // namespace

// The descriptions of array elements and the array-of-const edit call find parameter
// objects through these.
void InicjujModulParametrow()
{
    FunParametryObiektu = &ParametryObiektu;
    FunTworzParamEdycji = &TworzParamEdycji;
}

void ZakonczModulParametrow()
{
    FunParametryObiektu = nullptr;
    FunTworzParamEdycji = nullptr;
}

// ---- TQVParamBazowy ----

int32_t TQVParamBazowy::_AddRef()
{
    return ++FRefCount;
}

int32_t TQVParamBazowy::_Release()
{
    const int32_t licznik = --FRefCount;
    if (licznik == 0 && !TrzymanyPrzezRodzica() && !FZwalniany.exchange(true))
        Free();
    return licznik;
}

bool TQVParamBazowy::TrzymanyPrzezRodzica()
{
    TObiektBazowy* rodzic = Rodzic();
    return rodzic && (rodzic->NrTegoPola(this) >= 0 || rodzic->ZnajdzObiekt(this) >= 0);
}

void TQVParamBazowy::BeforeDestruction()
{
    FZwalniany = true;
    TObiekt::BeforeDestruction();
}

// ---- TQVParam ----

int32_t TQVParam::QueryInterface(const TGUID& IID, void** Obj)
{
    if (IID == IQVParam::IID())
        return QueryInterfaceOf<TQVParam, IQVParam>(this, IID, Obj);
    return TQVParamBazowy::QueryInterface(IID, Obj);
}

int32_t TQVParam::IleParam()
{
    TBlokadaObiektu blokada(this);
    auto* parametry = dynamic_cast<TArrayOfConst*>(IstniejacePole(pParametry));
    return parametry ? parametry->GetIleParam() : 0;
}

TVarRec TQVParam::GetParamNr(int32_t NrParam)
{
    return Parametry()->GetParametry(NrParam);
}

bool TQVParam::JestTakiParam(const TVarRec& Param, int32_t& Gdzie)
{
    return Parametry()->JestTakiParam(Param, Gdzie);
}

bool TQVParam::JestTakiParam(const QString& Param, int32_t& Gdzie)
{
    return Parametry()->JestTakiParam(Param, Gdzie);
}

bool TQVParam::JestTakiParamWide(const QString& Param, int32_t& Gdzie)
{
    return Parametry()->JestTakiParamWide(Param, Gdzie);
}

bool TQVParam::JestTakiParam(int32_t Param, int32_t& Gdzie)
{
    return Parametry()->JestTakiParam(Param, Gdzie);
}

void TQVParam::UsunParamNr(int32_t NrParam)
{
    Parametry()->UsunParamNr(NrParam);
}

void TQVParam::DodajParamGdyBrak(const TVarRecArray& Params)
{
    Parametry()->DodajGdyBrak(Params);
}

QString TQVParam::ParamToStr(int32_t NrParam)
{
    return Parametry()->GetParamString(NrParam);
}

int32_t TQVParam::DajWyroznik()
{
    return DajWyroznikObiektu();
}

TQVParam* TQVParam::DodajGdyBrak(const TVarRecArray& Params)
{
    DodajParamGdyBrak(Params);
    return this;
}

QString TQVParam::OpisTekstowy()
{
    return Parametry()->OpisTekstowy();
}

// ---- factory ----

TQVParam* UtworzParametry(const TVarRecArray& p_Parametry)
{
    TObjectPtr<TQVParam> param(NewObject<TQVParam>());
    param->Parametry()->Inicjuj(p_Parametry);
    return param.release();
}
