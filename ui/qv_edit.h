#pragma once
// TQVEdit: the toolkit's one-line edit. Arrow keys and Enter move the focus along the
// neighbour links, Insert clicks the attached button, Ctrl+D inserts a date from the
// date picker, the background shows whether a value is required, and the length limit
// also cuts assigned text (never between the two halves of a surrogate pair).
#include "platform/gui/colors.h"
#include "ui/gui_functions.h"
#include "ui/neighbours.h"

#include <QLineEdit>
#include <QPointer>

class TQVBitBtn;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Set by Ctrl+D so the key's character is not typed; cleared after every key.
extern bool PomijajZnak;

class TQVEdit : public QLineEdit, public TLinkiSasiadow<5> {
    Q_OBJECT
    Q_INTERFACES(IQVKontrolka)
public:
    explicit TQVEdit(QWidget* parent = nullptr);
    ~TQVEdit() override;


    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    // The attached button; it becomes the right neighbour when there is none.
    TQVBitBtn* Przycisk() const { return FPrzycisk; }
    void SetPrzycisk(TQVBitBtn* button);
    TOpcjaWymagalnosci Wymagalnosc() const { return FWymagalnosc; }
    virtual void SetWymagalnosc(TOpcjaWymagalnosci value);
    virtual bool CzyPusty() const;

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor color);

    // 0: no limit of our own.
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t value);
    // MaxLength := |IleZnakow|; a positive count also sets the width (7 per character + 8).
    void UstawRozmiarPola(int16_t IleZnakow);

    uint16_t OstKlawisz = 0;
    TKeyEvent OnKeyDown;
    TWidgetNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TekstZmieniony();
    void UstawKoloryWymagalnosci();
    void WstawDateZKalendarza();
    void StosujKolory();

    TAlignment FAlignment = taLeftJustify;
    QPointer<TQVBitBtn> FPrzycisk;
    TOpcjaWymagalnosci FWymagalnosc = wBrak;
    TColor FDefColor = clWindow;
    TColor FDefFontColor = clWindowText;
    TColor FColor = clWindow;
    TColor FFontColor = clWindowText;
    bool FTrwaZmianaTekstu = false;
    int32_t FMaxLength = 0;
};

// The first maxLength UTF-16 units of the text, one fewer when the cut would split a
// surrogate pair.
QString UtnijTekst(const QString& text, int32_t maxLength);
