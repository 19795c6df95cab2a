#pragma once
// Field classes whose value is another object of the tree: TPoleWskObiektu, a plain
// pointer that does not own its target, and TPoleRefObiektu, which stands in its
// target's back-reference list so that the target's destruction clears it.
//
// In the binary and text forms a pointer is the 1-based position of its target among
// the objects of the same stream. While a stream is read the reader keeps that number
// in its own table; its fix-up hands the field the object (UstawCeleReferencji), or
// nil after a failed read. A number is never taken for an address.
//
// Identity: the Variant and text views give the target's whole address as a 64-bit
// number (0 for none), the identity that criteria of the object kind compare with.
#include "objectmodel/core/comparison.h"
#include "objectmodel/core/field_base.h"
#include "objectmodel/core/form_vocabulary.h"

#include <cstdint>
#include <vector>

class TPoleWskObiektu : public TPole, public TOdbiorcaReferencji, public TPrzepinaneReferencje {
    TAVRIX_CLASS(TPoleWskObiektu, TPole)
public:
    using TPole::TPole;
    ~TPoleWskObiektu() override;

    // The target (nil: none).
    TObiektBazowy* Wartosc() const { return FWartosc; }
    // Points the field at p_Cel (nil: no target). TPoleRefObiektu moves its
    // registration from the old target to the new one.
    virtual void UstawWartosc(TObiektBazowy* p_Cel);

    // The target's identity within the running process (0: no target); no persistent
    // meaning. Writing accepts only 0, an empty text or an empty Variant, which clear
    // the field; any other number raises QVException.
    Variant PobierzJakoVariant() override;
    void UstawJakoVariant(const Variant& Wartosc) override;
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& Wartosc) override;
    void ZerujDane() override;
    // The target's own WartWgMaski; empty text without a target.
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) override;
    // The source's target; a deep copy re-points it to the target's copy afterwards.
    void KopiujDane(TPole* Pole, TKopierDanych* Kopier) override;
    // By the context's TrybPorownRef: ignored, by paths from the two roots, or through
    // the targets' own comparison (pairs already under comparison answer 0). A field
    // without a target orders before one with a target.
    int16_t Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;

    // The index code of the target's position + 1 when the target is written in the
    // same stream; nothing otherwise.
    void ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // Through the writer's ZapiszRef / the reader's WczytajRef.
    void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) override;
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;

    // After a deep copy: a target that was copied is replaced by its copy.
    void PrzepnijReferencje(const TKopierDanych& Kopier) override;

    // The reader's fix-up: one target (may be nil); after a failed read, none.
    bool JestListaReferencji() const override { return false; }
    void UstawCeleReferencji(const std::vector<TObiektBazowy*>& p_Cele) override;
    void ZerujCeleReferencji() override;
    TObiektBazowy* CelReferencji() const override { return FWartosc; }

protected:
    TObiektBazowy* FWartosc = nullptr;
};

class TPoleRefObiektu : public TPoleWskObiektu {
    TAVRIX_CLASS(TPoleRefObiektu, TPoleWskObiektu)
public:
    using TPoleWskObiektu::TPoleWskObiektu;
    ~TPoleRefObiektu() override;

    // The old target (if any) drops this field from its back-references, the new one
    // (if any) registers it.
    void UstawWartosc(TObiektBazowy* p_Cel) override;
    // The target is being destroyed: forget it without touching its list.
    void ZerujRefDo(TObiektBazowy* Obiekt) override;
    void ZerujDane() override;
    void KopiujDane(TPole* Pole, TKopierDanych* Kopier) override;
};
